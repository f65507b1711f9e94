/*
 * Reads and writes single settings values, opening a RegistryKey for each call and turning its
 * status into messages for the user. The Reg functions go through Write or Read, which report by
 * way of NoteOpen and NoteWrite. Two separate records hold back repeated messages, one for opening
 * and one for writing; the second sits in SettingsWritten, so other writers of settings files can
 * share it.
 */
#include "core/myutils_registry.h"

#include "core/toldfailures.h"
#include "platform/interaction.h"
#include "platform/registry.h"
#include "platform/settingsbatch.h"

#include <string>

namespace {

const char *const settingsCaption = "Settings";

// A damaged or unreadable settings file is told once, not at every value of a page of controls; it is
// told again after it has once been read cleanly. A write is told by SettingsWritten.
ToldFailures openFailures;

void NoteOpen(const RegistryKey &key, const std::string &subKey, RegistryStatus status)
{
    const std::string where = key.FilePath().empty() ? subKey : key.FilePath();
    if (status == RegistryStatus::Ok) {
        openFailures.WentThrough(where);
        return;
    }
    // The status number serves as the cause, so a repeat of the same status for the same file ends
    // here without a message.
    if (!openFailures.First(where, std::to_string(static_cast<int>(status))))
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
    case RegistryStatus::BadKey:
        ShowError("\"" + subKey + "\" is not a valid settings key.", settingsCaption);
        break;
    // Neither has a message here: Ok has returned above, and NoteWrite hands a failed write to
    // SettingsWritten.
    case RegistryStatus::WriteFailed:
    case RegistryStatus::Ok: break;
    }
}

void NoteWrite(const RegistryKey &key, const std::string &subKey, RegistryStatus status)
{
    // A write can also return a status about opening; it goes to NoteOpen and so shares that
    // record and wording.
    if (status != RegistryStatus::WriteFailed && status != RegistryStatus::Ok) {
        NoteOpen(key, subKey, status);
        return;
    }
    const std::string where = key.FilePath().empty() ? subKey : key.FilePath();
    // Values a batch holds are not written yet: the batch tells its own outcome.
    if (status == RegistryStatus::Ok && SettingsWriteBatch::Holding(where))
        return;
    const std::string &why = key.WriteFailure();
    // An empty cause means success to SettingsWritten, so a failure without a reason is passed as
    // "failed".
    SettingsWritten(where,
                    status == RegistryStatus::Ok ? std::string()
                    : why.empty()                ? "failed"
                                                 : why,
                    "Can't save settings to \"" + where + "\"" + (why.empty() ? "" : ": " + why) +
                        ". Changed settings will not be kept.");
}

template <class WriteValue> void Write(const std::string &subKey, WriteValue write)
{
    RegistryKey key(subKey);
    // A damaged file is reported but still written to; after any other failed open the write is
    // dropped, and the caller gets no sign of it because nothing is returned.
    if (key.OpenStatus() != RegistryStatus::Ok) {
        NoteOpen(key, subKey, key.OpenStatus());
        if (key.OpenStatus() != RegistryStatus::Damaged)
            return;
    }
    NoteWrite(key, subKey, write(key));
}

// The value is read whatever the open status was; callers go by the type that comes back.
RegistryValue Read(const std::string &name, const std::string &subKey)
{
    RegistryKey key(subKey);
    NoteOpen(key, subKey, key.OpenStatus());
    return key.Read(name);
}

} // namespace

void SettingsWritten(const std::string &file, const std::string &cause, const std::string &message)
{
    // One record for every settings file of the run, whichever way it is written.
    static ToldFailures writeFailures;
    if (cause.empty())
        writeFailures.WentThrough(file);
    else if (writeFailures.First(file, cause))
        ShowError(message, settingsCaption);
}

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
    // Unlike RegReadMultiString, this refuses a multi-string: the user sees a message and the
    // caller gets the empty text, as for a missing value.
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
    // Cut at the first NUL, as RegWriteMultiString does: "ab\0cd" reads as "ab" here, while
    // RegReadString returns all of it.
    case RegistryValueType::String: return v.text.substr(0, v.text.find('\0'));
    case RegistryValueType::MultiString: return v.strings.empty() ? std::string() : v.strings.front();
    case RegistryValueType::Missing:
    case RegistryValueType::Other: break;
    }
    return {};
}
