#pragma once
// The measured EM data of a line: one decay per station and component, each a list of channel
// samples, and the centre times of the channels. The times belong to the line: lines of one
// project may come from different systems, so one line's times never describe another's decays.
// The profile also fits decay time constants and fills the review windows' charts (ChartData).

#include "model/chartdata.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class GlobalObject;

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

// A decay's summary values: the misfit average of each of its three parts, then the RMS error.
inline constexpr size_t DecayValueCount = 4;

// The decay of one station and one component.
class EMDecay {
public:
    EMDecay(int32_t station, std::vector<EMDecayPoint> samples);

    // Fits the time constant between the 0-based channels from and to, with the channel times of the
    // line and the fraction of the start value that ends the second fit. False only when the range is
    // unusable; a fit that cannot be made leaves its time constant 0 (see the two fits in the source).
    bool ComputeTau(unsigned from, unsigned to, const eMTimes &times, float fraction = 0.63f);

    int32_t Station = 0;
    double East = 0;
    double North = 0;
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

// The component filter of the display settings: empty text lets every component through.
bool HasComponentFilter(const std::string &filter);
bool MatchesComponentFilter(const std::string &filter, const std::string &component);

class eMProfile {
public:
    // Appends the decay and raises the channel count to its sample count. Decays are added only
    // through here (or SortByStation after), so that the station index stays true.
    void AddDecay(EMDecay decay);
    // Appends the decays, in their order, as AddDecay would one by one, then puts the profile in
    // station order as SortByStation does: a reader adds a file's decays at once.
    void AddDecaysInStationOrder(std::vector<EMDecay> decays);
    // Restores ascending station order after decays were added out of order; decays of one station
    // keep the order they were added in.
    void SortByStation();
    // The last value (the RMS error) of the station's last decay, all components; 0 without one.
    float GetStationRMSError(int32_t station) const;
    // Every station with a decay and its RMS error as GetStationRMSError gives it, ascending by
    // station: a drawing that walks the stations in order reads this instead of a look-up per station.
    // Made when first asked for and kept until a decay is added or the decays are sorted, so that
    // redraws do not reach into every decay again.
    const std::vector<std::pair<int32_t, float>> &StationRMSErrors() const;
    // The second-fit time constant (TauAlt) of the station's last decay, all components; 0 without one.
    float GetStationTau(int32_t station) const;
    // The centre time of channel j (0-based); -99999 for a channel the line has no time for.
    float ChannelTime(size_t j) const;

    // Fits every decay that passes the component filter between the 0-based channels from and to,
    // and names the profile after them. Nothing at all happens unless 0 <= from < to < channel count.
    // step is called with each new whole percent of the decays done (1 for the first ones).
    void ComputeTimeConstants(int from, int to, const GlobalObject &settings,
                              const std::function<void(int percent)> &step = {});

    // The station's decay (the first that passes the filter) into the decay chart (series 0 observed,
    // 1 model) and the difference chart (series 0 percent difference, 1 weighted); skipped channels
    // are left out while the observed series' Tag is 1. Without a decay the four series are emptied
    // and nothing else changes. Returns the decay or none.
    const EMDecay *PlotDecay(int32_t station, ChartData &decayChart, ChartData &differenceChart,
                             const std::string &componentFilter) const;
    // The text listing of a decay for the station.
    static void ListDecay(const EMDecay *decay, int32_t station, const eMTimes &times,
                          std::vector<std::string> &lines, bool append);
    void ListDecay(const EMDecay *decay, int32_t station, std::vector<std::string> &lines, bool append) const
    {
        ListDecay(decay, station, Times, lines, append);
    }
    // One chart per panel record of the settings: the channels as profiles along the line, or the
    // time constants. first and last: the station range of the view, -99999 for none. The tau panels
    // refit the decays, hence not const.
    void PlotProfiles(ChartData *charts, int count, int32_t first, int32_t last,
                      const GlobalObject &settings);
    // One chart per panel record: the decays of the stations around the station, with the station's own
    // observed and model decay. Returns the station's decay (from the first chart that has one) or none.
    const EMDecay *PlotMultiDecays(int32_t station, ChartData *charts, int count,
                                   const GlobalObject &settings) const;
    // The per-station misfit table of every decay; false (and said why) when a file cannot be read or
    // written.
    bool SavePCDiffCSV(const std::string &line, const std::string &fileName, bool append) const;
    static constexpr const char *PCDiffHeader = "Line, Station, East, North, pc1, pc2, pc3, RMS_Error";
    // The misfit rows alone, each with its line end, added to the text: every row has the header's
    // columns, -99999 for a value the decay lacks.
    void AppendPCDiffRows(const std::string &line, std::string &text) const;
    // The time-constant rows of every decay that passes the filter.
    void AppendTauRows(const std::string &line, std::vector<std::string> *lines, bool noHeader,
                       const std::string &componentFilter) const;

    eMDecays Decays;
    int16_t ChannelCount = 0;
    std::string Name;
    eMTimes Times; // index i is channel i + 1

private:
    // The station's last decay, all components; none without one.
    const EMDecay *LastDecayOf(int32_t station) const;
    void RebuildStationIndex();

    // Station -> index of its last decay in Decays.
    std::unordered_map<int32_t, size_t> lastOfStation_;
    // The table StationRMSErrors gives and whether it still holds.
    mutable std::vector<std::pair<int32_t, float>> rmsErrors_;
    mutable bool rmsErrorsValid_ = false;
};
