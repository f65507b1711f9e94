// Writes a synthetic project folder: flight lines of stations with layered resistivity models (a
// resistive cover over a conductive weathered layer that deepens into a palaeochannel, over a
// resistive basement cut by a dipping conductor) as ".cdi" files,
// each with the measured decays of its stations in a ".tem" file and that file's channel times in a
// ".chn" file. The same seed writes the same bytes, so examples and benchmarks can be regenerated.
//
//   make_project <folder> [--lines N] [--stations S] [--layers L] [--channels C] [--spacing M]
//                         [--layout 0|flat] [--thickness M] [--seed K] [--exaggeration V] [--log] [--invert]
//                         [--interpret]
//
// examples/demo is written by the one command
//   make_project examples/demo --layout flat --layers 20 --thickness 10 --exaggeration 10 --log --invert
//                --interpret
//
// With --interpret every line also gets the interpretation a user would make with the program: the
// conductive top of the weathered layer and the resistive basement below it as surfaces, the dipping
// conductor and the palaeochannel as annotations, and the settings file the threshold that tells the
// weathered layer from the rest. A settings file already in the folder keeps the keys not written here
// (the demo's drill-hole settings).
//
// Layout 0: one row per station and layer with the titles Line, Station, East, North, RL (top of the
// layer), Res. The flat layout: one row per station with the column positions of the program's
// default reading options (line 0, station and East 6, North 7, sensor height 9, terrain 10, the
// conductivities from column 20) and layers of 5 m unless told otherwise. The settings file holds the
// reading options, and the vertical exaggeration and logarithmic colours when asked for.

#include "bench/project_interpretation.h"
#include "core/namevaluelist.h"
#include "model/globalobject.h"

#include <algorithm>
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
    bool interpret = false;
    uint32_t seed = 20240601;
};

constexpr double LineSeparation = 200; // metres between lines
constexpr double FirstEast = 500000;
constexpr double FirstNorth = 7000000;
constexpr int FlatFirstColumn = 20; // the default first conductivity column
constexpr double SensorHeight = 35; // metres above the ground
// log10 ohm-metres: the weathered layer lies below it everywhere (0.4 to 1.04), the cover, the
// basement and the dipping conductor (1.3 at its strongest) above.
constexpr float ConductorThreshold = 1.2f;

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
        const double trough = (along - ChannelAlong(across)) / ChannelHalfWidth();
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
        const double dip = ConductorDip();
        const double sheetDepth = (along - SubcropAlong(across)) * std::tan(dip);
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
    double ModelDepth() const { return modelDepth_; }
    // Where the palaeochannel is deepest, and its width, along a line.
    double ChannelAlong(double across) const { return 0.62 * lineLength_ - 0.25 * across; }
    double ChannelHalfWidth() const { return 0.07 * lineLength_; }
    // Where the dipping conductor would reach the surface along a line, and its dip (radians).
    double SubcropAlong(double across) const { return 0.25 * lineLength_ + 0.3 * across; }
    double ConductorDip() const { return std::atan(0.7 * modelDepth_ / (0.15 * lineLength_)); }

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
        else if (arg == "--interpret")
            o.interpret = true;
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

std::string LineFileBase(int lineIndex)
{
    return "L" + std::to_string(1000 + 10 * lineIndex);
}

bool WriteLine(const Options &o, int lineIndex, Geology &geology, Random &random)
{
    const int lineNumber = 1000 + 10 * lineIndex;
    const std::string base = LineFileBase(lineIndex);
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

// The reading options the files are written for: the program's defaults but for the layer
// thickness and count, or the layered layout's options.
CDI ReadingOptions(const Options &o)
{
    CDI c;
    if (o.flat) {
        c.CondThickness = static_cast<int16_t>(o.thickness);
        c.LastIDX = static_cast<int16_t>(FlatFirstColumn + o.layers);
    } else {
        c.Style = 0;
    }
    return c;
}

// A settings file already there keeps the keys not set here.
bool WriteSettings(const Options &o)
{
    const std::string path = (std::filesystem::path(o.folder) / "Korvel.ini").string();
    NameValueList ini;
    std::string error;
    if (std::filesystem::exists(path) && !ini.LoadFromFile(path, &error)) {
        std::fprintf(stderr, "make_project: %s\n", error.c_str());
        return false;
    }
    const CDI c = ReadingOptions(o);
    const auto set = [&ini](const char *key, auto value) {
        ini.SetValue(key, std::to_string(static_cast<int>(value)));
    };
    set("CDI.Style", c.Style);
    if (o.flat) {
        set("CDI.CondThickness", c.CondThickness);
        set("CDI.DtmIDX", c.DtmIDX);
        set("CDI.EastIDX", c.EastIDX);
        set("CDI.FirstIDX", c.FirstIDX);
        set("CDI.LastIDX", c.LastIDX);
        set("CDI.LineIDX", c.LineIDX);
        set("CDI.NorthIDX", c.NorthIDX);
        set("CDI.SensorHeightIDX", c.SensorHeightIDX);
        set("CDI.StnIDX", c.StnIDX);
        set("CDI.ThicknessStyle", c.ThicknessStyle);
    } else {
        set("CDI.DataType", c.DataType);
        set("CDI.RLBottomOfLayer", c.RLBottomOfLayer);
    }
    if (o.invertColours)
        set("Res.Invert", 1);
    if (o.logColours)
        set("Res.Log", 1);
    char text[32];
    if (o.exaggeration > 0) {
        std::snprintf(text, sizeof text, "%g", o.exaggeration);
        ini.SetValue("VerticalExaggeration", text);
    }
    if (o.interpret) {
        std::snprintf(text, sizeof text, "%.4f", static_cast<double>(ConductorThreshold));
        ini.SetValue("ResBase.Threshold", text);
        set("Interp.Layer.B.On", 1); // the basement beside the current surface
    }
    ini.Sort();
    if (!ini.SaveToFile(path, &error)) {
        std::fprintf(stderr, "make_project: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Where an interpreter marks the dipping conductor and the palaeochannel on a line: inside the
// weathered layer's depth, at the nearest station.
std::vector<AnnotationMark> Marks(const Options &o, const Geology &geology, int lineIndex)
{
    const double across = LineSeparation * lineIndex;
    const double depth = 0.35 * geology.ModelDepth();
    const auto mark = [&](double along, uint8_t type, const char *comment, int32_t colour) {
        along = std::clamp(std::round(along / o.spacing), 0.0, o.stations - 1.0) * o.spacing;
        AnnotationMark m;
        m.Type = type;
        m.Station = static_cast<int32_t>(FirstEast + along);
        m.RL = static_cast<int32_t>(std::lround(geology.SurfaceRL(along, across) - depth));
        m.Index = 1;
        m.Colour = colour;
        m.Comment = comment;
        return m;
    };
    const auto extent = [](double metres) { return static_cast<int16_t>(std::clamp(metres, 1.0, 32000.0)); };
    const double dip = geology.ConductorDip();
    AnnotationMark conductor =
        mark(geology.SubcropAlong(across) + depth / std::tan(dip), 1, "Dipping conductor", 0x000000);
    conductor.Dip = static_cast<int16_t>(std::lround(dip * 180 / 3.14159265358979));
    conductor.DipExtent = extent(0.25 * geology.ModelDepth()); // fades out below
    AnnotationMark channel = mark(geology.ChannelAlong(across), 2, "Palaeochannel", 0xFFFFFF);
    channel.Width = extent(2 * geology.ChannelHalfWidth());
    channel.DipExtent = extent(0.4 * geology.ModelDepth());
    return {conductor, channel};
}

} // namespace

int main(int argc, char **argv)
{
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: make_project <folder> [--lines N] [--stations S] [--layers L] "
                             "[--channels C] [--spacing M] [--layout 0|flat] [--thickness M] [--seed K] "
                             "[--exaggeration V] [--log] [--invert] [--interpret]\n");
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
    if (!WriteSettings(o))
        return 1;
    if (!o.interpret)
        return 0;
    std::vector<LineInterpretation> lines;
    for (int line = 0; line < o.lines; ++line)
        lines.push_back({LineFileBase(line) + ".cdi", Marks(o, geology, line)});
    SectionReadOptions read;
    read.Files = ReadingOptions(o);
    read.Decays = false;
    std::string error;
    if (!WriteInterpretation(o.folder, lines, read, ConductorThreshold, error)) {
        std::fprintf(stderr, "make_project: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
