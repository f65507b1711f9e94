/*
 * Works out new view limits for zooming, panning, paging, fitting and map scale, and holds the
 * rules for tool buttons, Esc actions, key texts and printed pages. The view functions take a
 * ViewLimits by value and return the changed copy, so AEMData stays as it was between
 * ViewLimits::Of and ApplyTo. Without extents or an image size the view comes back unchanged. The
 * one state kept between calls here is the pixels per inch given to SetScreenPixelsPerInch.
 */
#include "app/viewnavigation.h"

#include "core/inlines.h"
#include "model/aeminterpdata.h"
#include "model/modelsection.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

ViewLimits ViewLimits::Of(const AEMData &data)
{
    return {data.ViewMinStation, data.ViewMaxStation, data.ViewMinRL, data.ViewMaxRL};
}

void ViewLimits::ApplyTo(AEMData &data) const
{
    data.ViewMinStation = FirstStation;
    data.ViewMaxStation = LastStation;
    data.ViewMinRL = LowRL;
    data.ViewMaxRL = HighRL;
}

double ZoomFactor(int tag)
{
    return tag >= 0 ? 1.25 : 0.8;
}

ViewLimits Zoomed(ViewLimits view, double factor)
{
    // Both old ends are read first because each new end is measured from the opposite old one. For
    // 1000 to 2000, factor 1.25 makes d 800 and the view 1200 to 1800; factor 0.8 makes d 1250 and
    // the view 750 to 2250.
    const double first = view.FirstStation;
    const double last = view.LastStation;
    const double d = (last - first) / factor;
    view.LastStation = static_cast<float>(first + d);
    view.FirstStation = static_cast<float>(last - d);
    return view;
}

bool InPanDeadZone(int dx, int dy)
{
    return std::abs(dx) <= 5 && std::abs(dy) <= 5;
}

ViewLimits Panned(ViewLimits view, int dx, int dy, int width, int height)
{
    // An image without a size would mean a division by zero below.
    if (width <= 0 || height <= 0)
        return view;
    const double stations = static_cast<double>(view.LastStation) - view.FirstStation;
    const double rls = static_cast<double>(view.HighRL) - view.LowRL;
    // Dragging 100 pixels right on a 1000 pixel image of 2000 stations gives 200, subtracted so
    // that lower stations come into view. Screen y grows downwards but RL upwards, so the vertical
    // shift is added instead.
    const double across = static_cast<double>(dx) / width * stations;
    const double down = static_cast<double>(dy) / height * rls;
    view.LowRL = static_cast<float>(view.LowRL + down);
    view.HighRL = static_cast<float>(view.HighRL + down);
    view.FirstStation = static_cast<float>(view.FirstStation - across);
    view.LastStation = static_cast<float>(view.LastStation - across);
    return view;
}

int PageStep(int width, bool left)
{
    // The sign is that of dx in Panned, where a positive offset lowers the stations: a width of
    // 800 gives 700 for left, -700 for right.
    return left ? width - 100 : 100 - width;
}

void ProfileExtents::Add(const ModelSection &section)
{
    // The first section replaces the initial zeros; a minimum taken against them would stay 0 for
    // data lying wholly above it.
    if (!Any) {
        MinStation = section.MinStation;
        MaxStation = section.MaxStation;
        MinRL = section.MinRL;
        MaxRL = section.MaxRL;
        Any = true;
        return;
    }
    MinStation = std::min(MinStation, section.MinStation);
    MaxStation = std::max(MaxStation, section.MaxStation);
    MinRL = std::min(MinRL, section.MinRL);
    MaxRL = std::max(MaxRL, section.MaxRL);
}

ViewLimits FitWidth(ViewLimits view, const ProfileExtents &extents)
{
    if (!extents.Any)
        return view;
    view.FirstStation = static_cast<float>(extents.MinStation);
    view.LastStation = static_cast<float>(extents.MaxStation);
    view.LowRL = extents.MinRL;
    view.HighRL = extents.MaxRL;
    return view;
}

ViewLimits StartOfProfile(ViewLimits view, const ProfileExtents &extents, const ModelSection &central)
{
    if (!extents.Any)
        return view;
    const int32_t first = extents.MinStation - 5;
    // The central section's mapping turns the start into a pixel, and the pixel one image width
    // further on back into a station, which keeps the present scale. RLs stay as they are.
    const int32_t x = central.StationToX(first);
    view.FirstStation = static_cast<float>(first);
    view.LastStation = static_cast<float>(central.XToStation(x + central.ImageWidth));
    return view;
}

ViewLimits EndOfProfile(ViewLimits view, const ProfileExtents &extents, const ModelSection &central)
{
    if (!extents.Any)
        return view;
    const int32_t last = extents.MaxStation + 5;
    const int32_t x = central.StationToX(last);
    view.LastStation = static_cast<float>(last);
    view.FirstStation = static_cast<float>(central.XToStation(x - central.ImageWidth));
    return view;
}

int32_t MapScaleLastStation(const ModelSection &central, int denominator, double pixelsPerInch)
{
    // 960 pixels at 96 per inch are 10 inches, or 0.254 m; at 1:10000 that adds 2540 to the
    // station at x 0.
    const double metresOnScreen =
        central.ImageWidth * MetresPerInch / (pixelsPerInch > 0 ? pixelsPerInch : 96.0);
    return TruncSaturated<int32_t>(central.XToStation(0) + denominator * metresOnScreen);
}

namespace {
// The text without blanks at either end, as a character range.
std::pair<const char *, const char *> Trimmed(const std::string &text)
{
    const char *begin = text.data();
    const char *end = begin + text.size();
    while (begin < end && *begin == ' ')
        ++begin;
    while (end > begin && end[-1] == ' ')
        --end;
    return {begin, end};
}
} // namespace

std::optional<int> ParseScaleDenominator(const std::string &text)
{
    const auto [begin, end] = Trimmed(text);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // from_chars skips no leading blanks, hence Trimmed. ec catches empty text and numbers too
    // large for int, and ptr short of end refuses trailing text such as "5000m".
    if (ec != std::errc() || ptr != end || value <= 0)
        return std::nullopt;
    return value;
}

std::optional<float> ParseExaggeration(const std::string &text)
{
    const auto [begin, end] = Trimmed(text);
    float value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // from_chars also reads "nan" and "inf": the negated comparison refuses NaN, isfinite refuses
    // infinity. It ignores the locale, so "2,5" stops at the comma and is refused.
    if (ec != std::errc() || ptr != end || !(value > 0) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {
double &InjectedPixelsPerInch()
{
    // Shared by the getter and the setter; 0 or less counts as not set.
    static double value = 0;
    return value;
}
} // namespace

double ScreenPixelsPerInch()
{
    if (InjectedPixelsPerInch() > 0)
        return InjectedPixelsPerInch();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        if (screen->logicalDotsPerInch() > 0)
            return screen->logicalDotsPerInch();
    return 96.0;
}

void SetScreenPixelsPerInch(double value)
{
    InjectedPixelsPerInch() = value;
}

namespace {
bool Next(bool down, int mode)
{
    switch (mode) {
    case 0: return false;
    case 1: return true;
    default: return !down;
    }
}
} // namespace

void ToolModes::SetPointMode(int mode)
{
    Point = Next(Point, mode);
    // Releasing point mode must put another button down, and that is pan, even if the rubber band
    // was active. The other two setters fall back to point.
    Pan = !Point;
    Rub = false;
}

void ToolModes::SetPanMode(int mode)
{
    Pan = Next(Pan, mode);
    Point = !Pan;
    Rub = false;
}

void ToolModes::SetRubberBandMode(int mode)
{
    Rub = Next(Rub, mode);
    Pan = false;
    Point = !Rub;
}

SectionTool ToolModes::Tool() const
{
    return Pan ? SectionTool::Pan : Rub ? SectionTool::Erase : SectionTool::Point;
}

void ToolModes::Show(SectionTool tool)
{
    Pan = tool == SectionTool::Pan;
    Rub = tool == SectionTool::Erase;
    Point = !Pan && !Rub;
}

int ToolModes::CursorNumber() const
{
    return Pan ? 5 : Rub ? 23 : 22;
}

std::vector<EscAction> EscActions(bool planMapShown, const std::array<bool, 5> &ticked)
{
    std::vector<EscAction> actions;
    if (planMapShown)
        return actions;
    // The index is cast straight to EscAction, so the ticks must stand in the order of the enum.
    for (size_t i = 0; i < ticked.size(); ++i)
        if (ticked[i])
            actions.push_back(static_cast<EscAction>(i));
    return actions;
}

std::string SurfaceKeyText(int surface, bool alternate)
{
    return (alternate ? "Ctrl+" : "F") + std::to_string(surface + 1);
}

std::string LayerKeyText(int layer, bool alternate)
{
    // The opposite choice keeps the two sets of keys apart: layer 0 is Ctrl+1 while surface 0 is
    // F1.
    return SurfaceKeyText(layer, !alternate);
}

std::string SurfaceRadioCaption(int surface, bool alternate)
{
    return std::string("Surface ") + static_cast<char>('A' + surface) + " - " +
           SurfaceKeyText(surface, alternate);
}

PageIndexes PrintedPages(PrintChoice choice, int fromPage, int toPage, int activePage, int pageCount)
{
    switch (choice) {
    case PrintChoice::Selection: return {activePage, activePage};
    // Pages count from 1, indexes from 0: pages 2 to 9 of 4 give 1 to 3. A range starting past the
    // end gives a last below its first, as does a count of 0 in the default case.
    case PrintChoice::Pages: return {std::max(fromPage, 1) - 1, std::min(toPage, pageCount) - 1};
    default: return {0, pageCount - 1};
    }
}
