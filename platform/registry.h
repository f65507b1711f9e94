#pragma once
// The per-user settings store. It keeps the registry's model (a root key "TRV" with one sub key per
// window or tool, string and multi-string values, value names compared ignoring case) in INI files:
// the root in "<settings folder>/TRV.ini", each sub key in "<settings folder>/TRV/<sub key>.ini".

#include "platform/settingsfile.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QSettings;
class SettingsWriteBatch;

// KORVEL_SETTINGS_DIR when set (tests point it at a temporary folder), else the user's configuration
// folder.
std::string SettingsFolder();

// The INI file that holds a sub key; the empty text for a sub key that would leave the settings
// folder ("..", "." or an absolute path).
std::string RegistryFilePath(const std::string &subKey);

enum class RegistryValueType { Missing, String, MultiString, Other };

struct RegistryValue {
    RegistryValueType type = RegistryValueType::Missing;
    std::string text;                 // String
    std::vector<std::string> strings; // MultiString
};

enum class RegistryStatus { Ok, Damaged, Unreadable, WriteFailed, BadKey };

// One open sub key. Open one per call, as the registry key was: no value is kept between calls
// (inside a SettingsWriteBatch that holds its file the values wait there for the batch's end).
class RegistryKey {
public:
    explicit RegistryKey(const std::string &subKey);
    ~RegistryKey();
    RegistryKey(const RegistryKey &) = delete;
    RegistryKey &operator=(const RegistryKey &) = delete;

    // Ok, Damaged (not text, or only partly readable), Unreadable or BadKey.
    RegistryStatus OpenStatus() const { return openStatus_; }
    const std::string &FilePath() const { return path_; }

    RegistryValue Read(const std::string &name) const;
    // Both return Ok, WriteFailed or BadKey. A file that could not be read is never overwritten.
    RegistryStatus WriteString(const std::string &name, const std::string &value);
    RegistryStatus WriteMultiString(const std::string &name, const std::vector<std::string> &strings);
    // Many string values with one write of the file.
    RegistryStatus WriteStrings(const std::vector<std::pair<std::string, std::string>> &values);
    // Why the last write of the file failed, or why none can be (the system's reason); empty when none
    // failed or no reason is known.
    const std::string &WriteFailure() const { return writeFailure_; }

private:
    RegistryStatus Write(const std::string &name, const QVariant &value);
    // Sets the named values in the file now, or in the batch holding it; none in a file that could not
    // be read.
    RegistryStatus Stored(const std::vector<std::pair<std::string, QVariant>> &named);
    // The stored spelling of a value name, or its escaped form when it is not stored yet.
    QString StoredName(const std::string &name) const;

    std::string path_;
    std::shared_ptr<QSettings> settings_;
    SettingsWriteBatch *batch_ = nullptr;
    RegistryStatus openStatus_ = RegistryStatus::Ok;
    std::string writeFailure_;
};
