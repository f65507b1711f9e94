#pragma once
// Moving the shared view: zoom, pan, page, fit, the ends and top of the profile, the map scale, the
// tool modes with their cursors, the navigation palette, the jumps to the lines of least and most
// RL, the hot keys' choice, the keyboard help and its printing, and the project folder in the file
// manager.

#include "app/sectionhost.h"
#include "app/toolnavigation.h"

#include <QCursor>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class HelpPage;
class LineToolBar;
class ModelSection;
struct MinMax;
class QAction;
class QMenu;
class QTabWidget;
class QWidget;
class SectionEditor;
class SectionImage;
struct ProfileExtents;
struct ToolModes;
struct ViewLimits;

// What the window lends the navigation: where its actions go and the controls it answers.
struct NavigationControls {
    QWidget *Window = nullptr; // the actions' parent and the print dialog's
    QMenu *ViewMenu = nullptr;
    QMenu *ProjectMenu = nullptr;
    LineToolBar *ToolBar = nullptr;
    QWidget *XScaleImage = nullptr;
    QWidget *YScaleImage = nullptr;
    QMenu *PopupMenuVE = nullptr;
    HelpPage *HelpSheet = nullptr;
    QTabWidget *Pages = nullptr;
};

// The window's state the navigation reads or sets besides the sections.
struct NavigationState {
    SectionEditor &Editor;
    // Ranges of the plan map's collected data; 2 holds the RL with the lines of its ends as labels.
    std::map<int32_t, MinMax> &PlanExtents;
    // Set whenever the view window moves.
    bool &ViewChanged;
    const std::string &CurrentFolder;
    std::function<void(int)> SetRibbonWidth;
    std::function<SectionImage *(int)> SectionImageOf;
};

class NavigationController : public QObject {
    Q_OBJECT
public:
    NavigationController(SectionHost &host, const NavigationControls &controls, NavigationState state,
                         QObject *parent);

    // The palette's buttons drive these commands from now on.
    void LinkPalette(TFormNavigation &palette);

    // Zoom about the centre by the sender's Tag: 0 or more in, negative out; no sender, no zoom.
    void ToolButtonZoomInClick(const QObject *sender);
    // Moves the shared view by a mouse offset in pixels of the central section.
    void PanBy(int dx, int dy);
    void ToolButtonPointClick();
    void ToolButtonPanClick();
    void ToolButtonRubClick();
    // 0 releases, 1 presses, 2 toggles the mode's button; exactly one stays down.
    void SetPointMode(int mode);
    void SetPanMode(int mode);
    void SetRubberBandMode(int mode);
    void UpdateSectionCursors();
    // The tool buttons as the section editor's mode is now.
    void ShowToolMode();
    void MenuFitWidthClick();
    void ToolButton3Click();
    void ToolButton5Click();
    void ToolButtonTopOfProfileClick();
    void PageLeftMenuClick();
    void PageRightMenuClick();
    // A scale item: its Tag is the scale's denominator.
    void MenuScaleClick(QAction *item);
    // The view at map scale 1:denominator; a denominator below 1 is refused with a message.
    void SetHorizontalScale(int denominator);
    void XScaleImageDblClick();
    void YScaleImageDblClick();
    // Both of the above: scale 1:10,000 and exaggeration 4.
    void LabelImageInterpColourDblClick();
    void NavigationWindow1Click();
    void ButtonGotoMinRLLineClick();
    void ButtonGotoMaxRLLineClick();
    void MenuUseAlternateHotKeysClick();
    void MenuOpenExplorerWindowClick();
    // The keyboard help into the help page's grid, once.
    void FillShortcutHelp();
    void StringGridHelpClick();
    void ButtonPrintHelpClick();

    QAction *ToolButtonZoomIn = nullptr;
    QAction *ToolButtonZoomOut = nullptr;
    QAction *ToolButtonPoint = nullptr;
    QAction *ToolButtonPan = nullptr;
    QAction *ToolButtonRub = nullptr;
    QAction *MenuFitWidth = nullptr;
    QAction *ToolButton3 = nullptr;
    QAction *ToolButton5 = nullptr;
    QAction *ToolButtonTopOfProfile = nullptr;
    QAction *PageLeftMenu = nullptr;
    QAction *PageRightMenu = nullptr;
    QAction *ToolButtonMinRL = nullptr;
    QAction *ToolButtonMaxRL = nullptr;
    QAction *NavigationWindow1 = nullptr;
    QAction *MenuUseAlternateHotKeys = nullptr;
    QAction *MenuOpenExplorerWindow = nullptr;
    QMenu *PopupMenuScale = nullptr;
    std::vector<QAction *> ScaleItems;
    // Cursor numbers of the section modes (5 move, 22 cross, 23 arrow).
    std::map<int, QCursor> ScreenCursors;

Q_SIGNALS:
    // A line of the tool bar's list became the current one.
    void LineChosen();
    // The vertical exaggeration back to 4.
    void DefaultExaggerationAsked();
    void AlternateHotKeysChanged(bool alternate);
    // The palette's "Page Up Sections" and "Page Down Sections".
    void PageUpSections();
    void PageDownSections();

private:
    // Start or end of profile: the view moved to one end of the displayed lines' data.
    void ToProfileEnd(ViewLimits (*end)(ViewLimits, const ProfileExtents &, const ModelSection &));
    void ChangeMode(void (ToolModes::*setter)(int), int mode);
    void GotoLine(const std::string &name);
    ModelSection *CentralSection() const;
    ProfileExtents DisplayedExtents() const;

    SectionHost &host_;
    NavigationControls c_;
    NavigationState state_;
    QPointer<TFormNavigation> palette_;
};
