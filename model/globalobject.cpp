#include "model/globalobject.h"

#include "core/myutils_convert.h"
#include "core/namevaluelist.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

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
    if (StrToFloatDefault(text, std::nanf("")) == value)
        return text;
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : text;
}

void ReadInt(const NameValueList &list, const char *key, int16_t &field)
{
    field = static_cast<int16_t>(StrToIntDefault(list.Value(key), field));
}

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

unsigned Thematic::ColourOf(float value) const
{
    const int n = static_cast<int>(Stops.size());
    for (int i = 0; i + 1 < n; ++i) {
        const float a = StopValue(Stops[i]);
        const float b = StopValue(Stops[i + 1]);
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

void DH::ReadSettings(const NameValueList *list)
{
    if (!list)
        return;
    ReadInt(*list, "DH.SearchRadius", SearchRadius);
    CollarFile = list->Value("DH.CollarFile");
    LogsFolder = list->Value("DH.LogsFolder");
    ReadBool(*list, "DH.ShowHoleIDs", ShowHoleIDs);
    ReadFloat(*list, "DH.NULLValue", NullValue);
    ReadBool(*list, "DH.EWLineDirection", EWLineDirection);
    ReadInt(*list, "DH.LogNoToPlot", LogNoToPlot);
    ReadBool(*list, "DH.IndivStats", IndivStats);
    ReadBool(*list, "DH.ShowHoles", ShowHoles);
    ReadBool(*list, "DH.ManualRange", ManualRange);
    ReadFloat(*list, "DH.MinVal", MinVal);
    ReadFloat(*list, "DH.MaxVal", MaxVal);
    ReadBool(*list, "DH.Invert", Invert);
    ReadBool(*list, "DH.ShowDistOffLine", ShowDistOffLine);
    ReadBool(*list, "DH.ShowLogs", ShowLogs);
    ReadInt(*list, "DH.HoleIDAngle", HoleIDAngle);
    ReadBool(*list, "DH.Log10", Log10);
    ReadInt(*list, "DH.DisplayOption", DisplayOption);
    ReadInt(*list, "DH.GraphWidth", GraphWidth);
    ReadInt(*list, "DH.GraphColour", GraphColour);
}

namespace {

std::string PanelKey(const char *group, int panel, const char *field)
{
    return std::string(group) + "." + std::to_string(panel) + "." + field;
}

void ReadText(const NameValueList &list, const std::string &key, std::string &field)
{
    std::string value = list.Value(key);
    if (!value.empty())
        field = std::move(value);
}

} // namespace

void Profile::WriteSettings(NameValueList &list, int panel) const
{
    auto key = [panel](const char *field) { return PanelKey("Profiles", panel, field); };
    auto flag = [&](const char *field, bool value) { list.SetValue(key(field), value ? "1" : "0"); };
    auto number = [&](const char *field, int value) { list.SetValue(key(field), std::to_string(value)); };
    flag("Visible", Visible);
    flag("LinkStationRange", LinkStationRange);
    flag("AutoScale", AutoScale);
    number("FirstChannel", FirstChannel);
    number("LastChannel", LastChannel);
    list.SetValue(key("LinearLimit"), LinearLimit);
    list.SetValue(key("MinY"), MinY);
    list.SetValue(key("MaxY"), MaxY);
    number("ProfileStyle", ProfileStyle);
    list.SetValue(key("Components"), Components);
    flag("Colour", Colour);
    flag("Titles", Titles);
    flag("Legend", Legend);
    flag("Thick", Thick);
    number("MultiStationWidth", MultiStationWidth);
    number("HighlightInterval", HighlightInterval);
    flag("Tau", Tau);
}

int Profile::FirstChannelIndex() const
{
    return std::max(FirstChannel - 1, 0);
}

int Profile::LastChannelIndex(int n) const
{
    return std::min(n, LastChannel - 1);
}

void Profile::ReadSettings(const NameValueList &list, int panel)
{
    auto key = [panel](const char *field) { return PanelKey("Profiles", panel, field); };
    ReadBool(list, key("Visible").c_str(), Visible);
    ReadBool(list, key("LinkStationRange").c_str(), LinkStationRange);
    ReadBool(list, key("AutoScale").c_str(), AutoScale);
    ReadInt(list, key("FirstChannel").c_str(), FirstChannel);
    ReadInt(list, key("LastChannel").c_str(), LastChannel);
    ReadText(list, key("LinearLimit"), LinearLimit);
    ReadText(list, key("MinY"), MinY);
    ReadText(list, key("MaxY"), MaxY);
    ReadInt(list, key("ProfileStyle").c_str(), ProfileStyle);
    ReadText(list, key("Components"), Components);
    ReadBool(list, key("Colour").c_str(), Colour);
    ReadBool(list, key("Titles").c_str(), Titles);
    ReadBool(list, key("Legend").c_str(), Legend);
    ReadBool(list, key("Thick").c_str(), Thick);
    ReadInt(list, key("MultiStationWidth").c_str(), MultiStationWidth);
    ReadInt(list, key("HighlightInterval").c_str(), HighlightInterval);
    ReadBool(list, key("Tau").c_str(), Tau);
}

void GridProfile::WriteSettings(NameValueList &list, int panel) const
{
    auto key = [panel](const char *field) { return PanelKey("GridProfiles", panel, field); };
    auto flag = [&](const char *field, bool value) { list.SetValue(key(field), value ? "1" : "0"); };
    flag("Visible", Visible);
    flag("LinkStationRange", LinkStationRange);
    flag("AutoScale", AutoScale);
    list.SetValue(key("MinY"), MinY);
    list.SetValue(key("MaxY"), MaxY);
    flag("Colour", Colour);
    flag("Titles", Titles);
    flag("Legend", Legend);
    flag("Thick", Thick);
    for (int g = 0; g < 3; ++g) {
        const std::string grid = key("Grid.") + std::to_string(g) + ".";
        list.SetValue(grid + "axis", std::to_string(Grids[g].axis));
        list.SetValue(grid + "file", Grids[g].file);
        list.SetValue(grid + "title", Grids[g].title);
    }
}

void GridProfile::ReadSettings(const NameValueList &list, int panel)
{
    auto key = [panel](const char *field) { return PanelKey("GridProfiles", panel, field); };
    ReadBool(list, key("Visible").c_str(), Visible);
    ReadBool(list, key("LinkStationRange").c_str(), LinkStationRange);
    ReadBool(list, key("AutoScale").c_str(), AutoScale);
    ReadText(list, key("MinY"), MinY);
    ReadText(list, key("MaxY"), MaxY);
    ReadBool(list, key("Colour").c_str(), Colour);
    ReadBool(list, key("Titles").c_str(), Titles);
    ReadBool(list, key("Legend").c_str(), Legend);
    ReadBool(list, key("Thick").c_str(), Thick);
    for (int g = 0; g < 3; ++g) {
        const std::string grid = key("Grid.") + std::to_string(g) + ".";
        Grids[g].axis = StrToIntDefault(list.Value(grid + "axis"), 0);
        Grids[g].file = list.Value(grid + "file");
        Grids[g].title = list.Value(grid + "title");
    }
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
    InterpLayer = InterpLayers();
    Globals = GlobalObject();
}
