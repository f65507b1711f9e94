#pragma once
// The main window's options as settings texts, with the store each one is read from: the per-user
// registry key "Korvel", the project's "Korvel.ini", or both with the file winning. No widgets here:
// the window copies these values to and from its controls and the display records.

#include "core/namevaluelist.h"
#include "core/windowplace.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Where a key is read from. A full save writes every key but the start-up defaults to both stores,
// except the File keys and the keys of the CDI page, which go to the file only.
enum class SettingStore {
    StartupDefault,   // registry only, written only by "Save Startup Defaults *"
    Combined,         // the file's value over the registry's over the default
    Registry,         // the registry alone
    RegistryThenFile, // a non-empty registry text, then a non-empty file text, replaces the value
    File,             // the file alone; written to the file only; a missing value keeps the current one
    WriteOnly,        // written by a full save, never read back
};

enum class SettingType { Int, Flag, Float, Fixed4, Colour, Text };

enum class SettingGroup { StartupDefaults, Options, CDIPage, SectionRanges, WindowPositions };

struct SettingKey {
    SettingKey(std::string key, SettingType type, SettingStore store, std::string defaultText,
               SettingGroup group, bool emptyKeeps = false, std::string notANumber = {})
        : Key(std::move(key)), Type(type), Store(store), Default(std::move(defaultText)), Group(group),
          EmptyKeeps(emptyKeeps), NotANumber(std::move(notANumber))
    {
    }
    std::string Key;
    SettingType Type;
    SettingStore Store;
    std::string Default;
    SettingGroup Group;
    // Registry-only numbers: an empty text keeps the current value.
    bool EmptyKeeps = false;
    // Registry-only numbers: the value taken for a text that is not a number (the default when empty).
    std::string NotANumber;
};

// Every key the main window reads and writes, in the order of the start-up read.
const std::vector<SettingKey> &MainSettingKeys();
const SettingKey *FindSettingKey(std::string_view key);

// The hint texts the window positions are stored under, in the order they are saved.
const std::vector<std::string> &WindowPositionHints();

// The thematic colour stops as one comma text.
std::string JoinedStops(const std::vector<std::string> &stops);

// A float in the general form, as short as still reads back as the same float ("0.01", not
// "0.00999999977648258").
std::string FloatSettingText(float value);
// A float shown with a fixed width and decimals as the page lays it out, or as FloatSettingText where
// those decimals would show another number than the one kept (0.001 as "0.00").
std::string FloatShownWhole(float value, int width, int decimals);

enum class SettingsFileState { Missing, Loaded, Unreadable };
// Loads "Korvel.ini"; a file that can't be read leaves the list empty and error says why. An empty
// path is a missing file.
SettingsFileState LoadSettingsFile(const std::string &path, NameValueList &list,
                                   std::string *error = nullptr);

class MainSettings {
public:
    MainSettings();

    // Every key at its default again.
    void Reset();
    // The default of a key known only at run time (the navigation palette's designed size).
    void SetDefault(const std::string &key, const std::string &text);
    std::string DefaultText(std::string_view key) const;

    std::string Text(std::string_view key) const;
    int Int(std::string_view key) const;
    float Float(std::string_view key) const;
    bool Flag(std::string_view key) const;
    void SetText(std::string_view key, const std::string &text);
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetFlag(std::string_view key, bool on);

    // Reads the keys of the given groups by their store rules from the registry and the file at path,
    // and hands back the file's lines for the readers of other keys. A file that is there but cannot
    // be read counts as empty, and unreadable then says why.
    NameValueList Load(const std::string &iniPath, const std::vector<SettingGroup> &groups,
                       std::string *unreadable = nullptr);
    // Writes every key but the start-up defaults: both stores, or the file only where the key says.
    // addOthers puts the keys of other owners into the list first. The file is created when missing,
    // left alone when it exists but could not be read; an empty path writes the registry only. False
    // when the file could not be written, and error then says why, naming the file.
    bool Save(const std::string &iniPath, const std::function<void(NameValueList &)> &addOthers,
              std::string *error = nullptr);
    // The start-up defaults to the registry only.
    void SaveStartupDefaults() const;
    // The section ranges to both stores (the registry only for an empty path); skipped while they equal
    // what this object last wrote and the file is there, since this runs after every redraw. True when
    // something was written; false with error saying why, naming the file, when the file could not be.
    bool SaveSectionRanges(const std::string &iniPath, std::string *error = nullptr);

private:
    void ReadKey(const SettingKey &key, const NameValueList &file);

    std::map<std::string, std::string, std::less<>> values_;
    std::map<std::string, std::string, std::less<>> defaults_;
    std::map<std::string, std::string, std::less<>> rangesWritten_;
};

// A value of the project file only; empty when the file or the key is missing.
std::string ReadProjectSettingFrom(const std::string &iniPath, const std::string &key);
// Sets a value in the project file when the file exists (never creates it); false when not written, with
// error saying why, naming the file, when it could not be.
bool WriteProjectSettingTo(const std::string &iniPath, const std::string &key, const std::string &value,
                           std::string *error = nullptr);
