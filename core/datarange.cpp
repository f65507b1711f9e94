/*
 * Reads two columns of each named file into a pair of ranges and writes the ranges out as lines of
 * text. Each line of a file passes through NumberAt, which decides whether a field counts as a
 * number; accepted values widen the file's ranges, and these then widen the overall ones. The
 * lines keep the order of the names given, so a list from FilesMatching comes out sorted.
 */
#include "core/datarange.h"

#include "core/myfile.h"
#include "core/myutils_convert.h"
#include "core/myutils_files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>

namespace {

// Starts inverted, with min above max, so the first value sets both ends and Empty needs no
// separate flag.
struct Range {
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    bool Empty() const { return min > max; }
    void Add(double v)
    {
        min = std::min(min, v);
        max = std::max(max, v);
    }
    void Add(const Range &r)
    {
        // An empty range holds infinities; adding them would stretch the total to infinity at both
        // ends.
        if (!r.Empty()) {
            Add(r.min);
            Add(r.max);
        }
    }
};

// Returns true only when the whole field, less blanks at its ends, is a usable number: "12.5 "
// passes, "12.5m" does not. The value may be overwritten even on false, so use it only after true.
bool NumberAt(const MyFile &file, int column, double &value)
{
    if (column < 1 || static_cast<size_t>(column) > file.Fields().size())
        return false;
    std::string_view text = file.Fields()[static_cast<size_t>(column - 1)];
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts texts such as "inf" and "nan", which isfinite turns away.
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value) && value != -99999;
}

std::string RangeLine(const std::string &title, const Range &r)
{
    if (r.Empty())
        return title + ": no numbers found";
    // Equal ends give an extent that can still divide.
    const double extent = r.max > r.min ? r.max - r.min : 0.0001;
    return title + " Min: " + FloatToStr(r.min) + " , Max: " + FloatToStr(r.max) +
           " , Range: " + FloatToStr(extent);
}

bool MatchesAny(const std::string &masks, const std::string &name)
{
    size_t start = 0;
    while (start <= masks.size()) {
        // With no further ';' the mask runs to the end of the text. For "*.a;*.b" the masks start
        // at 0 and 4; start then becomes 8, past the size of 7, and the loop ends.
        const size_t end = std::min(masks.find(';', start), masks.size());
        const std::string mask = masks.substr(start, end - start);
        if (!mask.empty() && MaskMatches(mask, name))
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

// Subfolders are not searched. A folder that cannot be opened gives an empty list, not an
// exception.
std::vector<std::string> FilesMatching(const std::string &folder, const std::string &mask)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && MatchesAny(mask, it->path().filename().string()))
            names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
    });
    return names;
}

std::vector<std::string> CheckDataRange(const std::string &folder, const std::vector<std::string> &names,
                                        int eastColumn, int northColumn, const std::string &mask)
{
    std::vector<std::string> report;
    Range allEast, allNorth;
    for (const std::string &name : names) {
        Range east, north;
        // A list entry is a name in the folder: anything with a folder part is not read.
        std::error_code ec;
        const std::string path = folder + "/" + name;
        // A name with a folder part differs from its own last part: "sub/a.txt" against "a.txt".
        if (name == std::filesystem::path(name).filename().string() &&
            std::filesystem::is_regular_file(path, ec)) {
            MyFile file(path);
            if (file.OpenRead())
                while (file.ReadLine(true)) {
                    double v = 0;
                    // The columns are judged separately, so a line with a bad northing still
                    // counts for the easting.
                    if (NumberAt(file, eastColumn, v))
                        east.Add(v);
                    if (NumberAt(file, northColumn, v))
                        north.Add(v);
                }
        }
        // A file that was not read still gets its four lines, with both ranges reported as having
        // no numbers.
        report.push_back(name);
        report.push_back(RangeLine(" Easting", east));
        report.push_back(RangeLine("Northing", north));
        report.emplace_back(" ");
        allEast.Add(east);
        allNorth.Add(north);
    }
    report.push_back(
        " OVERALL Stats for " +
        (names.size() == 1 ? names.front() : std::to_string(names.size()) + " files matching " + mask));
    report.push_back(RangeLine(" Easting", allEast));
    report.push_back(RangeLine("Northing", allNorth));
    report.emplace_back(" ");
    return report;
}
