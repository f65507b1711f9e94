#include "core/myutils_registry.h"

#include "platform/interaction.h"
#include "platform/registry.h"

#include <map>
#include <set>

namespace {

const char *const settingsCaption = "Settings";

// A damaged or unwritable settings file is reported once, not at every value of a page of controls;
// it is reported again after it has once been read or written cleanly.
std::map<std::string, std::set<RegistryStatus>> reported;

void NoteStatus(const RegistryKey &key, const std::string &subKey, RegistryStatus status)
{
    const std::string where = key.FilePath().empty() ? subKey : key.FilePath();
    if (status == RegistryStatus::Ok) {
        reported.erase(where);
        return;
    }
    if (!reported[where].insert(status).second)
        return;
    switch (status) {
    case RegistryStatus::Damaged:
        ShowError("The settings file \"" + where +
                      "\" is damaged. Settings that could not be read take their defaults.",
                  settingsCaption);
        break;
    case RegistryStatus::Unreadable:
        ShowError("Can't read the settings file \"" + where +
                      "\". The built-in settings are used and changes are not saved.",
                  settingsCaption);
        break;
    case RegistryStatus::WriteFailed:
        ShowError("Can't save settings to \"" + where + "\"" +
                      (key.WriteFailure().empty() ? "" : ": " + key.WriteFailure()) +
                      ". Changed settings will not be kept.",
                  settingsCaption);
        break;
    case RegistryStatus::BadKey:
        ShowError("\"" + subKey + "\" is not a valid settings key.", settingsCaption);
        break;
    case RegistryStatus::Ok: break;
    }
}

template <class WriteValue> void Write(const std::string &subKey, WriteValue write)
{
    RegistryKey key(subKey);
    if (key.OpenStatus() != RegistryStatus::Ok) {
        NoteStatus(key, subKey, key.OpenStatus());
        if (key.OpenStatus() != RegistryStatus::Damaged)
            return;
    }
    NoteStatus(key, subKey, write(key));
}

RegistryValue Read(const std::string &name, const std::string &subKey)
{
    RegistryKey key(subKey);
    NoteStatus(key, subKey, key.OpenStatus());
    return key.Read(name);
}

} // namespace

void RegWriteString(const AnsiString &name, const AnsiString &value, const AnsiString &subKey)
{
    Write(subKey, [&](RegistryKey &key) { return key.WriteString(name, value); });
}

void RegWriteStrings(const std::vector<std::pair<AnsiString, AnsiString>> &values, const AnsiString &subKey)
{
    Write(subKey, [&](RegistryKey &key) { return key.WriteStrings(values); });
}

AnsiString RegReadString(const AnsiString &name, const AnsiString &subKey)
{
    const RegistryValue v = Read(name, subKey);
    switch (v.type) {
    case RegistryValueType::Missing: return {};
    case RegistryValueType::String: return v.text;
    case RegistryValueType::MultiString:
    case RegistryValueType::Other: break;
    }
    ShowError("Invalid data type for '" + name + "'", MessageProgram());
    return {};
}

void RegWriteMultiString(const AnsiString &name, const AnsiString &value, const AnsiString &subKey)
{
    // The registry took the text up to its first NUL as the one string of the value.
    const std::vector<std::string> strings{value.substr(0, value.find('\0'))};
    Write(subKey, [&](RegistryKey &key) { return key.WriteMultiString(name, strings); });
}

AnsiString RegReadMultiString(const AnsiString &name, const AnsiString &subKey)
{
    const RegistryValue v = Read(name, subKey);
    switch (v.type) {
    case RegistryValueType::String: return v.text.substr(0, v.text.find('\0'));
    case RegistryValueType::MultiString: return v.strings.empty() ? std::string() : v.strings.front();
    case RegistryValueType::Missing:
    case RegistryValueType::Other: break;
    }
    return {};
}
