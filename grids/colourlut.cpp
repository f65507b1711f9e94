/*
 * Turns data values into packed colours through a table of entries and a value range. The entries
 * come from a computed ramp or a colour-table file; SetRange then fixes which values meet the two
 * ends, and a lookup scales a value's place in the range to an entry number. Choosing a built-in
 * table discards the range, so SetRange has to follow it; until then ColourForValue gives 0.
 * FillColourBar samples that same lookup, so the bar shows the colours the data gets.
 */
#include "grids/colourlut.h"

#include "core/inlines.h"
#include "core/myutils_files.h"
#include "platform/interaction.h"
#include "tables/filegrid.h"
#include "tables/textcase.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kBarCount = 4095;

} // namespace

TColor MakeRGB(int red, int green, int blue)
{
    return static_cast<TColor>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}

COLOURS::COLOURS(int8_t type, bool inverted)
{
    SelectTable(type, inverted);
}

void COLOURS::SelectTable(int8_t type, bool inverted)
{
    switch (type) {
    // Types 1 and 3 are the reversed tables themselves, so the inverted flag changes nothing for
    // them.
    case 1: LoadPseudoInverted(); break;
    case 2: inverted ? LoadRainbowInverted() : LoadRainbow(); break;
    case 3: LoadRainbowInverted(); break;
    case 4: inverted ? LoadGreyInverted() : LoadGrey(); break;
    default: inverted ? LoadPseudoInverted() : LoadPseudo(); break;
    }
    // Min above Max with Valid 0 stands for no range. Range and Step keep their old numbers, which
    // is why ColourForValue tests Valid first.
    Min = 1e32f;
    Max = -1e32f;
    Valid = 0;
    SelectedIndex = -1;
}

// Blue over cyan and yellow to red in steps of 3. Entry 85 is (0, 255, 255), 169 is (252, 255, 4),
// 170 is exact yellow and 255 ends at (255, 1, 0).
void COLOURS::LoadPseudo()
{
    Entries.clear();
    Entries.reserve(256);
    for (int i = 0; i <= 85; ++i)
        Entries.push_back(MakeRGB(0, 3 * i, 255));
    for (int i = 86; i <= 169; ++i)
        Entries.push_back(MakeRGB(3 * (i - 85), 255, 256 - 3 * (i - 85)));
    Entries.push_back(MakeRGB(255, 255, 0));
    for (int i = 171; i <= 255; ++i)
        Entries.push_back(MakeRGB(255, 256 - 3 * (i - 170), 0));
}

void COLOURS::LoadPseudoInverted()
{
    LoadPseudo();
    std::reverse(Entries.begin(), Entries.end());
}

void COLOURS::LoadRainbow()
{
    Entries.clear();
    Entries.reserve(256);
    for (int i = 0; i <= 63; ++i)
        Entries.push_back(MakeRGB(0, i == 0 ? 0 : 4 * i - 1, 255));
    for (int i = 64; i <= 127; ++i)
        Entries.push_back(MakeRGB(0, 255, i == 127 ? 0 : 4 * (127 - i) - 1));
    // The red and green ramps of the two upper runs do not step evenly; these are their exact steps.
    int r = 3;
    // Red climbs from 3 to 251 in 63 steps: 57 of 4, five of 3 and one of 5.
    for (int i = 128; i <= 191; ++i) {
        if (i > 128)
            r += (i == 134 || i == 147 || i == 160 || i == 173 || i == 186) ? 3 : (i == 159 ? 5 : 4);
        Entries.push_back(MakeRGB(r, 255, 0));
    }
    int g = 255;
    // Green falls from 255 to exactly 0: 59 steps of 4, two of 5, one of 6 and one of 3.
    for (int i = 192; i <= 255; ++i) {
        if (i > 192)
            g -= (i == 203 || i == 245) ? 5 : (i == 224 ? 6 : (i == 255 ? 3 : 4));
        Entries.push_back(MakeRGB(255, g, 0));
    }
}

void COLOURS::LoadRainbowInverted()
{
    LoadRainbow();
    std::reverse(Entries.begin(), Entries.end());
}

void COLOURS::LoadGrey()
{
    Entries.clear();
    Entries.reserve(256);
    for (int i = 0; i <= 254; ++i)
        Entries.push_back(MakeRGB(i, i, i));
    Entries.push_back(MakeRGB(255, 255, 254));
}

void COLOURS::LoadGreyInverted()
{
    LoadGrey();
    std::reverse(Entries.begin(), Entries.end());
}

bool COLOURS::LoadTable(const std::string &name, bool inverted)
{
    const std::optional<std::string> file = name.empty() ? std::nullopt : ResolvePathCase(LocalPath(name));
    if (!file || !AnsiFileExists(*file)) {
        // The position in the name list serves as the type number, so its order has to match the
        // cases of SelectTable.
        for (size_t type = 0; type < ColourTableNames.size(); ++type)
            if (SameText(name, ColourTableNames[type])) {
                SelectTable(static_cast<int8_t>(type), inverted);
                return true;
            }
        return false;
    }
    const FileGrid table(*file);
    std::vector<TColor> entries;
    int largest = 0;
    for (int i = 0; i < table.RowCount; ++i) {
        const int row = inverted ? table.RowCount - 1 - i : i;
        // The first cell only marks a colour row; rows are taken in file order, not by that number.
        constexpr int none = -99999;
        if (table.GetCellInt(0, row, none) == none)
            continue;
        const int red = table.GetCellInt(1, row, none), green = table.GetCellInt(2, row, none),
                  blue = table.GetCellInt(3, row, none);
        if (red == none || green == none || blue == none)
            continue; // a row without three colour numbers is no colour row
        largest = std::max({largest, red, green, blue});
        entries.push_back(MakeRGB(red / 256, green / 256, blue / 256));
    }
    // Colour-table files hold 16-bit colours; a file of 8-bit colours (0-255) would come out black.
    if (entries.empty() || largest <= 255) {
        ShowError("The colour table \"" + name + "\" cannot be used: " +
                      (entries.empty()
                           ? std::string("it holds no rows of index, red, green and blue numbers.")
                           : std::string("its colours are 8-bit (0 to 255), and colour-table files "
                                         "hold 16-bit colours (0 to 65535).")),
                  "Colour Table");
        return false;
    }
    // Replaced after the checks, so a refused file leaves the old table. The file need not hold
    // 256 rows: GetColour repeats the last colour of a shorter table, and ColourForValue reaches
    // no entry past 255 of a longer one.
    Entries = std::move(entries);
    return true;
}

bool COLOURS::SetRange(float min, float max)
{
    Min = min;
    Max = max;
    // Subtracted as doubles, so two far-apart floats cannot overflow. A minimum above the maximum
    // is accepted: Range is then negative and still maps min to entry 0 and max to 255.
    Range = static_cast<double>(max) - static_cast<double>(min);
    Step = Range * 0.00390625;
    Valid = (Step != 0 && Range != 0) ? 1 : 0;
    return Valid == 1;
}

// With the range 0 to 100, value 50 falls at 127.5, hence entry 127, or 128 reversed. Values
// outside the range take the nearer end colour.
TColor COLOURS::ColourForValue(float value, bool reversed) const
{
    if (Valid != 1)
        return 0;
    int32_t i = EntryForValue(value);
    if (reversed)
        i = 255 - i;
    return GetColour(i);
}

int32_t COLOURS::IndexForValue(float value) const
{
    if (Valid != 1)
        return 0;
    const float d = value - Min;
    return TruncSaturated(d / Range * 255.0);
}

TColor COLOURS::EndColour(bool high, bool reversed) const
{
    if (Valid != 1)
        return 0;
    if (reversed)
        return GetColour(high ? 0 : 255);
    return GetColour(high ? 255 : 0);
}

TColor COLOURS::GetColour(int32_t index) const
{
    if (Entries.empty() || index < 0)
        return 0;
    if (static_cast<size_t>(index) >= Entries.size())
        return Entries.back();
    return Entries[static_cast<size_t>(index)];
}

// For the range 0 to 4096, bar k starts at value k and the last one at 4094. The bars are 100 long
// on an axis of 0 to 100, so they fill the width. Title and marker stay as they were.
void FillColourBar(BarChart &chart, const COLOURS &colours)
{
    const float lo = colours.GetMin();
    const float hi = colours.GetMax();
    chart.horizontal = true;
    chart.seriesColour = false;
    chart.bars.clear();
    chart.bars.reserve(kBarCount);
    const float width = (hi - lo) * (1.0f / 4096.0f);
    for (int k = 0; k < kBarCount; ++k) {
        const float v = static_cast<float>(k) * width + lo;
        chart.bars.push_back({100.0f, v, colours.ColourForValue(v, false)});
    }
    chart.right = {lo, hi, false};
    chart.bottom = {0, 100, false};
}

void COLOURS::DrawColourBar(BarChart &chart, float marker) const
{
    FillColourBar(chart, *this);
    chart.title = Name;
    if (marker != NullValue)
        chart.marker = ChartBar{100.0f, marker, 0};
}
