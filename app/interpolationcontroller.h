#pragma once
// Interpolation and the automatic surfaces: the "Auto Line" and "Interpolate" menus, the floating
// interpolation panel that repeats their settings, the resistive-base threshold, automatic
// interpolation and the surface commands over every line of the project.

#include "app/sectionhost.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AEMDataSet;
class InterpLine;
class InterpolationPanel;
class LineToolBar;
class ModelSection;
class QAction;
class QMenu;
class QStatusBar;
class QWidget;
class StatusBarPanels;

// The progress text of a command over every line: the count done, the command's tail and the line.
std::string LineDoneText(int done, int count, const std::string &tail);
// The tails of "Cond Top All Lines" and "Interpolate All Lines", with the threshold they work with.
std::string CondTopTail();
std::string InterpolateAllTail();

// The main window's controls the interpolation works with.
struct InterpolationControls {
    // The Interpretation menu takes "Auto Line" and "Interpolate"; the View menu the panel's item.
    QMenu *interpretationMenu = nullptr;
    QMenu *viewMenu = nullptr;
    QAction *autoInterpolate = nullptr;
    // Its Tag is the depth below which "remove deeper points" deletes nodes.
    QAction *maxSectionDepth = nullptr;
    // The floating panel's parent, over the sections.
    QWidget *panelParent = nullptr;
    LineToolBar *toolBar = nullptr;
    StatusBarPanels *statusPanels = nullptr;
    QStatusBar *statusBar = nullptr;
};

struct InterpolationHostState {
    // The interpolation step in stations; the options and the settings share it.
    int16_t &interpolationFactor;
    std::function<void(int)> loadSectionByIndex;
    std::function<void(int)> startProgress;
    std::function<void()> stepProgress;
};

class InterpolationController : public QObject {
    Q_OBJECT
public:
    InterpolationController(SectionHost &host, const InterpolationControls &controls,
                            const InterpolationHostState &state, QObject *parent);

    // Reverts and interpolates a valid line's working surface with the menus' step and gap mode;
    // nothing is saved or drawn.
    void InterpolateLine(int line);
    // The gap mode of the ticked "Interpolate Gaps as" item.
    int8_t GapMode() const;
    void ShowAutoInterpolateState();
    // The threshold of the display settings shown in its edit.
    void ShowResBaseThreshold();
    // A line read afresh into an object of its own, without its interpretation; empty for an index
    // outside the line list.
    std::unique_ptr<AEMDataSet> MakeLineDataSet(int line);
    // An item of "Auto Line": its Tag is the layer index, 99 the basement, 999 the conductive top.
    void Surface1Click(int tag);
    void opofLayer1Click();
    void Depth2Click();
    void DecimateNodes1Click();
    void MenuResistiveBase1Click();
    void AutoSurfaceAllLines1Click();
    void AutoRLallLines1Click();
    void AutoDEPTHAllLines1Click();
    void MenuCondTopAllLinesClick();
    void InterpolateAmount1Click(QAction *item);
    void InterpolateGapSettingMenuClick(QAction *item);
    void InterpolateNodes1Click();
    void Reverttooriginal1Click();
    void FixInterpolatedPoints1Click();
    void menu_remove_deepPointsClick();
    void InterpolateAllLines1Click();
    void RevertAllLines1Click();
    void FixInterpolatedPointsAllLines1Click();
    void RemovepointsdeeperthatMaxSectionDepth1Click();
    void ViewInterpolationControl1Click();
    void Button2Click();
    void ButtonInterpolateClick();
    void ButtonRevertClick();
    void ButtonFixInterpolationPointsClick();
    void ButtonRemoveDeeperPointsClick();
    void CheckBoxAutoInterpolateClick();
    void RadioGroupInterpolationGapClick();
    void RadioGroupInterpolationFactorClick();
    void AutoInterpolate1Click();
    void EditResBaseThresholdChange();
    // Enter in the threshold edit.
    void EditResBaseThresholdKeyDown();
    // A double click on the status bar's "AUTO INT" label switches automatic interpolation.
    void LabelSBAutoDblClick();
    InterpolationPanel *PanelInterpolationControl = nullptr;
    QMenu *AutoLineMenu = nullptr;
    QMenu *InterpolateMenu = nullptr;
    QMenu *InterpolateFactorMenu = nullptr;
    QMenu *InterpolateGapsMenu = nullptr;
    QAction *AlternateMode1 = nullptr;
    QAction *ViewInterpolationControl1 = nullptr;
    std::vector<QAction *> GapItems; // "Nothing", "Custom", "Null", "Depth", "Resistive Base"; Tags 0 to 4

Q_SIGNALS:
    // The panel chose another step: the count menus show it.
    void FactorChosen();

private:
    // The displayed lines whose model is loaded, in display order.
    void ForDisplayedLoadedLines(const std::function<void(AEMDataSet &)> &work, bool progress);
    // Status panel 12: "Done i of n" and the command's tail.
    void ShowLineDone(int done, int count, const std::string &tail);
    // Status panel 12: the grid-surface file while it is shown, else nothing.
    void ShowGridSurfaceName();
    // Every line's current-surface file worked on apart from the line (read with the line's model when
    // needed); a line in memory reads its file again afterwards.
    void ForEachLineFile(const std::function<void(InterpLine &, ModelSection *)> &work, bool needsModel,
                         const std::string &tail);
    // An automatic surface on every line, kept in memory and saved, interpolated in the gap mode; the
    // displayed lines drawn; the closing message.
    void AutoSurfaceEveryLine(const std::function<void(InterpLine &, const ModelSection &)> &pick,
                              int8_t gapMode, const std::string &tail, const std::string &closing);
    // Every line loaded, kept in memory, its working surface worked on and saved.
    void ForEachLineKept(const std::function<void(InterpLine &, ModelSection &)> &work,
                         const std::string &tail, bool progress);

    SectionHost &host_;
    InterpolationControls c_;
    InterpolationHostState state_;
};
