#include "model/emprofile.h"

#include "core/constants.h"

#include <algorithm>
#include <limits>

EMDecay::EMDecay(int32_t station, std::vector<EMDecayPoint> samples)
    : Station(station), Samples(std::move(samples))
{
}

void eMProfile::AddDecay(EMDecay decay)
{
    const size_t samples = std::min<size_t>(decay.Samples.size(), std::numeric_limits<int16_t>::max());
    ChannelCount = std::max<int16_t>(ChannelCount, static_cast<int16_t>(samples));
    Decays.push_back(std::move(decay));
}

void eMProfile::SortByStation()
{
    const auto byStation = [](const EMDecay &a, const EMDecay &b) { return a.Station < b.Station; };
    if (!std::is_sorted(Decays.begin(), Decays.end(), byStation))
        std::stable_sort(Decays.begin(), Decays.end(), byStation);
}

float eMProfile::ChannelTime(size_t j) const
{
    return j < Times.size() ? Times[j].time : NullValue;
}

const EMDecay *eMProfile::LastDecayOf(int32_t station) const
{
    // The decays ascend by station: the last decay of the station is just before the first above it.
    const auto above = std::upper_bound(Decays.begin(), Decays.end(), station,
                                        [](int32_t n, const EMDecay &d) { return n < d.Station; });
    if (above == Decays.begin() || (above - 1)->Station != station)
        return nullptr;
    return &*(above - 1);
}

float eMProfile::GetStationRMSError(int32_t station) const
{
    const EMDecay *last = LastDecayOf(station);
    return !last || last->Values.empty() ? 0.0f : last->Values.back();
}

float eMProfile::GetStationTau(int32_t station) const
{
    const EMDecay *last = LastDecayOf(station);
    return last ? last->TauAlt : 0.0f;
}
