#pragma once
// The measured EM data of a line: one decay per station and component, each a list of channel
// samples, and the centre times of the channels. The times belong to the line: lines of one
// project may come from different systems, so one line's times never describe another's decays.

#include <cstdint>
#include <string>
#include <vector>

// Centre time (ms) and width of one channel window.
struct EMTime {
    float time = 0;
    float width = 0;

    EMTime() = default;
    EMTime(float centre, float windowWidth) : time(centre), width(windowWidth) {}
};
using eMTimes = std::vector<EMTime>;

// One channel sample of a decay.
struct EMDecayPoint {
    uint8_t use = 1; // the inversion used the channel
    float weight = 1.0f;
    float observed = 0;
    float model = 0;
    float percentDifference = 0;
    float weightedPercentDifference = 0;

    EMDecayPoint() = default;
    EMDecayPoint(bool used, float w, float obs, float mod, float pd, float wpd)
        : use(used ? 1 : 0), weight(w), observed(obs), model(mod), percentDifference(pd),
          weightedPercentDifference(wpd)
    {
    }
};

// The decay of one station and one component.
class EMDecay {
public:
    EMDecay(int32_t station, std::vector<EMDecayPoint> samples);

    int32_t Station = 0;
    float East = 0;
    float North = 0;
    std::vector<EMDecayPoint> Samples; // index = channel index
    // The misfit average of each part of the decay, then the RMS error; -99999 where none is given.
    std::vector<float> Values;
    float Tau = 0;
    float TauAlt = 0;
    int16_t ChFrom = 0;
    int16_t ChTo = 0;
    int16_t ChToAlt = 0;
    std::string Component = "Default";
    bool HasModel = true;
};
using eMDecays = std::vector<EMDecay>;

// The decays of one line, in ascending station order, with the line's channel times.
class eMProfile {
public:
    // Appends the decay and raises the channel count to its sample count.
    void AddDecay(EMDecay decay);
    // Restores ascending station order after decays were added out of order; decays of one station
    // keep the order they were added in.
    void SortByStation();
    // The last value (the RMS error) of the station's last decay, all components; 0 without one.
    float GetStationRMSError(int32_t station) const;
    // The second-fit time constant (TauAlt) of the station's last decay, all components; 0 without one.
    float GetStationTau(int32_t station) const;
    // The centre time of channel j (0-based); -99999 for a channel the line has no time for.
    float ChannelTime(size_t j) const;

    eMDecays Decays;
    int16_t ChannelCount = 0;
    std::string Name;
    eMTimes Times; // index i is channel i + 1

private:
    // The station's last decay, all components; none without one.
    const EMDecay *LastDecayOf(int32_t station) const;
};
