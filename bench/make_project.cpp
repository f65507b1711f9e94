// Writes a synthetic project folder: flight lines of stations with layered resistivity models (a
// resistive cover over a conductive weathered layer that deepens into a palaeochannel, over a
// resistive basement cut by a dipping conductor) as ".cdi" files,
// each with the measured decays of its stations in a ".tem" file and that file's channel times in a
// ".chn" file. The same seed writes the same bytes, so examples and benchmarks can be regenerated.
//
//   make_project <folder> [--lines N] [--stations S] [--layers L] [--channels C] [--spacing M]
//                         [--layout 0|flat] [--thickness M] [--seed K] [--exaggeration V] [--log] [--invert]
//
// examples/demo is written by
//   make_project examples/demo --layout flat --layers 20 --thickness 10 --exaggeration 10 --log --invert
//
// Layout 0: one row per station and layer with the titles Line, Station, East, North, RL (top of the
// layer), Res. The flat layout: one row per station with the column positions of the program's
// default reading options (line 0, station and East 6, North 7, sensor height 9, terrain 10, the
// conductivities from column 20) and layers of 5 m unless told otherwise. The settings file holds the
// reading options, and the vertical exaggeration and logarithmic colours when asked for.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Options {
    std::string folder;
    int lines = 7;
    int stations = 300;
    int layers = 30;
    int channels = 30;
    double spacing = 20;     // metres between stations
    double thickness = 5;    // of the flat layout's layers
    double exaggeration = 0; // written to the settings when set
    bool logColours = false;
    bool invertColours = false; // conductors in the warm colours
    bool flat = false;
    uint32_t seed = 20240601;
};

constexpr double LineSeparation = 200; // metres between lines
constexpr double FirstEast = 500000;
constexpr double FirstNorth = 7000000;
constexpr int FlatFirstColumn = 20; // the default first conductivity column
constexpr double SensorHeight = 35; // metres above the ground

// Uniform numbers from the raw generator only: the standard distributions differ between libraries.
class Random {
public:
    explicit Random(uint32_t seed) : engine_(seed) {}
    double Uniform() { return (engine_() >> 8) * (1.0 / 16777216.0); }
    double Symmetric(double amplitude) { return (2 * Uniform() - 1) * amplitude; }

private:
    std::mt19937 engine_;
};

// The geology: resistivity (ohm-metres) at a position and depth below the surface.
class Geology {
public:
    explicit Geology(Random &random)
    {
        for (double &p : phase_)
            p = random.Uniform() * 6.283;
    }

    double SurfaceRL(double along, double across) const
    {
        return 320 + 10 * std::sin(along / 1400 + phase_[0]) +
               4 * std::sin(along / 380 + across / 500 + phase_[1]);
    }
    double Resistivity(double along, double across, double depth) const
    {
        // A resistive sandy cover over a conductive clay-rich weathered layer, which deepens into a
        // palaeochannel, over a resistive basement; each boundary smoothed over a few metres as an
        // inversion would.
        const double coverBase =
            22 + 8 * std::sin(along / 900 + phase_[2]) + 4 * std::sin(across / 700 + phase_[3]);
        const double channel = 0.62 * lineLength_ - 0.25 * across;
        const double trough = (along - channel) / (0.07 * lineLength_);
        const double weatheredBase = coverBase + 0.18 * modelDepth_ +
                                     0.06 * modelDepth_ * std::sin(along / 1300 + phase_[4]) +
                                     0.3 * modelDepth_ * std::exp(-trough * trough);
        const double coverLog = 2.1 + 0.2 * std::sin(along / 500 + phase_[0]);
        const double weatheredLog =
            0.65 + 0.25 * std::sin(along / 700 + phase_[5]) - 0.3 * std::exp(-trough * trough);
        const double basementLog = 3.1 + 0.25 * std::sin(along / 2000 + depth / 150 + phase_[1]);
        const double belowCover = 1 / (1 + std::exp(-(depth - coverBase) / 3));
        const double belowWeathered = 1 / (1 + std::exp(-(depth - weatheredBase) / 6));
        double logRes =
            coverLog + belowCover * (weatheredLog - coverLog) + belowWeathered * (basementLog - weatheredLog);
        // A dipping conductor in the basement, about 15 m thick, whose subcrop moves along strike from
        // line to line.
        const double subcrop = 0.25 * lineLength_ + 0.3 * across;
        const double dip = std::atan(0.7 * modelDepth_ / (0.15 * lineLength_));
        const double sheetDepth = (along - subcrop) * std::tan(dip);
        const double distance = std::fabs(depth - sheetDepth) * std::cos(dip);
        // Deep down an inversion no longer resolves it: it fades before the bottom layer, which the
        // program draws on down as the half-space.
        const double resolved = std::exp(-std::pow(sheetDepth / (0.6 * modelDepth_), 4));
        if (sheetDepth > 0)
            logRes -= 1.8 * resolved * belowWeathered * std::exp(-(distance * distance) / (2 * 7.5 * 7.5));
        return std::pow(10.0, logRes);
    }
    void SetSize(double lineLength, double modelDepth)
    {
        lineLength_ = lineLength;
        modelDepth_ = modelDepth;
    }

private:
    double phase_[6] = {};
    double lineLength_ = 6000;
    double modelDepth_ = 400;
};

bool Parse(int argc, char **argv, Options &o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&]() -> const char * { return i + 1 < argc ? argv[++i] : nullptr; };
        const auto number = [&](auto &field) {
            const char *text = value();
            if (!text)
                return false;
            char *end = nullptr;
            const double v = std::strtod(text, &end);
            if (*end != 0 || !(v > 0))
                return false;
            field = static_cast<std::remove_reference_t<decltype(field)>>(v);
            return true;
        };
        bool ok = true;
        if (arg == "--lines")
            ok = number(o.lines);
        else if (arg == "--stations")
            ok = number(o.stations);
        else if (arg == "--layers")
            ok = number(o.layers);
        else if (arg == "--channels")
            ok = number(o.channels);
        else if (arg == "--spacing")
            ok = number(o.spacing);
        else if (arg == "--seed")
            ok = number(o.seed);
        else if (arg == "--thickness")
            ok = number(o.thickness);
        else if (arg == "--exaggeration")
            ok = number(o.exaggeration);
        else if (arg == "--log")
            o.logColours = true;
        else if (arg == "--invert")
            o.invertColours = true;
        else if (arg == "--layout") {
            const char *text = value();
            ok = text && (std::strcmp(text, "0") == 0 || std::strcmp(text, "flat") == 0);
            o.flat = ok && std::strcmp(text, "flat") == 0;
        } else if (o.folder.empty() && !arg.empty() && arg[0] != '-')
            o.folder = arg;
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "make_project: bad argument '%s'\n", argv[i]);
            return false;
        }
    }
    return !o.folder.empty();
}

class Output {
public:
    explicit Output(const std::filesystem::path &path)
        : file_(std::fopen(path.string().c_str(), "wb")), path_(path)
    {
        if (!file_)
            std::fprintf(stderr, "make_project: cannot write %s: %s\n", path.string().c_str(),
                         std::strerror(errno));
    }
    ~Output()
    {
        if (file_)
            std::fclose(file_);
    }
    bool Ok() const { return file_ != nullptr; }
    template <class... Args> void Line(const char *format, Args... args)
    {
        std::fprintf(file_, format, args...);
        std::fputs("\r\n", file_);
    }
    void Text(const std::string &text) { std::fputs(text.c_str(), file_); }
    // Closes the file; false when anything could not be written.
    bool Close()
    {
        const bool ok = file_ && std::ferror(file_) == 0 && std::fclose(file_) == 0;
        file_ = nullptr;
        if (!ok)
            std::fprintf(stderr, "make_project: writing %s failed\n", path_.string().c_str());
        return ok;
    }

private:
    std::FILE *file_;
    std::filesystem::path path_;
};

// Layer thicknesses growing with depth, as inversions use them.
std::vector<double> Thicknesses(const Options &o)
{
    std::vector<double> t;
    double thickness = o.flat ? o.thickness : 4;
    for (int k = 0; k < o.layers; ++k) {
        t.push_back(thickness);
        if (!o.flat)
            thickness *= 1.08;
    }
    return t;
}

// Channel centre times in ms, spaced evenly in log time from 0.01 to 10 ms.
std::vector<double> ChannelTimes(int channels)
{
    std::vector<double> times;
    for (int c = 0; c < channels; ++c)
        times.push_back(0.01 * std::pow(1000.0, channels > 1 ? c / double(channels - 1) : 0.0));
    return times;
}

// The decay of a layered earth, roughly: each layer adds a transient whose strength and time
// constant grow with its conductance, weaker and later the deeper it lies.
double DecayValue(const std::vector<double> &res, const std::vector<double> &thick, double t)
{
    double value = 0;
    double depth = 0;
    for (size_t k = 0; k < res.size(); ++k) {
        const double conductance = thick[k] / res[k];
        const double tau = 0.1 + 5 * conductance * (1 + depth / 50);
        value += conductance / (1 + depth / 60) * std::exp(-t / tau);
        depth += thick[k];
    }
    return 1000 * value / t;
}

bool WriteLine(const Options &o, int lineIndex, Geology &geology, Random &random)
{
    const int lineNumber = 1000 + 10 * lineIndex;
    const std::string base = "L" + std::to_string(lineNumber);
    const std::filesystem::path folder(o.folder);
    Output cdi(folder / (base + ".cdi"));
    Output tem(folder / (base + ".tem"));
    Output chn(folder / (base + ".chn"));
    if (!cdi.Ok() || !tem.Ok() || !chn.Ok())
        return false;

    const std::vector<double> thick = Thicknesses(o);
    const std::vector<double> times = ChannelTimes(o.channels);
    chn.Line("Time,Width");
    for (size_t c = 0; c < times.size(); ++c) {
        const double width = times[c] * (std::pow(1000.0, 1.0 / std::max(o.channels - 1, 1)) - 1) / 2;
        chn.Line("%.6f,%.6f", times[c], width);
    }

    if (o.flat) {
        std::string titles = "Line,Flight,Fid,Date,Lat,Long,East,North,Alt,Height,DTM,DOI,PhiD,Lambda,Iter,"
                             "Tx_Pitch,Tx_Roll,Rx_Dx,Rx_Dz,Spare";
        for (int k = 0; k < o.layers; ++k) {
            char title[16];
            std::snprintf(title, sizeof title, ",Cond%02d", k + 1);
            titles += title;
        }
        cdi.Line("%s", titles.c_str());
    } else {
        cdi.Line("Line,Station,East,North,RL,Res");
    }
    tem.Line("ChannelFile:%s.chn", base.c_str());
    std::string header = "LINE,STATION,EAST,NORTH,DTM";
    for (int c = 0; c < o.channels; ++c) {
        char title[16];
        std::snprintf(title, sizeof title, ",CH%02d", c + 1);
        header += title;
    }
    tem.Line("%s", header.c_str());

    // Lines are flown back and forth: every second line lists its stations from east to west.
    const bool westward = lineIndex % 2 == 1;
    const double north = FirstNorth + LineSeparation * lineIndex;
    const double across = LineSeparation * lineIndex;
    std::vector<double> res(thick.size());
    std::string row;
    for (int i = 0; i < o.stations; ++i) {
        const int n = westward ? o.stations - 1 - i : i;
        const double along = n * o.spacing;
        const double east = FirstEast + along;
        const double stationNorth = north + 3 * std::sin(along / 500) + random.Symmetric(0.5);
        const double dtm = geology.SurfaceRL(along, across);
        double depth = 0;
        for (size_t k = 0; k < thick.size(); ++k) {
            const double mid = depth + thick[k] / 2;
            res[k] = geology.Resistivity(along, across, mid) * (1 + random.Symmetric(0.03));
            depth += thick[k];
        }
        const int station = static_cast<int>(east);
        if (o.flat) {
            char head[512];
            std::snprintf(head, sizeof head,
                          "%d,%d,%.1f,20240601,%.6f,%.6f,%.1f,%.1f,%.2f,%.2f,%.2f,%.1f,%.3f,%.3f,%d,"
                          "%.2f,%.2f,%.2f,%.2f,0",
                          lineNumber, 7, 1000.0 + i * 0.2, -27.0 + (stationNorth - FirstNorth) / 111000.0,
                          135.0 + along / 100000.0, east, stationNorth, dtm + SensorHeight, SensorHeight, dtm,
                          std::min(depth, 80.0 + 20 * std::sin(along / 700)), 0.8 + random.Uniform(), 0.1, 12,
                          random.Symmetric(2), random.Symmetric(2), -120.0, -45.0);
            row = head;
            for (double r : res) {
                char cell[32];
                std::snprintf(cell, sizeof cell, ",%.6g", 1.0 / r);
                row += cell;
            }
            cdi.Line("%s", row.c_str());
        } else {
            double top = dtm;
            char value[32] = "", previous[32] = "";
            for (size_t k = 0; k < thick.size(); ++k) {
                // A row repeating the one above it would be read as a duplicate and dropped.
                std::snprintf(value, sizeof value, "%.3f", res[k]);
                if (std::strcmp(value, previous) == 0)
                    std::snprintf(value, sizeof value, "%.3f", res[k] += 0.001);
                cdi.Line("%d,%d,%.1f,%.1f,%.2f,%s", lineNumber, station, east, stationNorth, top, value);
                std::memcpy(previous, value, sizeof value);
                top -= thick[k];
            }
        }
        char head[160];
        std::snprintf(head, sizeof head, "%d,%d,%.1f,%.1f,%.2f", lineNumber, station, east, stationNorth,
                      dtm);
        row = head;
        for (double t : times) {
            char cell[32];
            std::snprintf(cell, sizeof cell, ",%.5g",
                          DecayValue(res, thick, t) * (1 + random.Symmetric(0.02)));
            row += cell;
        }
        tem.Line("%s", row.c_str());
    }
    return cdi.Close() && tem.Close() && chn.Close();
}

bool WriteSettings(const Options &o)
{
    Output ini(std::filesystem::path(o.folder) / "Korvel.ini");
    if (!ini.Ok())
        return false;
    // The reading options the files were written for, in the settings file's sorted order.
    if (o.flat) {
        ini.Line("CDI.CondThickness=%g", o.thickness);
        ini.Line("CDI.DtmIDX=10");
        ini.Line("CDI.EastIDX=6");
        ini.Line("CDI.FirstIDX=%d", FlatFirstColumn);
        ini.Line("CDI.LastIDX=%d", FlatFirstColumn + o.layers);
        ini.Line("CDI.LineIDX=0");
        ini.Line("CDI.NorthIDX=7");
        ini.Line("CDI.SensorHeightIDX=9");
        ini.Line("CDI.StnIDX=6");
        ini.Line("CDI.Style=1");
        ini.Line("CDI.ThicknessStyle=0");
    } else {
        ini.Line("CDI.DataType=2");
        ini.Line("CDI.RLBottomOfLayer=0");
        ini.Line("CDI.Style=0");
    }
    if (o.invertColours)
        ini.Line("Res.Invert=1");
    if (o.logColours)
        ini.Line("Res.Log=1");
    if (o.exaggeration > 0)
        ini.Line("VerticalExaggeration=%g", o.exaggeration);
    return ini.Close();
}

} // namespace

int main(int argc, char **argv)
{
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: make_project <folder> [--lines N] [--stations S] [--layers L] "
                             "[--channels C] [--spacing M] [--layout 0|flat] [--thickness M] [--seed K] "
                             "[--exaggeration V] [--log] [--invert]\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(o.folder, ec);
    if (ec) {
        std::fprintf(stderr, "make_project: cannot make %s: %s\n", o.folder.c_str(), ec.message().c_str());
        return 1;
    }
    Random random(o.seed);
    Geology geology(random);
    double depth = 0;
    for (double t : Thicknesses(o))
        depth += t;
    geology.SetSize(o.stations * o.spacing, depth);
    for (int line = 0; line < o.lines; ++line)
        if (!WriteLine(o, line, geology, random))
            return 1;
    return WriteSettings(o) ? 0 : 1;
}
