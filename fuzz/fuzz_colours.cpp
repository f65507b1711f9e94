// The colour-table file reader (".lut"), read both ways round, then every entry asked for over a range
// taken from the input, and the colour bar drawn.
#include "fuzz/fuzzsupport.h"
#include "grids/colourlut.h"

#include <cstring>
#include <limits>

// The first eight bytes of the input become the two range ends and the rest the table file, so the
// range and the file text vary independently. A table that does not load in one direction is
// skipped and the other is still tried. No result is compared.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    float range[2] = {1.0f, 100.0f};
    // An input under 8 bytes keeps the range 1 to 100 and goes whole into the file. Otherwise any
    // bit pattern gets through, NaN or reversed ends included.
    if (size >= sizeof range) {
        std::memcpy(range, data, sizeof range);
        data += sizeof range;
        size -= sizeof range;
    }
    const std::string path =
        fuzz::Write("table.lut", std::string_view(reinterpret_cast<const char *>(data), size));
    for (const bool inverted : {false, true}) {
        COLOURS colours;
        if (!colours.LoadTable(path, inverted))
            continue;
        colours.SetRange(range[0], range[1]);
        const float values[] = {range[0],
                                range[1],
                                (range[0] + range[1]) / 2,
                                -1e32f,
                                1e32f,
                                std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity()};
        for (const float value : values) {
            (void)colours.ColourForValue(value, false);
            (void)colours.ColourForValue(value, true);
            (void)colours.IndexForValue(value);
            // EntryForValue is asked only while Valid is set; the lookups above run either way.
            if (colours.Valid)
                (void)colours.EntryForValue(value);
        }
        for (int32_t index = -2; index < 260; ++index)
            (void)colours.GetColour(index);
        (void)colours.EndColour(true, false);
        (void)colours.EndColour(false, true);
        BarChart chart;
        colours.DrawColourBar(chart, range[0]);
        FillColourBar(chart, colours);
    }
    return 0;
}
