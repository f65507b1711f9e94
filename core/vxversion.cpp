/*
 * Fetches lines of name=value text over HTTP and tells whether the version published there is
 * newer than the running one. Download stores the lines in versions_ and emits Finished;
 * LatestVersion looks up one name among them, and State compares its value with the program's own
 * version. Until a good answer has arrived, State is Unknown.
 */
#include "core/vxversion.h"

#include "core/myutils_files.h"
#include "platform/httpget.h"
#include "platform/registry.h"

#include <cctype>
#include <charconv>

std::optional<std::vector<int>> VersionNumbers(std::string_view text)
{
    if (!text.empty() && (text.front() == 'v' || text.front() == 'V'))
        text.remove_prefix(1);
    std::vector<int> numbers;
    const char *p = text.data();
    const char *end = p + text.size();
    while (true) {
        int n = 0;
        const auto [next, ec] = std::from_chars(p, end, n);
        // from_chars accepts a minus, hence the test for n < 0, and reports a number too large for
        // int through ec. A fifth part is refused, and so is "3.", which has no digits after its
        // point.
        if (ec != std::errc() || next == p || n < 0 || numbers.size() >= 4)
            return std::nullopt;
        numbers.push_back(n);
        if (next == end)
            break;
        if (*next != '.')
            return std::nullopt;
        p = next + 1;
    }
    return numbers;
}

PublishedState ComparePublished(std::string_view published, std::string_view running)
{
    const auto p = VersionNumbers(published);
    const auto r = VersionNumbers(running);
    if (!p || !r)
        return PublishedState::Unknown;
    for (size_t i = 0; i < 3; ++i) {
        const int a = i < p->size() ? (*p)[i] : 0;
        const int b = i < r->size() ? (*r)[i] : 0;
        if (a != b)
            return a > b ? PublishedState::Newer : PublishedState::UpToDate;
    }
    return PublishedState::UpToDate;
}

std::optional<std::string> VersionFileValue(std::string_view fileText, std::string_view name)
{
    while (!fileText.empty()) {
        // A CR LF pair yields an extra empty line, which is skipped for having no '='.
        const size_t eol = fileText.find_first_of("\r\n");
        std::string_view line = fileText.substr(0, eol);
        fileText.remove_prefix(eol == std::string_view::npos ? fileText.size() : eol + 1);
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        std::string_view key = line.substr(0, eq);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
            key.remove_suffix(1);
        // Names match without regard to case. Blanks before the '=' are trimmed, but one at the
        // start of the line stays part of the key and prevents a match.
        if (key.size() != name.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < key.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(key[i])) ==
                   std::tolower(static_cast<unsigned char>(name[i]));
        if (!same)
            continue;
        // Only the first '=' splits the line, so the value may contain more. The first matching
        // line wins.
        std::string_view value = line.substr(eq + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.remove_suffix(1);
        return std::string(value);
    }
    return std::nullopt;
}

std::string VersionCheckAddress()
{
    const RegistryValue value = RegistryKey("Korvel").Read("Version.CheckAddress");
    return value.type == RegistryValueType::String ? value.text : std::string();
}

VxVersion::VxVersion(const std::string &address, QObject *parent) : QObject(parent)
{
    Download(address);
}

void VxVersion::Download(const std::string &address)
{
    // Lines already fetched are kept and not asked for again. On this early return Finished is not
    // emitted.
    if (!versions_.empty() || address.empty())
        return;
    ProgramHttp().Get(address, this, [this](HttpAnswer answer) {
        if (answer.ok) {
            versions_.clear();
            std::string_view text = answer.body;
            while (!text.empty()) {
                const size_t eol = text.find('\n');
                std::string line(text.substr(0, eol));
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                versions_.push_back(std::move(line));
                text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
            }
            fetched_ = true;
        }
        // Emitted after a failed request too, so a listener has to ask State for the outcome.
        Q_EMIT Finished();
    });
}

std::string VxVersion::LatestVersion() const
{
    std::string text;
    for (const std::string &line : versions_)
        text += line + '\n';
    // Without that name the result is empty, which VersionNumbers rejects, so State gives Unknown.
    return VersionFileValue(text, "Korv_v3").value_or(std::string());
}

PublishedState VxVersion::State() const
{
    if (!fetched_)
        return PublishedState::Unknown;
    return ComparePublished(LatestVersion(), GetFileVersionString("v", 4));
}
