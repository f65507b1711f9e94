// The numbers of a section file and its ".tem" reach the section bit for bit as from_chars reads their
// texts: numbers in every shape files write, in plain cells, cells with blanks around them and quoted
// cells, so that the readers' quick paths can never round a value differently.

#include "model/emprofile.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "tests/model/sectionfixture.h"
#include "tests/support/scriptedinteraction.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Values are floats; coordinates are doubles.
template <class T = float> T FromChars(const std::string &text)
{
    T value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
    return value;
}

// The cell as a row writes it: plain, with blanks around it, or quoted.
std::string Cell(const std::string &text, int shape)
{
    switch (shape % 3) {
    case 1: return " " + text + "\t";
    case 2: return "\"" + text + "\"";
    default: return text;
    }
}

const std::vector<std::string> OddNumbers = {
    "1e-3",
    "-99999",
    "1.",
    ".5",
    "-.5",
    "1E+05",
    "2.5e-7",
    "163.464",
    "16777217",
    "16777219",
    "0.1",
    "3.4028235e38",
    "1.17549435e-38",
    "7e22",
    "8.5e+37",
    "-0",
    "00012.50",
    "1234567890123456789012",
    "0.0000000000000000000001234",
    "854.94",
    "1.3561e+06",
    "9007199254740993",
    "5e-1",
    "1.0000000596046448",
    "-7000000.2",
};

class SectionValues : public SectionFiles {
protected:
    void SetUp() override
    {
        SectionFiles::SetUp();
        Settings().Style = 0;
        Settings().IncludeDuplicates = true; // every row a layer, even a repeated value
    }
};

} // namespace

TEST_F(SectionValues, LayersAndDecaysTakeTheValuesOfTheirTexts)
{
    // Four stations of the odd numbers as resistivities, their RLs odd numbers too; each row's cells in
    // another shape.
    std::vector<std::string> cdi = {"Line,Station,East,North,RL,Res,Note"};
    std::vector<std::string> rls, resistivities;
    const std::vector<std::string> stations = {"100", "110.0", "1.2e2", "\"130\""};
    const std::vector<std::string> easts = {"500000.0", "5.0001e5", " 500020.5 ", "\"500030\""};
    for (size_t s = 0; s < stations.size(); ++s) {
        for (size_t k = 0; k < OddNumbers.size(); ++k) {
            const size_t i = s * OddNumbers.size() + k;
            const std::string rl = std::to_string(400 - int(k) * 7) + (k % 2 ? ".25" : "");
            rls.push_back(rl);
            resistivities.push_back(OddNumbers[(k + s) % OddNumbers.size()]);
            // The last row names the line in quotes with a doubled quote, a cell decoded from the row.
            const bool last = s + 1 == stations.size() && k + 1 == OddNumbers.size();
            cdi.push_back((last ? "\"L\"\"1000\"," : "1000,") + stations[s] + "," + easts[s] + ",7000000.2," +
                          Cell(rl, int(i) + 1) + "," + Cell(resistivities.back(), int(i)) +
                          (i % 3 == 2 ? ",\"say \"\"a\"\"\"" : ",x"));
        }
    }
    Write("L1000.cdi", cdi);

    // The ".tem" beside it: the odd numbers as channel values, a row per station.
    Write("L1000.chn", {"Time,Width", "0.1,0.01", "0.2,0.02", "0.3,0.03", "0.4,0.04", "0.5,0.05"});
    std::vector<std::string> tem = {"ChannelFile:L1000.chn",
                                    "LINE,STATION,EAST,NORTH,DTM,CH01,CH02,CH03,CH04,CH05"};
    for (size_t s = 0; s < 4; ++s) {
        std::string row = "1000," + std::to_string(100 + 10 * s) + ",500000,7000000,300";
        for (size_t c = 0; c < 5; ++c)
            row += "," + Cell(OddNumbers[(s * 5 + c) % OddNumbers.size()], int(s + c));
        tem.push_back(row);
    }
    Write("L1000.tem", tem);

    ScriptedInteraction ui;
    ModelSection section;
    section.FilePath = Path("L1000.cdi");
    ASSERT_TRUE(section.LoadCDI(section.FilePath, Globals.CDISettings));
    EXPECT_TRUE(ui.Log().empty());
    EXPECT_EQ(section.LineName, "L\"1000");
    ASSERT_EQ(StationNumbers(section), (std::vector<int32_t>{100, 110, 120, 130}));
    const std::vector<double> eastValues = {500000.0, FromChars<double>("5.0001e5"), 500020.5, 500030.0};
    for (size_t s = 0; s < section.Stations.size(); ++s) {
        const modelStation &station = section.Stations[s];
        EXPECT_EQ(std::bit_cast<uint64_t>(station.East), std::bit_cast<uint64_t>(eastValues[s])) << s;
        EXPECT_EQ(std::bit_cast<uint64_t>(station.North),
                  std::bit_cast<uint64_t>(FromChars<double>("7000000.2")));
        const auto layers = section.LayersOf(station);
        ASSERT_EQ(layers.size(), OddNumbers.size()) << s;
        for (size_t k = 0; k < layers.size(); ++k) {
            const size_t i = s * OddNumbers.size() + k;
            EXPECT_EQ(std::bit_cast<uint32_t>(layers[k].TopRL), std::bit_cast<uint32_t>(FromChars(rls[i])))
                << rls[i];
            EXPECT_EQ(std::bit_cast<uint32_t>(layers[k].Resistivity),
                      std::bit_cast<uint32_t>(FromChars(resistivities[i])))
                << resistivities[i];
        }
    }

    const eMProfile &profile = *section.EMProfile;
    ASSERT_EQ(profile.Decays.size(), 4u);
    for (size_t s = 0; s < 4; ++s) {
        ASSERT_EQ(profile.Decays[s].Samples.size(), 5u);
        for (size_t c = 0; c < 5; ++c) {
            const std::string &text = OddNumbers[(s * 5 + c) % OddNumbers.size()];
            EXPECT_EQ(std::bit_cast<uint32_t>(profile.Decays[s].Samples[c].observed),
                      std::bit_cast<uint32_t>(FromChars(text)))
                << text;
        }
    }
}
