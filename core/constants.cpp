#include "core/constants.h"

#include "core/myutils_colour.h"

// Computed at compile time, so no unit's start-up can see them unset.
constinit const std::array<TColor, 6> HighlightColours = {
    ColourWithLuminance(0x00FF00, 190), ColourWithLuminance(0xFFFF00, 190),
    ColourWithLuminance(0x00FFFF, 190), ColourWithLuminance(0xFF00FF, 190),
    ColourWithLuminance(0x808080, 90),  ColourWithLuminance(0x008080, 90)};
