/*
 * Holds the two run-wide display records and carries drill-hole settings to and from name=value
 * text. A 16-bit number passes through three steps: WholeSetting parses and range-checks it,
 * ShortSetting narrows the range, and ReadShortSetting decides what the field becomes. Refused
 * numbers do not stop a read; each adds a line to a list that DH::ReadSettings returns. Thematic
 * keeps its stops as text and parses them at each lookup, so a change to Stops takes effect at
 * once.
 */
#include "model/globalobject.h"

#include "core/myutils_convert.h"
#include "core/namevaluelist.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Empty pieces are kept, so an empty text gives one empty piece. The loop allows start == size so
// that a trailing comma still yields its last, empty piece.
std::vector<std::string> SplitCommaText(std::string_view text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const size_t end = comma == std::string_view::npos ? text.size() : comma;
        out.emplace_back(text.substr(start, end - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return out;
}

// The value part of a "value=colour" stop, or NullValue when it is not a number.
float StopValue(const std::string &stop)
{
    const size_t eq = stop.find('=');
    return StrToFloatDefault(std::string_view(stop).substr(0, eq == std::string::npos ? stop.size() : eq),
                             NullValue);
}

unsigned StopColour(const std::string &stop)
{
    const size_t eq = stop.find('=');
    if (eq == std::string::npos)
        return 0;
    return static_cast<unsigned>(StrToIntDefault(std::string_view(stop).substr(eq + 1), 0));
}

// The drill-hole floats as the settings always held them (two decimals), unless that would lose the
// value: a log range of 0.001 to 0.005 must come back as it was set.
std::string DHFloatText(float value)
{
    std::string text = FloatToStrWidth(value, 9, 2);
    text.erase(0, text.find_first_not_of(' '));
    // The nan fallback equals nothing, so text that cannot be read back also goes on to to_chars.
    // 0.001 gives "0.00", which reads as 0, and is written as "0.001" instead; 0.25 stays "0.25".
    if (StrToFloatDefault(text, std::nanf("")) == value)
        return text;
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : text;
}

// A missing or bad value keeps the field; one out of range takes the default.
// As ReadShortSetting: a number out of [bottom, top], the range its control takes, is refused.
void ReadInt(const NameValueList &list, const char *key, int16_t &field, int16_t defaultValue,
             std::vector<std::string> &refused, int bottom = std::numeric_limits<int16_t>::min(),
             int top = std::numeric_limits<int16_t>::max())
{
    ReadShortSetting(key, list.Value(key), field, defaultValue, refused, bottom, top);
}

// The overload for 32-bit fields, with no range: the present value is the fallback, so unreadable
// text leaves the field alone.
void ReadInt(const NameValueList &list, const char *key, int32_t &field)
{
    field = StrToIntDefault(list.Value(key), field);
}

void ReadBool(const NameValueList &list, const char *key, bool &field)
{
    field = StrToIntDefault(list.Value(key), field ? 1 : 0) != 0;
}

void ReadFloat(const NameValueList &list, const char *key, float &field)
{
    field = StrToFloatDefault(list.Value(key), field);
}

} // namespace

std::optional<int> WholeSetting(std::string_view key, std::string_view text, int fallback,
                                std::vector<std::string> &refused, int bottom, int top)
{
    int whole = 0;
    double number = 0;
    // An int outside the range falls through to the refusal. The second branch does the same for
    // whole numbers too big for an int: "99999999999" is still a whole double above top. "2.5",
    // "abc" and "inf" return without a line.
    if (TryParseInt(text, whole)) {
        if (whole >= bottom && whole <= top)
            return whole;
    } else if (!TryParseDouble(text, number) || !std::isfinite(number) || std::trunc(number) != number ||
               (number >= bottom && number <= top)) {
        return std::nullopt; // no whole number: the caller's own rule
    }
    refused.push_back("The setting " + std::string(key) + "=" + std::string(text) + " is out of range (" +
                      std::to_string(bottom) + " to " + std::to_string(top) + "); " +
                      std::to_string(fallback) + " is used.");
    return std::nullopt;
}

std::optional<int16_t> ShortSetting(std::string_view key, std::string_view text, int16_t fallback,
                                    std::vector<std::string> &refused, int bottom, int top)
{
    // The limits are cut to 16 bits before the check, so the cast below cannot change the value.
    // With top 100000, a setting of 40000 is refused against 32767.
    const std::optional<int> value =
        WholeSetting(key, text, fallback, refused, std::max<int>(bottom, std::numeric_limits<int16_t>::min()),
                     std::min<int>(top, std::numeric_limits<int16_t>::max()));
    if (!value)
        return std::nullopt;
    return static_cast<int16_t>(*value);
}

void ReadShortSetting(std::string_view key, std::string_view text, int16_t &field, int16_t fallback,
                      std::vector<std::string> &refused, int bottom, int top)
{
    // ShortSetting gives nothing both for a refused number and for text that is no whole number.
    // Only a refusal adds a line, so the growth of refused tells the two apart.
    const size_t before = refused.size();
    if (const std::optional<int16_t> value = ShortSetting(key, text, fallback, refused, bottom, top))
        field = *value;
    else if (refused.size() > before)
        field = fallback;
}

// Built in this order: the layer record first.
InterpLayers InterpLayer;
GlobalObject Globals;

InterpLayers::InterpLayers()
{
    ResetColours();
}

void InterpLayers::ResetColours()
{
    Colours = SurfaceColours;
}

Thematic::Thematic() : Stops(SplitCommaText(DefaultThematicColours)) {}

// Stops must ascend for their ranges to join up, and a range takes the colour of its upper stop.
// With stops 1=10, 10=20 and 100=30, the value 5 gives 20, 0.5 gives 10 and 200 gives 30. Fewer
// than two stops give 0.
unsigned Thematic::ColourOf(float value) const
{
    const int n = static_cast<int>(Stops.size());
    for (int i = 0; i + 1 < n; ++i) {
        const float a = StopValue(Stops[i]);
        const float b = StopValue(Stops[i + 1]);
        // A stop without a number voids both pairs it belongs to. The rules for values beyond the
        // ends sit inside the loop, so they too need a readable first or last pair.
        if (a == NullValue || b == NullValue)
            continue;
        if (i == 0 && value < a)
            return StopColour(Stops[0]);
        if (a <= value && value < b)
            return StopColour(Stops[i + 1]);
        if (i == n - 2 && value >= b)
            return StopColour(Stops[n - 1]);
    }
    return 0;
}

// The keys must match those in ReadSettings, or a saved number or flag would not come back.
// LogLabels is not written.
void DH::WriteSettings(NameValueList *list) const
{
    if (!list)
        return;
    auto number = [&](const char *key, int value) { list->SetValue(key, std::to_string(value)); };
    auto flag = [&](const char *key, bool value) { list->SetValue(key, value ? "1" : "0"); };
    auto real = [&](const char *key, float value) { list->SetValue(key, DHFloatText(value)); };
    number("DH.SearchRadius", SearchRadius);
    list->SetValue("DH.CollarFile", CollarFile);
    list->SetValue("DH.LogsFolder", LogsFolder);
    flag("DH.ShowHoleIDs", ShowHoleIDs);
    // Inside DH this name is the member, which hides the NullValue constant that StopValue uses.
    real("DH.NULLValue", NullValue);
    flag("DH.EWLineDirection", EWLineDirection);
    number("DH.LogNoToPlot", LogNoToPlot);
    flag("DH.IndivStats", IndivStats);
    flag("DH.ShowHoles", ShowHoles);
    flag("DH.ManualRange", ManualRange);
    real("DH.MinVal", MinVal);
    real("DH.MaxVal", MaxVal);
    flag("DH.Invert", Invert);
    flag("DH.ShowDistOffLine", ShowDistOffLine);
    flag("DH.ShowLogs", ShowLogs);
    number("DH.HoleIDAngle", HoleIDAngle);
    flag("DH.Log10", Log10);
    number("DH.DisplayOption", DisplayOption);
    number("DH.GraphWidth", GraphWidth);
    number("DH.GraphColour", GraphColour);
}

std::vector<std::string> DH::ReadSettings(const NameValueList *list)
{
    std::vector<std::string> refused;
    if (!list)
        return refused;
    // Serves only refused 16-bit numbers; missing ones keep the present value. A HoleIDAngle of
    // 120 becomes 90 and adds a line.
    const DH defaults;
    // Each within what its control on the drill-hole panel takes.
    ReadInt(*list, "DH.SearchRadius", SearchRadius, defaults.SearchRadius, refused, 0);
    // Both texts are replaced by whatever Value gives, without the keep-the-field rule of the
    // numbers.
    CollarFile = list->Value("DH.CollarFile");
    LogsFolder = list->Value("DH.LogsFolder");
    ReadBool(*list, "DH.ShowHoleIDs", ShowHoleIDs);
    ReadFloat(*list, "DH.NULLValue", NullValue);
    ReadBool(*list, "DH.EWLineDirection", EWLineDirection);
    ReadInt(*list, "DH.LogNoToPlot", LogNoToPlot, defaults.LogNoToPlot, refused, 1, 10);
    ReadBool(*list, "DH.IndivStats", IndivStats);
    ReadBool(*list, "DH.ShowHoles", ShowHoles);
    ReadBool(*list, "DH.ManualRange", ManualRange);
    ReadFloat(*list, "DH.MinVal", MinVal);
    ReadFloat(*list, "DH.MaxVal", MaxVal);
    ReadBool(*list, "DH.Invert", Invert);
    ReadBool(*list, "DH.ShowDistOffLine", ShowDistOffLine);
    ReadBool(*list, "DH.ShowLogs", ShowLogs);
    ReadInt(*list, "DH.HoleIDAngle", HoleIDAngle, defaults.HoleIDAngle, refused, 0, 90);
    ReadBool(*list, "DH.Log10", Log10);
    ReadInt(*list, "DH.DisplayOption", DisplayOption, defaults.DisplayOption, refused, 0, 2);
    ReadInt(*list, "DH.GraphWidth", GraphWidth, defaults.GraphWidth, refused, 10, 500);
    ReadInt(*list, "DH.GraphColour", GraphColour);
    return refused;
}

bool ColourBarsEnabled(const std::array<ColourBarRange, 3> &ranges)
{
    for (const auto &r : ranges)
        if (r.On)
            return true;
    return false;
}

void ResetDisplaySettings()
{
    // Assignment keeps both records at their addresses, so pointers to the records themselves stay
    // valid.
    InterpLayer = InterpLayers();
    Globals = GlobalObject();
}
