/*
 * Works on plain text and numbers, so the editors' rules hold without a widget. A stop stays one
 * "value=colour" line, split at its first '=', and rows count from 1 as the editor hands them
 * over. Typed numbers that don't parse become a default or no value, never an error.
 */
#include "app/colourediting.h"

#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "core/namevaluelist.h"

#include <algorithm>
#include <cstdint>

TColor StopRowColour(const std::string &stop)
{
    const size_t eq = stop.find('=');
    if (eq == std::string::npos)
        return 0;
    return static_cast<TColor>(StrToIntDefault(std::string_view(stop).substr(eq + 1), 0));
}

std::string StopRowKey(const std::string &stop)
{
    // Without an '=' the search yields npos and substr keeps the whole text as the key.
    return stop.substr(0, stop.find('='));
}

void InsertStopRow(std::vector<std::string> &stops, int row)
{
    // With three stops, row 2 inserts at index 1, while rows 0 and 4 both append.
    const auto at = row < 1 || row > static_cast<int>(stops.size()) ? stops.end() : stops.begin() + (row - 1);
    stops.insert(at, "val=0");
}

bool DeleteStopRow(std::vector<std::string> &stops, int row)
{
    // The editor's rows are its header and the stops.
    if (stops.size() + 1 <= 2 || row < 1 || row > static_cast<int>(stops.size()))
        return false;
    stops.erase(stops.begin() + (row - 1));
    return true;
}

bool SaveStopsFile(const std::string &path, const std::vector<std::string> &stops, std::string *error)
{
    NameValueList file;
    for (const auto &stop : stops)
        file.Add(stop);
    return file.SaveToFile(path, error);
}

std::optional<std::vector<std::string>> LoadStopsFile(const std::string &path, std::string *error)
{
    NameValueList file;
    if (!file.LoadFromFile(path, error))
        return std::nullopt;
    std::vector<std::string> stops;
    // Lines without an '=' are skipped, so they don't make the load fail as long as one stop
    // remains.
    for (const auto &line : file.Lines())
        if (line.find('=') != std::string::npos)
            stops.push_back(line);
    if (stops.empty()) {
        if (error)
            *error = path + " holds no value=colour line.";
        return std::nullopt;
    }
    return stops;
}

std::optional<float> TypedRMSThreshold(const std::string &text, float current)
{
    const float v = StrToFloatDefault(text, -99999.0f);
    // The fallback of -99999 fails the test above 0, so unreadable text ends like a typed zero: no
    // new threshold.
    if (v > 0 && v != current)
        return v;
    return std::nullopt;
}

float TypedRMSMaximum(const std::string &text)
{
    return StrToFloatDefault(text, 20.0f);
}

int RMSTrackPosition(float threshold)
{
    // Truncated as typed (0.237 is step 23), yet a float just below its two decimals (0.29 is
    // 0.2899999...) keeps its own step.
    return TruncSaturated<int>(static_cast<double>(threshold) * 100.0 + 1e-3);
}

int16_t TypedLuminance(const std::string &text)
{
    int value = 0;
    // Out of range isn't clamped: 250 gives 190, not 240.
    if (!TryParseInt(text, value) || value < 0 || value > MostLuminance)
        return DefaultLuminance;
    return static_cast<int16_t>(value);
}

bool TypedRangeInOrder(float minimum, float maximum)
{
    // Equal limits pass: 5 and 5 are in order, 6 and 5 are not.
    return !(minimum > maximum);
}
