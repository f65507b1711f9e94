#pragma once
// MapInfo pens, brushes and symbols in OGR's style strings, read and written.

#include <string>
#include <string_view>

// What a read feature's style string says, with MapInfo's defaults for what it leaves out.
struct MitabStyle {
    int penWidth = 1;  // 1-7 pixels, or 11 and more: 10 + tenths of a point
    int penColour = 0; // 0xRRGGBB
    int penPattern = 2;
    int brushBackground = 0xFFFFFF;
    int symbolColour = 0;
    bool fontSymbol = false; // a symbol drawn from a font
    bool isText = false;     // a text object
};

MitabStyle ParseMitabStyle(std::string_view style);

// What a feature to be written carries.
struct MitabWrittenStyle {
    int featureClass = 0;
    std::string font;
    bool symbolSet = false;
    int symbol = 35, symbolSize = 12, symbolColour = 0;
    bool penSet = false;
    int penWidth = 1, penPattern = 2, penColour = 0;
};

// The style string GDAL's MapInfo driver reads; empty when the feature keeps GDAL's defaults.
std::string MitabStyleString(const MitabWrittenStyle &style);
