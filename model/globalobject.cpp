#include "model/globalobject.h"

#include "core/myutils_convert.h"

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
