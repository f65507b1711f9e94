/*
 * Keeps the decays of a line in one list, fits time constants to them, and turns them into text
 * listings, misfit rows and time-constant rows. Decays come in through the two adding methods,
 * which also maintain a map from station to its last decay; the look-ups by station go through
 * that map, so a reordered list needs it rebuilt. A table of fit errors is built on demand and
 * marked stale whenever decays are added or sorted. The time-constant rows only print stored
 * results, so a fit has to run first.
 */
#include "model/emprofile.h"

#include "core/constants.h"
#include "core/replacingfiledevice.h"
#include "model/globalobject.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// printf formatting of one row; the program runs with the C numeric locale.
template <typename... Args> std::string Format(const char *format, Args... args)
{
    char buf[512];
    // snprintf returns the length the whole text would need, not what it stored: a row of 600
    // characters returns 600, and only the 511 that fit are taken.
    const int n = std::snprintf(buf, sizeof buf, format, args...);
    return n < 0 ? std::string() : std::string(buf, std::min<size_t>(static_cast<size_t>(n), sizeof buf - 1));
}

float Observed(const EMDecay &d, unsigned i)
{
    return d.Samples[i].observed;
}

// The time constant of a straight line in log amplitude from the value a at channel from to the
// value at channel e; 0 when the values allow no fit or a channel has no time.
float FitTau(const EMDecay &d, unsigned from, unsigned e, const eMTimes &times)
{
    // Both samples are read before any check, so the caller must pass channels the decay has; only
    // the times are checked here.
    const float a = Observed(d, from), b = Observed(d, e);
    if (!(a > b && b > 0) || from >= times.size() || e >= times.size())
        return 0;
    const double l = std::log(static_cast<double>(a) / b);
    if (l == 0)
        return 0;
    // Amplitudes 100 and 50 at times 1 and 3 give 2 / ln 2, about 2.885. The test above keeps the
    // logarithm's argument above 1.
    const double tau = (static_cast<double>(times[e].time) - times[from].time) / l;
    return std::isfinite(tau) ? static_cast<float>(tau) : 0.0f;
}

} // namespace

EMDecay::EMDecay(int32_t station, std::vector<EMDecayPoint> samples)
    : Station(station), Samples(std::move(samples))
{
}

bool EMDecay::ComputeTau(unsigned from, unsigned to, const eMTimes &times, float fraction)
{
    // Results are reset before the range check, so a refit that fails does not leave the time
    // constants of an earlier one.
    Tau = 0;
    TauAlt = 0;
    ChFrom = static_cast<int16_t>(from);
    ChTo = static_cast<int16_t>(to);
    ChToAlt = static_cast<int16_t>(to);
    const size_t n = Samples.size();
    if (to <= from || to >= n)
        return false;

    // First fit: from the start up to the last channel before the decay rises or turns negative.
    const float a = Observed(*this, from);
    // With from 0, to 5 and values 100, 60, 40, 45, 20, 10 the rise at index 3 sets e to 2, so the
    // fit uses 100 and 40 and ChTo becomes 3. Equal neighbours do not stop the scan. A rise right
    // after the start leaves e at from, and FitTau then returns 0.
    unsigned e = to;
    if (a > 0 && Observed(*this, to) > 0) {
        float p = a;
        for (unsigned i = from + 1; i < to; ++i) {
            const float v = Observed(*this, i);
            if (v > p || v < 0) {
                e = i - 1;
                break;
            }
            p = v;
        }
        const float tau = FitTau(*this, from, e, times);
        if (tau != 0) {
            Tau = tau;
            ChFrom = static_cast<int16_t>(from + 1);
            ChTo = static_cast<int16_t>(e + 1);
        }
    }

    // Second fit: up to the first channel at or below the fraction of the start value.
    const float threshold = fraction * a;
    // The end of the first fit stands unless the scan finds a stop of its own. That scan is not
    // bound by to: it runs up to the last channel but one. From 100 with fraction 0.63 the
    // threshold is 63, so values 100, 80, 60 stop at index 2 and ChToAlt becomes 3.
    unsigned e2 = e;
    float p = a;
    for (unsigned i = from + 1; i + 1 < n; ++i) {
        const float v = Observed(*this, i);
        if (v > p) {
            e2 = i - 1;
            break;
        }
        if (v <= threshold) {
            e2 = i;
            break;
        }
        p = v;
    }
    const float tauAlt = FitTau(*this, from, e2, times);
    if (tauAlt != 0) {
        TauAlt = tauAlt;
        // Set again because the first fit may have failed while this one succeeded.
        ChFrom = static_cast<int16_t>(from + 1);
        ChToAlt = static_cast<int16_t>(e2 + 1);
    }
    return true;
}

bool HasComponentFilter(const std::string &filter)
{
    return !filter.empty();
}

bool MatchesComponentFilter(const std::string &filter, const std::string &component)
{
    // Component names are short codes ("X", "Z", "Default"): letter case is ignored byte by byte.
    return filter.size() == component.size() &&
           std::equal(filter.begin(), filter.end(), component.begin(), [](char a, char b) {
               // tolower is undefined for negative values other than EOF, which a plain char above
               // 127 can be, hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

void eMProfile::AddDecay(EMDecay decay)
{
    // Capped at 32767 so that the narrowing to int16_t below cannot wrap to a negative count.
    const size_t samples = std::min<size_t>(decay.Samples.size(), std::numeric_limits<int16_t>::max());
    ChannelCount = std::max<int16_t>(ChannelCount, static_cast<int16_t>(samples));
    // The size before the append is the new decay's index; a later decay of the same station
    // overwrites the entry.
    lastOfStation_[decay.Station] = Decays.size();
    Decays.push_back(std::move(decay));
    rmsErrorsValid_ = false;
}

void eMProfile::AddDecaysInStationOrder(std::vector<EMDecay> decays)
{
    // The counts are taken first, because the moves below empty the sample lists. The index and
    // the error table are left to SortByStation.
    for (const EMDecay &decay : decays)
        ChannelCount =
            std::max<int16_t>(ChannelCount, static_cast<int16_t>(std::min<size_t>(
                                                decay.Samples.size(), std::numeric_limits<int16_t>::max())));
    if (Decays.empty())
        Decays = std::move(decays);
    else
        Decays.insert(Decays.end(), std::make_move_iterator(decays.begin()),
                      std::make_move_iterator(decays.end()));
    SortByStation();
}

void eMProfile::SortByStation()
{
    const auto byStation = [](const EMDecay &a, const EMDecay &b) { return a.Station < b.Station; };
    // The sort must be stable: which decay counts as a station's last depends on the order in
    // which they were added.
    if (!std::is_sorted(Decays.begin(), Decays.end(), byStation))
        std::stable_sort(Decays.begin(), Decays.end(), byStation);
    RebuildStationIndex();
}

void eMProfile::RebuildStationIndex()
{
    rmsErrorsValid_ = false;
    lastOfStation_.clear();
    lastOfStation_.reserve(Decays.size());
    for (size_t i = 0; i < Decays.size(); ++i)
        lastOfStation_[Decays[i].Station] = i;
}

float eMProfile::ChannelTime(size_t j) const
{
    return j < Times.size() ? Times[j].time : NullValue;
}

const EMDecay *eMProfile::LastDecayOf(int32_t station) const
{
    const auto it = lastOfStation_.find(station);
    // Decays is public, so an entry may have gone stale; one that no longer points at a decay of
    // this station counts as none.
    if (it == lastOfStation_.end() || it->second >= Decays.size() || Decays[it->second].Station != station)
        return nullptr;
    return &Decays[it->second];
}

namespace {

// A decay's fit error is the last of its values; 0 without values.
float RMSErrorOf(const EMDecay &decay)
{
    return decay.Values.empty() ? 0.0f : decay.Values.back();
}

} // namespace

float eMProfile::GetStationRMSError(int32_t station) const
{
    const EMDecay *last = LastDecayOf(station);
    return last ? RMSErrorOf(*last) : 0.0f;
}

const std::vector<std::pair<int32_t, float>> &eMProfile::StationRMSErrors() const
{
    if (rmsErrorsValid_)
        return rmsErrors_;
    // The reference handed out is to this member, so its contents change when the table is next
    // rebuilt.
    std::vector<std::pair<int32_t, float>> &errors = rmsErrors_;
    errors.clear();
    errors.reserve(Decays.size());
    for (const EMDecay &d : Decays)
        errors.emplace_back(d.Station, RMSErrorOf(d));
    const auto byStation = [](const auto &a, const auto &b) { return a.first < b.first; };
    if (!std::is_sorted(errors.begin(), errors.end(), byStation))
        std::stable_sort(errors.begin(), errors.end(), byStation);
    // The last decay of a station wins, as in the station index.
    size_t kept = 0;
    // Compacts in place, which works because kept never passes i. The pairs (10, 0.5), (10, 0.7),
    // (20, 0.3) become (10, 0.7), (20, 0.3).
    for (size_t i = 0; i < errors.size(); ++i) {
        if (i + 1 < errors.size() && errors[i + 1].first == errors[i].first)
            continue;
        errors[kept++] = errors[i];
    }
    errors.resize(kept);
    rmsErrorsValid_ = true;
    return errors;
}

float eMProfile::GetStationTau(int32_t station) const
{
    const EMDecay *last = LastDecayOf(station);
    return last ? last->TauAlt : 0.0f;
}

void eMProfile::ComputeTimeConstants(int from, int to, const GlobalObject &settings,
                                     const std::function<void(int)> &step)
{
    // The channel count is that of the longest decay, so a shorter one can still be refused by
    // ComputeTau and end with time constants of 0.
    if (from < 0 || from >= to || to >= ChannelCount)
        return;
    Name.clear();
    if (!Decays.empty())
        Name = Format("TimeConstant_ch%02d_ch%02d", from + 1, to + 1);
    const bool filtered = HasComponentFilter(settings.Component);
    const size_t n = Decays.size();
    int last = -99;
    for (size_t i = 0; i < n; ++i) {
        EMDecay &d = Decays[i];
        // Decays filtered out keep whatever time constants they had before.
        if (filtered && !MatchesComponentFilter(settings.Component, d.Component))
            continue;
        d.ComputeTau(static_cast<unsigned>(from), static_cast<unsigned>(to), Times, settings.DecayFraction);
        // Counts the decays before this one, so 100 is not reached: of 200 decays, indexes 0 to 3
        // report 1 once, index 4 reports 2 and the last reports 99.
        int percent = static_cast<int>(i * 100 / n);
        if (percent == 0)
            percent = 1;
        if (percent != last) {
            if (step)
                step(percent);
            else
                UserInteraction().Status(Format("Time constants: %d%%", percent));
            last = percent;
        }
    }
}

void eMProfile::ListDecay(const EMDecay *decay, int32_t station, const eMTimes &times,
                          std::vector<std::string> &lines, bool append)
{
    if (!append)
        lines.clear();
    lines.push_back("STATION: " + std::to_string(station));
    lines.emplace_back("CH#,    TIME,       OBS,     MODEL,  %Diff, Wt%Diff, UseFlag");
    // A decay of another station is treated like a missing one: the listing ends after its two
    // heading lines.
    if (!decay || decay->Station != station)
        return;
    for (size_t j = 0; j < decay->Samples.size(); ++j) {
        const EMDecayPoint &p = decay->Samples[j];
        const double t = j < times.size() ? times[j].time : NullValue;
        lines.push_back(Format(" %2d, %7.3f, %9.3f, %9.3f, %6.2f,  %6.2f, %s", static_cast<int>(j + 1), t,
                               static_cast<double>(p.observed), static_cast<double>(p.model),
                               static_cast<double>(p.percentDifference),
                               static_cast<double>(p.weightedPercentDifference), p.use ? "USE" : "Skip"));
    }
    lines.emplace_back("PC Diff averages");
    for (size_t k = 0; k < decay->Values.size(); ++k)
        lines.push_back(
            Format("Decay part: %d: %6.2f", static_cast<int>(k + 1), static_cast<double>(decay->Values[k])));
}

bool eMProfile::SavePCDiffCSV(const std::string &line, const std::string &fileName, bool append) const
{
    std::string text;
    if (append && QFile::exists(ToUi(fileName))) {
        QFile in(ToUi(fileName));
        if (!in.open(QIODevice::ReadOnly)) {
            ShowError("Error reading file: " + fileName);
            return false;
        }
        // The old rows are read into memory because the whole file is written anew below, old and
        // new rows together.
        const QByteArray old = in.readAll();
        text.assign(old.constData(), static_cast<size_t>(old.size()));
        // A last line without its line end must not run into the first new row.
        if (!text.empty() && text.back() != '\n')
            text += "\r\n";
    }
    if (!append)
        text = std::string(PCDiffHeader) + "\r\n";
    AppendPCDiffRows(line, text);
    ReplacingFileDevice out(fileName);
    // The chain stops at the first failure, so commit is reached only once the file is open and
    // all bytes were accepted; a short write counts as an error.
    const bool ok =
        out.open(QIODevice::WriteOnly) &&
        out.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) &&
        out.commit();
    if (!ok)
        ShowError("Error saving file: " + fileName + "\n" + FromUi(out.errorString()));
    return ok;
}

void eMProfile::AppendPCDiffRows(const std::string &line, std::string &text) const
{
    for (const EMDecay &d : Decays) {
        text += Format("%s,%d,%8.2f,%9.2f", line.c_str(), d.Station, d.East, d.North);
        // Runs over the fixed column count, not the decay's own: two values are followed by two
        // null values, so the columns stay aligned with the header.
        for (size_t k = 0; k < DecayValueCount; ++k)
            text += Format(",%7.3f", static_cast<double>(k < d.Values.size() ? d.Values[k] : NullValue));
        text += "\r\n";
    }
}

void eMProfile::AppendTauRows(const std::string &line, std::vector<std::string> *lines, bool noHeader,
                              const std::string &componentFilter) const
{
    if (!lines)
        return;
    if (!noHeader)
        lines->emplace_back("Line, Station, East, North, Tau, Ch_from, Ch_to, TauAlt, Ch_toAlt");
    const bool filtered = HasComponentFilter(componentFilter);
    for (const EMDecay &d : Decays) {
        if (filtered && !MatchesComponentFilter(componentFilter, d.Component))
            continue;
        // The channel numbers are printed as ComputeTau stored them, which after a successful fit
        // means counted from 1.
        lines->push_back(Format("%s, %d, %8.2f, %9.2f, %7.3f, %i, %i, %7.3f, %i", line.c_str(), d.Station,
                                d.East, d.North, static_cast<double>(d.Tau), d.ChFrom, d.ChTo,
                                static_cast<double>(d.TauAlt), d.ChToAlt));
    }
}
