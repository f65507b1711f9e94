#pragma once
// Colour look-up tables: a table of colours and a value range turn a data value into a display colour.
// Five built-in tables of 256 entries, or the rows of a colour-table file (".lut").

#include "core/inlines.h"
#include "grids/barchart.h"

#include <cstdint>
#include <string>
#include <vector>

// Packs the low 8 bits of each argument as red | green << 8 | blue << 16.
TColor MakeRGB(int red, int green, int blue);

class COLOURS {
public:
    explicit COLOURS(int8_t type = 0, bool inverted = false);
    COLOURS(const COLOURS &other) = default;
    COLOURS &operator=(const COLOURS &other) = default;

    // Fills the table with a built-in table (type 0-4, anything else gives type 0) and resets the range.
    void SelectTable(int8_t type, bool inverted);
    // Reads the colour-table file of that name ("index red green blue" rows of 16-bit colours, the last
    // row first when inverted), or, when no such file exists, selects the built-in table of that name
    // (case ignored). A file leaves the range as it was. Returns false and keeps the table when the name
    // is neither, or when the file holds no 16-bit colour rows (the reason is shown).
    bool LoadTable(const std::string &name, bool inverted);
    // Returns the new Valid: false when min equals max.
    bool SetRange(float min, float max);
    TColor ColourForValue(float value, bool reversed) const;
    // The entry ColourForValue takes (not reversed), 0 to 255; only while Valid.
    int32_t EntryForValue(float value) const
    {
        const float d = value - Min;
        float t = static_cast<float>(d / Range * 255.0);
        t = t < 0 ? 0 : t;
        t = t > 255 ? 255 : t;
        return TruncSaturated(t);
    }
    // Not clamped: values outside the range give indices below 0 or above 255.
    int32_t IndexForValue(float value) const;
    TColor EndColour(bool high, bool reversed) const;
    TColor GetColour(int32_t index) const;
    float GetMin() const { return Min; }
    float GetMax() const { return Max; }

    // The table as a vertical bar of 4095 horizontal bars over the range; marker NullValue draws none
    // and leaves an earlier marker as it was.
    void DrawColourBar(BarChart &chart, float marker) const;

    void LoadPseudo();
    void LoadPseudoInverted();
    void LoadRainbow();
    void LoadRainbowInverted();
    void LoadGrey();
    void LoadGreyInverted();

    std::vector<TColor> Entries;
    std::string Name;
    int32_t SelectedIndex = -1;
    float Min = 1e32f;
    float Max = -1e32f;
    uint8_t Valid = 0;
    double Step = 0;
    double Range = 0;
};

// A colour bar of the colours' range into the chart (shared by the colour bar and the histogram tools).
void FillColourBar(BarChart &chart, const COLOURS &colours);
