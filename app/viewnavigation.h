#pragma once
// The arithmetic of moving the shared view window, the tool modes of the sections and the key
// choices of the main window, without any widget: the window gathers its controls' values, calls
// these and applies the result.

#include "app/sectionediting.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class AEMData;
class ModelSection;

// The four limits of the view window that every displayed section is drawn through.
struct ViewLimits {
    float FirstStation = 0;
    float LastStation = 0;
    float LowRL = 0;
    float HighRL = 0;

    static ViewLimits Of(const AEMData &data);
    void ApplyTo(AEMData &data) const;
};

// Zoom in for a tag of 0 or more (x1.25), out for a negative tag (x0.8).
double ZoomFactor(int tag);
// The station range about its centre: 0.6 of the width zooming in, 1.5 zooming out. RLs stay.
ViewLimits Zoomed(ViewLimits view, double factor);

// A mouse offset of 5 pixels or less either way is a shaky click, not a pan.
bool InPanDeadZone(int dx, int dy);
// The view moved so that the picture follows the mouse by (dx, dy) pixels of a width x height image.
ViewLimits Panned(ViewLimits view, int dx, int dy, int width, int height);
// The pan of a page: the image width less 100 pixels, towards lower stations for the left page.
int PageStep(int width, bool left);

// The data extents of the displayed lines that fit width, start and end of profile use.
struct ProfileExtents {
    int32_t MinStation = 0;
    int32_t MaxStation = 0;
    float MinRL = 0;
    float MaxRL = 0;
    bool Any = false;
    void Add(const ModelSection &section);
};
ViewLimits FitWidth(ViewLimits view, const ProfileExtents &extents);
// Start (end) of profile: the view begins (ends) 5 stations before (after) the data and keeps the
// number of stations across the image; stations map to pixels as the central section does.
ViewLimits StartOfProfile(ViewLimits view, const ProfileExtents &extents, const ModelSection &central);
ViewLimits EndOfProfile(ViewLimits view, const ProfileExtents &extents, const ModelSection &central);

// One inch in metres.
constexpr double MetresPerInch = 0.0254;
// The last station of a view at map scale 1:denominator across an image of the central section's
// width on a screen of that many pixels per inch.
int32_t MapScaleLastStation(const ModelSection &central, int denominator, double pixelsPerInch);
// A scale denominator as given by a menu item or typed: a whole number above 0, else none.
std::optional<int> ParseScaleDenominator(const std::string &text);
// A custom vertical exaggeration as typed: a number above 0, else none.
std::optional<float> ParseExaggeration(const std::string &text);

// The pixels per inch of the screen; tests and screens without a reported value set one.
double ScreenPixelsPerInch();
// 0 goes back to asking the screen.
void SetScreenPixelsPerInch(double value);

// The three tool buttons of the sections: at most one is down, and point mode is down whenever the
// other two are up. Each setter takes 0 (release), 1 (press) or 2 (toggle) for its own button.
struct ToolModes {
    bool Point = true;
    bool Pan = false;
    bool Rub = false;

    void SetPointMode(int mode);
    void SetPanMode(int mode);
    void SetRubberBandMode(int mode);
    // The state as the section editor knows it, and back.
    SectionTool Tool() const;
    void Show(SectionTool tool);
    // The cursor number of the section images: 5 pan, 23 up arrow for the rubber band, 22 cross.
    int CursorNumber() const;
};

// The Esc actions in the order they run, by their tick on the Esc list.
enum class EscAction { MapWindow, ProfileView, Navigation, DecayPlot, GridProfileView };
// What Esc does: with the plan map shown only that map is collected again (empty list); otherwise
// the ticked actions in their order.
std::vector<EscAction> EscActions(bool planMapShown, const std::array<bool, 5> &ticked);

// Key texts of the surface choices and of the "Interpolate on Layer" items, swapped by "Use
// Alternate Hot Keys": surfaces on F1-F5 and layers on Ctrl+1-5, or the other way round.
std::string SurfaceKeyText(int surface, bool alternate);
std::string LayerKeyText(int layer, bool alternate);
// "Surface A - F1" and so on.
std::string SurfaceRadioCaption(int surface, bool alternate);

// Printing the keyboard help: the page indexes printed for the print dialog's choice.
enum class PrintChoice { All, Pages, Selection };
struct PageIndexes {
    int first = 0;
    int last = -1;
};
PageIndexes PrintedPages(PrintChoice choice, int fromPage, int toPage, int activePage, int pageCount);
