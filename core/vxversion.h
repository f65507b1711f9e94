#pragma once
// The check for a newer published version of the program. The maker's version file holds lines
// "name=value"; the line "Korv_v3" gives the published version as "v" and four numbers. The check runs
// in the background: until its answer has come, and whenever it fails, the program counts as up to
// date. The file's address is the setting "Version.CheckAddress" (empty: no check).

#include <QObject>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The maker's pages; fixed, never taken from the downloaded file.
inline constexpr const char *MakerHomePage = "https://korvel.example/";
inline constexpr const char *MakerDownloadPage = "https://korvel.example/download/";

// The numbers of a version written "v1.2.3.4" (the "v" in either case may be left out); nothing when
// the text is no such version.
std::optional<std::vector<int>> VersionNumbers(std::string_view text);

enum class PublishedState { Unknown, UpToDate, Newer };

// Compares the published version with the running one part by part as numbers, the first three parts
// only (the fourth is the build number). An older published version is up to date; a value that is no
// version is unknown.
PublishedState ComparePublished(std::string_view published, std::string_view running);

// The value of the line "name=value" with this name (case ignored) in a version file; nothing when
// there is no such line.
std::optional<std::string> VersionFileValue(std::string_view fileText, std::string_view name);

// The address of the version file from the settings; empty means no check.
std::string VersionCheckAddress();

class VxVersion : public QObject {
    Q_OBJECT
public:
    // Starts the one request of this object (unless the address is empty) and returns at once.
    explicit VxVersion(const std::string &address = VersionCheckAddress(), QObject *parent = nullptr);

    void Download(const std::string &address);
    // True until an answer has shown a newer published version.
    bool IsCurrent() const { return State() != PublishedState::Newer; }
    PublishedState State() const;
    // The published value as stored; empty when there is none.
    std::string LatestVersion() const;
    bool Fetched() const { return fetched_; }

Q_SIGNALS:
    // The answer came (or the request failed); sent once.
    void Finished();

private:
    bool fetched_ = false;
    std::vector<std::string> versions_;
};
