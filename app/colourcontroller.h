#pragma once
// The colouring of the sections as the window shows it: the range panel and the colouring switches,
// the colour legend over the sections, the scale bars, the value bars, the histograms, the Colouring
// page with its grid surface and the error threshold controls of the status bar.

#include "app/sectionhost.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class AEMData;
class ColourRangePanel;
class ColouringPage;
class ImageBox;
class LineToolBar;
class MainSettings;
class NameValueList;
class QAction;
class QMenu;
class QTabWidget;
class QWidget;
class StatusBarPanels;

// The main window's controls the colouring works with.
struct ColourControls {
    // Keeps the keys of the items in hidden menus; the parent of the range dialogs.
    QWidget *window = nullptr;
    // The View menu takes the Colour menu.
    QMenu *viewMenu = nullptr;
    QAction *setResRanges = nullptr;
    QAction *allSectionHistograms = nullptr;
    ColourRangePanel *rangePanel = nullptr;
    ImageBox *legend = nullptr;
    ImageBox *xScale = nullptr;
    ImageBox *yScale = nullptr;
    QWidget *xScalePanel = nullptr;
    QWidget *yScalePanel = nullptr;
    ColouringPage *page = nullptr;
    LineToolBar *toolBar = nullptr;
    StatusBarPanels *statusPanels = nullptr;
    // The middle button over the legend goes to the Colouring page among the tools and back.
    QTabWidget *pages = nullptr;
    QTabWidget *toolPages = nullptr;
    QWidget *toolsPage = nullptr;
    QWidget *linePage = nullptr;
};

struct ColourHostState {
    // The lines' data, made after the controller: none while the window is being built.
    const std::unique_ptr<AEMData> &data;
    // The ribbon width the drawing uses, set through the window.
    const int16_t &ribbonWidth;
    std::function<void(int)> setRibbonWidth;
    // An option as it is now (the tick of its control, else the stored value).
    std::function<bool(const std::string &)> optionFlag;
};

class ColourController : public QObject {
    Q_OBJECT
public:
    ColourController(SectionHost &host, const ColourControls &controls, const ColourHostState &state,
                     QObject *parent);

    void LogResistivity1Click();
    void InvertColour1Click();
    void HistogramEqualise1Click();
    void ThematicColour1Click();
    void ColourByLayer1Click();
    void ShowLayers1Click();
    void ShowScaleBars1Click();
    // "Increase" (Tag 1) or "Decrease" (Tag -1) of the ribbon width.
    void RibbonWidth1Click(QAction *item);
    // The ribbon width in its menu's caption.
    void ShowRibbonWidth(int width);
    void ButtonResetResRangeClick();
    void ButtonHideShowHistogramClick();
    void MinResEditKeyDown();
    // The colour legend over the sections, and the histogram of the range panel while it shows.
    void DrawLegends();
    void DrawScaleBars();
    void MenuConductanceBarEnabledClick();
    void MenuRMSBarEnabledClick();
    void MenuTauBarEnabledClick();
    void MenuCTBarSetRangeClick();
    void MenuTAUBarSetRangeClick();
    void MenuUpdateConductanceBarClick();
    void LabelSBCTDblClick();
    void LabelSBCTMouseUp(Qt::MouseButton button);
    void LabelRMSSBClick();
    // The middle button over the legend or the threshold label: the Colouring page, or back to the line.
    void ImageColorBarMouseUp(Qt::MouseButton button);
    void ShowRMSThreshold(bool on);
    void HideaboveRMSerror1Click();
    void LabelRMSErrorThresholdDblClick();
    void TrackBarRMSThresholdChange();
    void EditRMSThresholdValueChange();
    void ShowKeptRMSThreshold();
    // The colouring controls from the display settings read at start-up.
    void ShowColourSettings();
    // The error threshold's edit and track bar from the settings, without their change handlers.
    void FromSettings(const MainSettings &s);
    // The colour range of the sections: one typed range for all lines when locked, else each
    // redraw spreads the central line's range.
    void ApplyResRanges();
    void ApplyTypedResRange();
    void ApplyCentralResRange();
    // A button of the range panel, by its Tag: "OK" 0, "Cancel" 1, "Apply" 2.
    void ResRangeButtonClicked(int tag);
    void SetResRanges1Click();
    // Before each drawing: the equalisation tables and the two colouring flags of every displayed line.
    void ApplyHistogramEqualisation();
    // The histogram window's chart of a displayed position, while that window is shown.
    void PlotSectionHistogram(int position);
    void AllSectionHistograms1Click();
    // The grid surface group changed: its options into the display settings.
    void GridSurfaceChanged();
    // The grid-surface settings shown in the group; factor and offset keep the digits the project
    // file gives them.
    void ShowGridSurfaceSettings(const NameValueList &file);
    // The grid surface's file dialog starts in this folder.
    void SetDialogFolder(const std::string &folder);

    QAction *LogResistivity1 = nullptr;
    QAction *InvertColour1 = nullptr;
    QAction *HistogramEqualise1 = nullptr;
    QAction *ThematicColour1 = nullptr;
    QAction *ColourByLayer1 = nullptr;
    QAction *ShowLayers1 = nullptr;
    QAction *ShowScaleBars1 = nullptr;
    QAction *HideaboveRMSerror1 = nullptr;
    QMenu *RibbonWidthMenu = nullptr;
    QAction *MenuConductanceBarEnabled = nullptr;
    QAction *MenuRMSBarEnabled = nullptr;
    QAction *MenuTauBarEnabled = nullptr;
    QAction *MenuCTBarSetRange = nullptr;
    QAction *MenuTAUBarSetRange = nullptr;
    QAction *MenuUpdateConductanceBar = nullptr;

Q_SIGNALS:
    // The surfaces' colours changed: their labels follow before the sections are drawn again.
    void SurfaceColoursChanged();

private:
    // A value bar's "Enabled" item: its tick into the bar, which takes its first range when it has none.
    void ValueBarEnabled(int bar, QAction *item, float blue, float red);
    void ValueBarSetRange(int bar, float blue, float red);
    // The typed limits in the current mode, with the central line's extents for texts that are no number.
    bool TypedLimits(float &lo, float &hi) const;

    SectionHost &host_;
    ColourControls c_;
    ColourHostState state_;
};
