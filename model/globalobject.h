#pragma once
// The display settings shared by the data model, the main window and the all-lines tools: one
// interpretation-layer record and one GlobalObject, both static for the whole run.

#include "core/constants.h"
#include "model/linedirections.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class NameValueList;
class GridDataDB;

// On/off flags of the five surfaces, the current surface and the surface colours.
class InterpLayers {
public:
    InterpLayers();
    // Puts the six default surface colours back.
    void ResetColours();
    // Surface s (0 to 4) is drawn beside the current one when its flag is exactly 1.
    bool IsOn(int surface) const { return surface >= 0 && surface < 5 && On[surface] == 1; }

    std::array<uint8_t, 6> On{};     // the sixth byte belongs to no surface
    int16_t Current = 0;             // 0 to 4
    std::array<TColor, 6> Colours{}; // the sixth is the colour of surfaces that are not current
};

// Value=colour stops of the thematic colouring.
class Thematic {
public:
    Thematic();
    // The colour of a value: the stop whose range holds it; 0 when no stop applies.
    unsigned ColourOf(float value) const;

    std::vector<std::string> Stops; // "value=colour", colour a decimal 0x00BBGGRR number
};

// Reading options of conductivity-depth-image and layered CSV section files.
class CDI {
public:
    int Style = 1;
    int MaxDepth = 0;
    int StnSkip = 1;
    int LayerIncrement = 1;
    std::string NullCond = "0.0001";
    int16_t LineIDX = 0;
    int16_t StnIDX = 6;
    int16_t EastIDX = 6;
    int16_t NorthIDX = 7;
    int16_t DtmIDX = 10;
    int16_t FirstIDX = 20;
    int16_t LastIDX = 40;
    int16_t CondThickness = 5;
    float ThicknessMultiplier = 1.1f;
    int16_t ThicknessStyle = 0;
    int16_t ThicknessColOffset = -1;
    int16_t SensorHeightIDX = 9;
    int16_t ErrorIDX = 0;
    bool LogCond = false;
    bool RLBottomOfLayer = false;
    int16_t DataLabelIDX = -1;
    int16_t DataType = 2;
    bool IncludeDuplicates = false;
};

// Drill-hole display options, with their own name=value reader and writer.
class DH {
public:
    // Both do nothing without a list. Reading gives the lines of the values it refused.
    void WriteSettings(NameValueList *list) const;
    std::vector<std::string> ReadSettings(const NameValueList *list);

    int16_t SearchRadius = 200;
    std::string CollarFile;
    std::string LogsFolder;
    bool ShowHoleIDs = true;
    float NullValue = -999.25f;
    bool EWLineDirection = true;
    int16_t LogNoToPlot = 1;
    bool IndivStats = false;
    bool ShowHoles = true;
    bool ManualRange = false;
    float MinVal = 0.0f;
    float MaxVal = 1.0f;
    bool Invert = true;
    bool ShowDistOffLine = false;
    bool ShowLogs = true;
    int16_t HoleIDAngle = 90;
    bool Log10 = true;
    // The drawn log's name, its detail, minimum and maximum, shown in the drilling label.
    std::array<std::string, 4> LogLabels;
    int16_t DisplayOption = 2;
    int16_t GraphWidth = 100;
    // A whole colour number (0x00BBGGRR); settings written as a 16-bit number read as they were.
    int32_t GraphColour = -1;
};

class PanelControls;

// One panel of the multi-profile review window.
class Profile {
public:
    // The panel's keys "Profiles.<panel>.<field>" in a name=value list; ShowModel is not kept.
    void WriteSettings(NameValueList &list, int panel) const;
    // A missing or non-numeric value keeps the field; an empty text keeps a text field. A number out
    // of its field's range takes the default; the lines of those refused come back.
    std::vector<std::string> ReadSettings(const NameValueList &list, int panel);
    // The record into the page's controls bound to its keys, and back: channel numbers that are not
    // numbers read as 1, the other counts as 0; a component group without a selection selects its
    // first item.
    void ToControls(PanelControls &page) const;
    void FromControls(PanelControls &page);
    // FirstChannel - 1, at least 0.
    int FirstChannelIndex() const;
    // The lesser of n and LastChannel - 1.
    int LastChannelIndex(int n) const;

    std::string Components = " ";
    bool Visible = true;
    bool LinkStationRange = true;
    int16_t FirstChannel = 1;
    int16_t LastChannel = 50;
    int16_t ProfileStyle = 0;
    bool AutoScale = true;
    std::string LinearLimit = "1";
    std::string MinY = "0.001";
    std::string MaxY = "10000";
    bool Colour = true;
    bool Titles = true;
    bool Legend = false;
    bool Thick = false;
    bool ShowModel = false;
    int16_t MultiStationWidth = 0;
    int16_t HighlightInterval = 0;
    bool Tau = false;
};

// One grid of a grid-sample panel.
class GridDisplay {
public:
    int32_t axis = 0; // 0 not drawn, 1 left axis, 2 right axis
    std::string title;
    std::string text2;
    std::string file;
    std::shared_ptr<GridDataDB> grid; // the grid read for the panel
};

// One panel of the grid-sample window.
class GridProfile {
public:
    // The panel's keys "GridProfiles.<panel>.<field>" and, per grid g, "GridProfiles.<panel>.Grid.<g>."
    // followed by axis, file and title.
    void WriteSettings(NameValueList &list, int panel) const;
    // As Profile::ReadSettings, except that each grid's axis, file and title are always replaced
    // (axis 0 and empty texts when missing).
    void ReadSettings(const NameValueList &list, int panel);
    // The record into the page's controls and back; the grids' axes and files under "Grid1Axis" and
    // "Grid1File" to "Grid3Axis" and "Grid3File". Visible is shown but never read back: the window's
    // panel list sets it.
    void ToControls(PanelControls &page) const;
    void FromControls(PanelControls &page);

    std::array<GridDisplay, 3> Grids;
    bool LinkStationRange = false;
    bool AutoScale = true;
    std::string MinY = "0.001";
    std::string MaxY = "10000";
    bool Colour = true;
    bool Titles = true;
    bool Legend = false;
    bool Thick = false;
    bool Visible = false;
};

// One of the value bars drawn above a section (conductance, RMS error, time constant).
struct ColourBarRange {
    bool On = false;
    float Min = 1e32f;  // the value drawn blue
    float Max = -1e32f; // the value drawn red
    // Set once a range was given through "Set Range..."; kept for the run.
    bool RangeSet = false;
};

class GlobalObject {
public:
    bool ShowFileName = false;
    bool ShowLineDir = true;
    bool ShowCoords = true;
    bool ShowSystemHeight = false;
    Thematic ThematicColours;
    CDI CDISettings;
    DH DHSettings;
    int PenMode = 4;
    int PenWidth = 1;
    bool ShowLayers = false;
    bool GridSurfaceOn = false;
    std::string GridSurfaceFile;
    TColor GridSurfaceColour = 0;
    float GridSurfaceFactor = 1.0f;
    float GridSurfaceOffset = 0.0f;
    int16_t GridDisplayOrder = 0; // 0: the current surface is drawn before the grid surface
    float ResBaseThreshold = 0.0f;
    float DecayFraction = 0.63f;
    int TauChannelChoice = 0;
    bool RMSThresholdOn = false;
    float RMSThreshold = 0.0f;
    float RMSThresholdMax = 0.0f;
    uint8_t RMSColour = 0;
    bool RMSAutoInterpSkip = false;
    bool RMSColourFade = false;
    int16_t RMSFadeLuminance = 190;
    std::string Component;
    bool SectionBGTwoColours = true;
    TColor SectionBG1 = 0xC0F8C0;
    TColor SectionBG2 = 0xC0DCC0;
    int16_t CurrentSlot = 0; // the section slot every operation on a line uses
    std::array<Profile, 4> Profiles;
    std::array<GridProfile, 4> GridProfiles;
    LineDirections Directions; // the line-direction table, none loaded at start
    int16_t DBSampleInterval = 1;
    std::array<ColourBarRange, 3> ColourBars; // conductance, RMS error, time constant
    bool FadeLast = false;
    int16_t FadeLastLum = 190;
    // Show the section after each station while it is drawn.
    bool SlowDrawing = false;
};

// A whole-number setting within [bottom, top], the range its question or control takes. A number out of
// it is refused: nothing comes back, and refused gets a line naming the key, its range and fallback, the
// value to use in its place. A text that is no whole number gives nothing and no line; the callers keep
// their own rule for it.
std::optional<int> WholeSetting(std::string_view key, std::string_view text, int fallback,
                                std::vector<std::string> &refused, int bottom, int top);
// A whole-number setting kept in 16 bits, within [bottom, top] where its question takes less than 16
// bits hold. A number out of that range is refused rather than cut to 16 bits (65542 would read as 6) or
// drawn as another: nothing comes back, and refused gets a line naming the key, its range and fallback,
// the value to use in its place. A text that is no whole number gives nothing and no line; the callers
// keep their own rule for it.
std::optional<int16_t> ShortSetting(std::string_view key, std::string_view text, int16_t fallback,
                                    std::vector<std::string> &refused,
                                    int bottom = std::numeric_limits<int16_t>::min(),
                                    int top = std::numeric_limits<int16_t>::max());
// ShortSetting into a field: a whole number in range goes there, one out of range puts fallback there
// (and its line in refused), and any other text leaves the field as it is.
void ReadShortSetting(std::string_view key, std::string_view text, int16_t &field, int16_t fallback,
                      std::vector<std::string> &refused, int bottom = std::numeric_limits<int16_t>::min(),
                      int top = std::numeric_limits<int16_t>::max());

// True when any of the three value bars is switched on.
bool ColourBarsEnabled(const std::array<ColourBarRange, 3> &ranges);

// The one interpretation-layer record and the one set of display settings (built in this order).
extern InterpLayers InterpLayer;
extern GlobalObject Globals;

// Puts both records back to their defaults (a new project, or a test).
void ResetDisplaySettings();
