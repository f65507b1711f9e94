// The review windows' charts filled from a line's decays: one station's decay, the channels as
// profiles along the line, the time constants, and the decays around a station.

#include "core/cpustate.h"
#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "core/templothelper.h"
#include "grids/colourlut.h"
#include "model/emprofile.h"
#include "model/globalobject.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// These values keep blue in the high byte and red in the low one, so 0x0000FF is red and 0x000080
// maroon; a colour copied from RGB notation needs its outer bytes swapped.
constexpr TColor Red = 0x0000FF, Blue = 0xFF0000, Grey = 0x808080, Green = 0x008000, Purple = 0x800080;
constexpr TColor Silver = 0xC0C0C0, Fuchsia = 0xFF00FF, Maroon = 0x000080, Black = 0x000000;
constexpr TColor Olive = 0x008080, Teal = 0x808000, LightGrey = 0xE8E8E8;

// The first decay at or above the station.
eMDecays::const_iterator FirstAtOrAbove(const eMDecays &decays, int32_t station)
{
    // The binary search relies on the decays being in increasing station order. When every decay
    // lies below the station it returns end(), so callers test for that before reading through the
    // iterator.
    return std::lower_bound(decays.begin(), decays.end(), station,
                            [](const EMDecay &d, int32_t s) { return d.Station < s; });
}

// Whether a decay takes part in a panel: the panel's component when a filter is set.
bool PanelTakes(const Profile &panel, bool filtered, const EMDecay &d)
{
    // The flag is worked out from the settings' overall component, but the match uses the panel's
    // own Components. With no overall filter a panel therefore takes decays of every component,
    // whatever its own text says.
    return !filtered || MatchesComponentFilter(panel.Components, d.Component);
}

int PenWidth(const Profile &panel)
{
    return panel.Thick ? 3 : 1;
}

// Both vertical axes of a panel: fixed to the panel's limits or automatic, in the panel's scale.
void SetPanelAxes(ChartData &chart, const Profile &panel, TEM_PlotHelper &scale)
{
    // The limits go through the same Transform as the plotted values; without that, a logarithmic
    // panel would get limits in another scale than its curves. Both sides receive the same axis,
    // so a series drawn against either one reads alike.
    ChartAxis axis;
    axis.Automatic = panel.AutoScale;
    axis.Min = scale.Transform(StrToFloatDefault(panel.MinY, 0.001f));
    axis.Max = scale.Transform(StrToFloatDefault(panel.MaxY, 10000.0f));
    axis.Linear = scale.linear;
    axis.Threshold = panel.LinearLimit;
    chart.LeftAxis = axis;
    chart.RightAxis = axis;
}

// Runs over hidden charts too, and over those beyond the settings' profiles, so none of them keeps
// curves from an earlier fill. Titles and axes are left as they were.
void ClearCharts(ChartData *charts, int count)
{
    for (int i = 0; i < count; ++i) {
        charts[i].Series.clear();
        ++charts[i].Fills;
    }
}

// The reference points into the chart's series, and adding another series may move them. Callers
// either finish with one line before making the next or reserve room first.
ChartSeries &FastLine(ChartData &chart, const std::string &title, TColor colour, const Profile &panel)
{
    ChartSeries &s = chart.AddSeries(title, colour);
    s.PenWidth = PenWidth(panel);
    return s;
}

void AddUsedSamples(ChartSeries &s, const EMDecay &d, const eMProfile &profile, TEM_PlotHelper &scale,
                    bool model)
{
    // The index j counts unused samples as well, so leaving one out does not shift the channel
    // times of those after it.
    for (size_t j = 0; j < d.Samples.size(); ++j) {
        const EMDecayPoint &p = d.Samples[j];
        if (p.use)
            s.Add(profile.ChannelTime(j), scale.Transform(model ? p.model : p.observed));
    }
}

} // namespace

// Only a decay at exactly this station counts. Without one the result is null and all four series
// are empty, while the titles and the visibility of the difference chart stay as they were. The
// returned pointer refers into Decays and lasts only as long as that list is unchanged.
const EMDecay *eMProfile::PlotDecay(int32_t station, ChartData &decayChart, ChartData &differenceChart,
                                    const std::string &componentFilter) const
{
    // Both series made first: making the second may move the first.
    decayChart.SeriesAt(1);
    differenceChart.SeriesAt(1);
    ChartSeries &observed = decayChart.SeriesAt(0);
    ChartSeries &model = decayChart.SeriesAt(1);
    ChartSeries &difference = differenceChart.SeriesAt(0);
    ChartSeries &weighted = differenceChart.SeriesAt(1);
    for (ChartSeries *s : {&observed, &model, &difference, &weighted})
        s->Clear();
    ++decayChart.Fills;
    ++differenceChart.Fills;
    // A Tag of 1 on the observed series leaves unused samples out altogether; with other values
    // they are drawn in grey.
    const bool skipMode = observed.Tag == 1;

    const bool filtered = HasComponentFilter(componentFilter);
    const EMDecay *decay = nullptr;
    for (auto it = FirstAtOrAbove(Decays, station); it != Decays.end() && it->Station == station; ++it)
        if (!filtered || MatchesComponentFilter(componentFilter, it->Component)) {
            // The first matching decay at the station wins; further ones at the same station are
            // not looked at.
            decay = &*it;
            break;
        }
    if (!decay)
        return nullptr;

    for (size_t j = 0; j < decay->Samples.size(); ++j) {
        const EMDecayPoint &p = decay->Samples[j];
        if (skipMode && !p.use)
            continue;
        const double t = ChannelTime(j);
        // The magnitude is plotted and the colour carries the sign: an observed value of -2.5 is
        // drawn at 2.5 in blue, +2.5 in red. Zero counts as positive.
        observed.Add(t, std::abs(p.observed), !p.use ? Grey : p.observed >= 0 ? Red : Blue);
        model.Add(t, std::abs(p.model), !p.use ? Grey : p.model >= 0 ? Green : Purple);
        difference.Add(t, p.percentDifference, p.use ? Red : Grey);
        weighted.Add(t, p.weightedPercentDifference, p.use ? Green : Grey);
    }
    // These tests need the points added above, so they come after the loop. The difference chart
    // appears only when both of its series pass.
    model.Active = model.YVaries();
    decayChart.Title = std::to_string(station);
    differenceChart.Visible = difference.YVaries() && weighted.YVaries();
    differenceChart.Title = std::to_string(station);
    return decay;
}

// Not const, because a Tau panel refits the decays and leaves the new fit in them. The other
// panels only read the samples.
void eMProfile::PlotProfiles(ChartData *charts, int count, int32_t first, int32_t last,
                             const GlobalObject &settings)
{
    ClearCharts(charts, count);
    if (Decays.empty())
        return;
    // Every point takes a logarithm, many times slower while a routine run before (reading the line,
    // Qt's drawing) has left the upper halves of the vector registers in use: 86 ms for 600,000 points
    // instead of 5.
    ClearUpperVectorState();
    const bool filtered = HasComponentFilter(settings.Component);
    // The first decay sets the channel count for the whole line: with 20 samples the colour table
    // spans 0 to 19 and 19 is handed to the panel as the last channel available.
    const int samples = static_cast<int>(Decays.front().Samples.size());
    COLOURS table(0, false);
    table.SetRange(0, static_cast<float>(samples - 1));
    // One list serves all panels, emptied for each, so its memory is allocated once. The pointers
    // stay valid because Decays is not resized here.
    std::vector<EMDecay *> taking;
    taking.reserve(Decays.size());

    for (int i = 0; i < count && i < static_cast<int>(settings.Profiles.size()); ++i) {
        ChartData &chart = charts[i];
        if (!chart.Visible)
            continue;
        const Profile &panel = settings.Profiles[static_cast<size_t>(i)];
        chart.Title = "OBSERVED DATA: Component: " + panel.Components + " - " +
                      (panel.ProfileStyle == 0 ? "Log/Linear" : "Linear");
        chart.SubTitle = "MODEL DATA";
        chart.SubTitleVisible = false;
        chart.LegendVisible = panel.Legend;
        const int f = panel.FirstChannelIndex();
        const int l = panel.LastChannelIndex(samples - 1);

        // The range limits only panels linked to it, and two null ends mean the whole line. Both
        // ends are included: 100 to 200 takes stations 100 and 200 as well. The grey background
        // marks a range of more than one station value.
        const bool allStations = !panel.LinkStationRange || (first == NullValue && last == NullValue);
        if (!allStations && first != last)
            chart.Colour = LightGrey;
        TEM_PlotHelper scale(panel.ProfileStyle == 1, panel.LinearLimit);

        taking.clear();
        for (EMDecay &d : Decays)
            if ((allStations || (d.Station >= first && d.Station <= last)) && PanelTakes(panel, filtered, d))
                taking.push_back(&d);

        if (panel.Tau) {
            chart.Title = "TAU - Magenta: Tau, Maroon: Tau Alt, Silver: End Ch for Tau Alt";
            chart.SubTitle.clear();
            chart.SubTitleVisible = false;
            // Room for all three series comes first, since the pointers below are kept while
            // further series are added; a reallocation would leave them dangling.
            chart.Series.reserve(3);
            ChartSeries *ends = &FastLine(chart, "TauAlt LastCh", Silver, panel);
            ChartSeries *tau = &FastLine(chart, "Tau", Fuchsia, panel);
            ChartSeries *tauAlt = &FastLine(chart, "TauAlt", Maroon, panel);
            tau->Axis = tauAlt->Axis = ChartAxisSide::Right;
            for (ChartSeries *s : {ends, tau, tauAlt}) {
                // In the channel layout Tag holds the channel index, so -1 says that the series
                // belongs to no channel.
                s->Tag = -1;
                s->X.reserve(taking.size());
                s->Y.reserve(taking.size());
            }
            for (EMDecay *decay : taking) {
                // The panel refits with its own channels; the decays keep this fit.
                EMDecay &d = *decay;
                // Negative channel indices are raised to 0 before the cast, as they would
                // otherwise wrap round to huge unsigned numbers.
                d.ComputeTau(static_cast<unsigned>(std::max(f, 0)), static_cast<unsigned>(std::max(l, 0)),
                             Times, settings.DecayFraction);
                tau->Add(d.Station, d.Tau);
                tauAlt->Add(d.Station, d.TauAlt);
                ends->Add(d.Station, d.ChToAlt);
            }
            // The panel's limits apply to sample values, not to time constants, so default axes
            // replace them here.
            chart.LeftAxis = ChartAxis{};
            chart.RightAxis = ChartAxis{};
        } else {
            // Two series per channel: channels 3 to 7 need 10. The max keeps an inverted channel
            // range from turning into a huge unsigned size.
            chart.Series.reserve(static_cast<size_t>(std::max(0, 2 * (l - f + 1))));
            for (int k = f; k <= l; ++k) {
                const std::string label = [&] {
                    char buf[32];
                    std::snprintf(buf, sizeof buf, "%5.2f",
                                  static_cast<double>(ChannelTime(static_cast<size_t>(k))));
                    return std::string(buf);
                }();
                TColor colour = panel.Colour ? table.ColourForValue(static_cast<float>(k), true) : Black;
                // Testing for 0 first avoids a division by zero. Multiples count from channel 0
                // and not from the panel's first one: with an interval of 5 and channels from 3,
                // the black ones are 5, 10, 15.
                if (panel.HighlightInterval != 0 && k % panel.HighlightInterval == 0)
                    colour = Black;
                // Room was reserved for every channel's two series: the references stay valid.
                ChartSeries &m = FastLine(chart, "", Silver, panel);
                // Only the observed series carries the channel's time as its title, so the legend
                // lists each channel once.
                m.InLegend = false;
                ChartSeries &observed = FastLine(chart, label, colour, panel);
                for (ChartSeries *s : {&m, &observed}) {
                    s->Tag = k;
                    s->BothAxes = true;
                }
                observed.X.reserve(taking.size());
                observed.Y.reserve(taking.size());
            }
            // Each decay's channels are read together, station by station, rather than one channel
            // across the whole line at a time: the line's samples are read from memory once.
            const bool showModel = panel.ShowModel;
            for (const EMDecay *d : taking) {
                const double station = d->Station;
                const bool withModel = d->HasModel && showModel;
                // A decay shorter than the first one has no value for the channels it lacks.
                const int lastHeld = std::min(l, static_cast<int>(d->Samples.size()) - 1);
                for (int k = f; k <= lastHeld; ++k) {
                    const EMDecayPoint &p = d->Samples[static_cast<size_t>(k)];
                    // The model and observed series alternate in the order they were made above:
                    // with f = 3, channel 5 has its model at index 4 and its observed values at 5.
                    // Changing the creation order breaks this arithmetic.
                    ChartSeries &m = chart.Series[static_cast<size_t>(2 * (k - f))];
                    ChartSeries &observed = chart.Series[static_cast<size_t>(2 * (k - f) + 1)];
                    observed.X.push_back(station);
                    observed.Y.push_back(scale.Transform(p.observed));
                    if (withModel) {
                        m.X.push_back(station);
                        m.Y.push_back(scale.Transform(p.model));
                    }
                }
            }
            SetPanelAxes(chart, panel, scale);
        }
        chart.TitleVisible = panel.Titles;
    }
}

// Draws the neighbours' observed curves first and the station's own observed and model curves
// after them. The result is the central decay of the first visible panel that has one, or null
// when none does.
const EMDecay *eMProfile::PlotMultiDecays(int32_t station, ChartData *charts, int count,
                                          const GlobalObject &settings) const
{
    ClearCharts(charts, count);
    const EMDecay *first = nullptr;
    const bool filtered = HasComponentFilter(settings.Component);
    for (int i = 0; i < count && i < static_cast<int>(settings.Profiles.size()); ++i) {
        ChartData &chart = charts[i];
        if (!chart.Visible)
            continue;
        const Profile &panel = settings.Profiles[static_cast<size_t>(i)];
        TEM_PlotHelper scale(panel.ProfileStyle == 1, panel.LinearLimit);
        const int32_t w = panel.MultiStationWidth;
        // Each chart finds its own central decay: one of another component must not stand in for it.
        const EMDecay *central = nullptr;
        // Both ends are included: station 1000 with a width of 50 covers 950 to 1050. The
        // saturating sum keeps stations near the ends of the 32-bit range from overflowing.
        const int32_t from = AddSaturated(station, -w), to = AddSaturated(station, w);
        for (auto it = FirstAtOrAbove(Decays, from); it != Decays.end() && it->Station <= to; ++it) {
            if (!PanelTakes(panel, filtered, *it))
                continue;
            if (it->Station == station) {
                // Decays at the station itself are held back from the neighbour curves. If several
                // pass the panel's filter, the last one becomes the central decay.
                central = &*it;
                continue;
            }
            ChartSeries &s = FastLine(chart, "", it->Station < station ? Olive : Teal, panel);
            s.InLegend = false;
            AddUsedSamples(s, *it, *this, scale, false);
        }
        if (central) {
            // Without this room, adding the model series could move the observed one and
            // invalidate its reference.
            chart.Series.reserve(chart.Series.size() + 2);
            ChartSeries &observed = FastLine(chart, "", 0, panel);
            ChartSeries &model = FastLine(chart, "", 0, panel);
            for (ChartSeries *s : {&observed, &model}) {
                s->AutoColour = true;
                s->InLegend = false;
            }
            AddUsedSamples(observed, *central, *this, scale, false);
            AddUsedSamples(model, *central, *this, scale, true);
            model.Active = model.YVaries();
            chart.Title = std::to_string(station);
            if (!first)
                first = central;
        }
        // Set even when no central decay was found, so the neighbours are still shown within the
        // panel's limits.
        SetPanelAxes(chart, panel, scale);
    }
    return first;
}
