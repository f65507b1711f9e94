// Layered models made by other programs (../shared/realdata/aem): Geoscience Australia's inversion
// of an AusAEM line and a contractor's SkyTEM models, turned into ".cdi" files of one row per station
// and layer (line, station, East, North, RL of the layer top, resistivity), load with every station,
// every layer and the values of the source.

#include "core/myfile.h"
#include "core/myutils_convert.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "tests/model/sectionfixture.h"
#include "tests/support/scriptedinteraction.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>

namespace {

bool HaveRealData()
{
    return std::filesystem::is_directory(std::string(KORVEL_REALDATA) + "/aem");
}

// One station of a source file: its position and its layers' tops and resistivities.
struct SourceStation {
    std::string line;
    int32_t station = 0;
    double east = 0, north = 0;
    std::vector<double> tops, resistivities;
};

// Reads the whitespace-separated rows of an ASEG-GDF ".dat" file; rowFn turns the fields of a row
// into a station.
template <class RowFn> std::vector<SourceStation> ReadDat(const std::string &name, RowFn &&rowFn)
{
    std::vector<SourceStation> stations;
    MyFile file(std::string(KORVEL_REALDATA) + "/aem/" + name);
    EXPECT_TRUE(file.OpenRead()) << name;
    while (file.ReadLine(true))
        stations.push_back(rowFn(file));
    return stations;
}

// The stations as one ".cdi" file per line: title row, then one row per station and layer.
std::map<std::string, std::string> WriteCdi(const std::vector<SourceStation> &stations,
                                            const std::string &folder)
{
    std::map<std::string, std::string> files;
    std::map<std::string, std::FILE *> out;
    for (const SourceStation &s : stations) {
        std::FILE *&f = out[s.line];
        if (!f) {
            files[s.line] = folder + "/L" + s.line + ".cdi";
            f = std::fopen(files[s.line].c_str(), "wb");
            std::fputs("Line,Station,East,North,RL,Res\r\n", f);
        }
        for (size_t k = 0; k < s.tops.size(); ++k)
            std::fprintf(f, "%s,%d,%.2f,%.2f,%.3f,%.7g\r\n", s.line.c_str(), s.station, s.east, s.north,
                         s.tops[k], s.resistivities[k]);
    }
    for (auto &[line, f] : out)
        std::fclose(f);
    return files;
}

class RealSections : public SectionFiles {
protected:
    void SetUp() override
    {
        SectionFiles::SetUp();
        if (!HaveRealData())
            GTEST_SKIP() << "no real-data folder at " << KORVEL_REALDATA;
        Settings().Style = 0;
    }

    // Loads each line's file and compares it with its source stations.
    void LoadAndCompare(const std::vector<SourceStation> &source, const std::map<std::string, size_t> &counts,
                        bool reversed)
    {
        for (const auto &[line, file] : WriteCdi(source, Folder())) {
            SCOPED_TRACE(line);
            ScriptedInteraction ui;
            ModelSection section;
            section.FilePath = file;
            ASSERT_TRUE(section.LoadCDI(section.FilePath, Globals.CDISettings));
            EXPECT_TRUE(ui.Log().empty());
            EXPECT_EQ(section.LineName, line);
            EXPECT_EQ(section.Stations.size(), counts.at(line));
            EXPECT_EQ(section.LayerCount, 30);
            EXPECT_EQ(section.Reversed, reversed);
            std::vector<const SourceStation *> ofLine;
            for (const SourceStation &s : source)
                if (s.line == line)
                    ofLine.push_back(&s);
            if (reversed)
                std::reverse(ofLine.begin(), ofLine.end());
            ASSERT_EQ(ofLine.size(), section.Stations.size());
            for (size_t i = 0; i < ofLine.size(); ++i) {
                const SourceStation &want = *ofLine[i];
                const modelStation &got = section.Stations[i];
                EXPECT_EQ(got.Station, want.station) << i;
                EXPECT_NEAR(got.East, want.east, 0.5) << i; // float32 coordinates
                EXPECT_NEAR(got.North, want.north, 0.5) << i;
                EXPECT_NEAR(got.SurfaceRL, want.tops[0], 1e-3) << i;
                ASSERT_EQ(section.LayersOf(got).size(), 30u) << i;
                for (size_t k = 0; k < 30; ++k) {
                    EXPECT_NEAR(section.LayersOf(got)[k].TopRL, want.tops[k], 1e-3) << i << "/" << k;
                    EXPECT_NEAR(section.LayersOf(got)[k].Resistivity, want.resistivities[k],
                                want.resistivities[k] * 1e-6)
                        << i << "/" << k;
                    const double thickness = k + 1 < 30 ? want.tops[k] - want.tops[k + 1] : -999.9;
                    EXPECT_NEAR(section.LayersOf(got)[k].Thickness, thickness, 2e-3) << i << "/" << k;
                }
            }
        }
    }
};

} // namespace

TEST_F(RealSections, GeoscienceAustraliaInversion)
{
    // Columns (from 0): line 4, easting 6, northing 7, elevation 8, conductivity (S/m) 22 to 51,
    // thickness 52 to 81. Stations are numbered by metres along the line from its first station.
    double along = 0, lastEast = 0, lastNorth = 0;
    bool first = true;
    const auto source = ReadDat("AusAEM_02_NT&WA_AEM_Tranche1_GA_vsum_inversion.dat", [&](const MyFile &f) {
        SourceStation s;
        s.line = f.GetField(4);
        s.east = std::stod(f.GetField(6));
        s.north = std::stod(f.GetField(7));
        if (!first)
            along += std::hypot(s.east - lastEast, s.north - lastNorth);
        first = false;
        lastEast = s.east;
        lastNorth = s.north;
        s.station = static_cast<int32_t>(std::lround(along));
        double top = std::stod(f.GetField(8));
        for (int k = 0; k < 30; ++k) {
            s.tops.push_back(top);
            s.resistivities.push_back(1.0 / std::stod(f.GetField(22 + k)));
            top -= std::stod(f.GetField(52 + k));
        }
        return s;
    });
    ASSERT_EQ(source.size(), 100u);
    LoadAndCompare(source, {{"5100101", 100}}, false);
}

TEST_F(RealSections, ContractorModels)
{
    // Columns (from 0): LINE 4, Easting 5, NORTH 6, DTM 7, Elev (layer tops) 12 to 41, Con (mS/m) 42 to
    // 71. Stations are numbered by their northing; the lines run south, so the files list them downwards.
    const auto source = ReadDat("Mugrave_WB_MGA52.dat", [](const MyFile &f) {
        SourceStation s;
        s.line = f.GetField(4);
        s.east = std::stod(f.GetField(5));
        s.north = std::stod(f.GetField(6));
        s.station = static_cast<int32_t>(s.north);
        for (int k = 0; k < 30; ++k) {
            s.tops.push_back(std::stod(f.GetField(12 + k)));
            s.resistivities.push_back(1000.0 / std::stod(f.GetField(42 + k)));
        }
        return s;
    });
    ASSERT_EQ(source.size(), 38u);
    LoadAndCompare(source, {{"112601", 16}, {"912002", 22}}, true);
}

// Every number of the source files, as the files write it, reaches a section bit for bit as from_chars
// reads it; the general readers of floats and doubles read each the same way.
TEST_F(RealSections, EveryNumberOfTheSourcesReadsAsItsText)
{
    std::vector<std::string> numbers;
    for (const char *name :
         {"AusAEM_02_NT&WA_AEM_Tranche1_GA_vsum_inversion.dat", "Mugrave_WB_MGA52.dat",
          "bhmar-skytem_synthetic_5_layer.dat", "skytem_saline_clay.csv", "tempest_saline_clay.csv"}) {
        std::ifstream in(std::string(KORVEL_REALDATA) + "/aem/" + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (size_t p = text.find_first_not_of(" \t\r\n,"); p != std::string::npos;) {
            const size_t end = std::min(text.find_first_of(" \t\r\n,", p), text.size());
            const std::string token = text.substr(p, end - p);
            float f = 0;
            const auto [stop, error] = std::from_chars(token.data(), token.data() + token.size(), f);
            if (error == std::errc() && stop == token.data() + token.size())
                numbers.push_back(token);
            p = text.find_first_not_of(" \t\r\n,", end);
        }
    }
    ASSERT_GT(numbers.size(), 20000u);
    for (const std::string &text : numbers) {
        float f = 0, fromChars = 0;
        double d = 0, wide = 0;
        std::from_chars(text.data(), text.data() + text.size(), fromChars);
        std::from_chars(text.data(), text.data() + text.size(), wide);
        ASSERT_TRUE(TryParseFloat(text, f) && TryParseDouble(text, d)) << text;
        ASSERT_EQ(std::bit_cast<uint32_t>(f), std::bit_cast<uint32_t>(fromChars)) << text;
        ASSERT_EQ(std::bit_cast<uint64_t>(d), std::bit_cast<uint64_t>(wide)) << text;
    }

    // The numbers as the resistivities of 30-layer stations; every row a layer, repeats included.
    Settings().IncludeDuplicates = true;
    std::vector<std::string> rows = {"Line,Station,East,North,RL,Res"};
    for (size_t i = 0; i < numbers.size(); ++i)
        rows.push_back("1," + std::to_string(i / 30) + ",500000,7000000," +
                       std::to_string(1000 - int(i % 30)) + "," + numbers[i]);
    ModelSection section;
    section.FilePath = Folder() + "/numbers.cdi";
    {
        std::ofstream out(section.FilePath, std::ios::binary);
        for (const std::string &row : rows)
            out << row << "\r\n";
    }
    ScriptedInteraction ui;
    ASSERT_TRUE(section.LoadCDI(section.FilePath, Globals.CDISettings));
    ASSERT_EQ(section.Layers.size(), numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) {
        float want = 0;
        std::from_chars(numbers[i].data(), numbers[i].data() + numbers[i].size(), want);
        ASSERT_EQ(std::bit_cast<uint32_t>(section.Layers[i].Resistivity), std::bit_cast<uint32_t>(want))
            << numbers[i];
    }
}
