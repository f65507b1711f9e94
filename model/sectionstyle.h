#pragma once
// The display settings a section's picture depends on, gathered by the window and handed to the
// drawing, so that the drawing reads no process-wide state; and the reading options of a line's
// data file, handed to the readers the same way.

#include "core/constants.h"
#include "model/globalobject.h"

#include <array>
#include <cstdint>
#include <string>

struct SectionStyle {
    bool ShowLayers = false; // layer boxes end 2 pixels short of their lower boundary
    bool ShowFileName = false;
    bool ShowCoords = true;
    bool ShowLineDir = true;
    bool SectionBGTwoColours = true; // a gradient from the first background colour to the second
    TColor SectionBG1 = 0xC0F8C0;
    TColor SectionBG2 = 0xC0DCC0;
    bool RMSThresholdOn = false;
    float RMSThreshold = 0.0f;
    uint8_t RMSColour = 0; // the fade colour's index
    bool RMSColourFade = false;
    int16_t RMSFadeLuminance = 190;
    bool FadeLast = false;
    int16_t FadeLastLum = 190;
    bool SlowDrawing = false;
    std::string Component; // only stations of this component are drawn; empty: all
    Thematic ThematicColours;
    std::array<ColourBarRange, 3> ColourBars; // conductance, RMS error, time constant
    // The overlays drawn over the section.
    bool GridSurfaceOn = false;
    std::string GridSurfaceFile;
    TColor GridSurfaceColour = 0;
    int16_t GridDisplayOrder = 0; // 0: the current surface is drawn before the grid surface
    bool ShowSystemHeight = false;
    DH Drilling; // the drill holes drawn over the section
    // The surfaces' pen: a raster mode of canvas.h (0-15) and a width in pixels.
    int PenMode = 4;
    int PenWidth = 1;
    // The grid surface is sampled at the stations as value x factor + offset.
    float GridSurfaceFactor = 1.0f;
    float GridSurfaceOffset = 0.0f;
};

// What the drawing reads of the display settings.
SectionStyle SectionStyleFrom(const GlobalObject &settings);

struct SectionReadOptions {
    CDI Files;                                  // columns and layout of ".cdi" section files
    int SampleInterval = 1;                     // every n-th station of an inversion database
    const LineDirections *Directions = nullptr; // the line-direction table the bearings come from
    // The decays of the ".tem" file beside a line are read with its model; a command that uses the
    // model alone leaves them (a second file per line).
    bool Decays = true;
};

SectionReadOptions ReadOptionsFrom(const GlobalObject &settings);

// What interpolating and picking a surface read of the settings.
struct PickOptions {
    float ResBaseThreshold = 0.0f;      // the resistivity that tells a resistive base from a conductor
    bool SkipAboveRMSThreshold = false; // the RMS threshold is on and surfaces skip the stations above it
    float RMSThreshold = 0.0f;
};

PickOptions PickOptionsFrom(const GlobalObject &settings);
