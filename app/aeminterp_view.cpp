// Moving the shared view: zoom, pan, page, fit, the ends and top of the profile, the map scale, the
// tool modes with their cursors, the keys and wheel of the window, the Esc actions, the hot keys,
// the keyboard help and its printing, and the project folder in the file manager.

#include "app/aeminterp.h"

#include "app/aemgridsample.h"
#include "app/aemhelp.h"
#include "app/aemmultireviewprofile.h"
#include "app/aemreviewdecay.h"
#include "app/helppage.h"
#include "app/imagebox.h"
#include "app/linetoolbar.h"
#include "app/modal.h"
#include "app/planmapcontroller.h"
#include "app/reviewcontroller.h"
#include "app/sectionediting.h"
#include "app/sectionimage.h"
#include "app/surfaceselectpanel.h"
#include "app/toolnavigation.h"
#include "app/viewnavigation.h"
#include "core/myutils_files.h"
#include "model/aeminterpdata.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "platform/shell.h"
#include "platform/uitext.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QWheelEvent>

namespace {

// The section of the central displayed line when that line is valid and has a picture.
ModelSection *CentralSection(AEMData &data, const SectionView &view)
{
    // Null tells the view commands that there is nothing to move: they return before changing the
    // shared limits. The line must be displayed, valid and already drawn; a data set without a
    // picture is not enough.
    const int central = view.CentralLine();
    if (!data.IsValid(central))
        return nullptr;
    AEMDataSet *ds = data.GetDataSet(central);
    if (!ds || ds->SectionImage.isNull())
        return nullptr;
    return ds->Section();
}

} // namespace

// The menus, toolbar, scale bars, surface panel and help tab must exist before this runs, as the
// new actions are added to them and their signals are connected here.
void TMainForm::ConnectViewCommands()
{
    // The window is the parent, so Qt deletes the actions with it. An empty icon text or tip makes
    // Qt fall back on the action's text.
    auto make = [this](const char *name, const QString &text, const QString &iconText, const QString &tip) {
        auto *action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        action->setIconText(iconText);
        action->setToolTip(tip);
        return action;
    };
    ToolButtonZoomIn = make("ToolButtonZoomIn", QStringLiteral("Zoom In"), QStringLiteral("Zoom +"),
                            QStringLiteral("Zoom in (Ctrl+wheel)"));
    // The tag gives the direction: ToolButtonZoomInClick serves both actions and passes 1 or -1 to
    // ZoomFactor.
    SetTag(ToolButtonZoomIn, 1);
    ToolButtonZoomOut = make("ToolButtonZoomOut", QStringLiteral("Zoom Out"), QStringLiteral("Zoom -"),
                             QStringLiteral("Zoom out (Ctrl+wheel)"));
    SetTag(ToolButtonZoomOut, -1);
    ToolButtonPoint = make("ToolButtonPoint", QStringLiteral("Select"), QStringLiteral("Select"),
                           QStringLiteral("Select: add and move points"));
    ToolButtonPan =
        make("ToolButtonPan", QStringLiteral("Pan"), QStringLiteral("Pan"), QStringLiteral("Pan"));
    ToolButtonRub = make("ToolButtonRub", QStringLiteral("Erase Points"), QStringLiteral("Erase"),
                         QStringLiteral("Erase Points"));
    // There is no action group to keep one tick. Qt flips the clicked action by itself, and
    // ShowToolMode then sets all three ticks from the editor's tool.
    for (QAction *mode : {ToolButtonPoint, ToolButtonPan, ToolButtonRub})
        mode->setCheckable(true);
    ToolButtonPoint->setChecked(true);
    MenuFitWidth =
        make("MenuFitWidth", QStringLiteral("Fit Width"), QStringLiteral("Fit"), QStringLiteral("Fit Width"));
    ToolButton3 = make("ToolButton3", QStringLiteral("Start of Profile"), QStringLiteral("|<"),
                       QStringLiteral("Start of Profile"));
    ToolButton5 = make("ToolButton5", QStringLiteral("End of Profile"), QStringLiteral(">|"),
                       QStringLiteral("End of Profile"));
    ToolButtonTopOfProfile = make("ToolButtonTopOfProfile", QStringLiteral("Top of Profile"),
                                  QStringLiteral("Top"), QStringLiteral("Top of Profile"));
    PageLeftMenu =
        make("PageLeftMenu", QStringLiteral("Page Left"), QStringLiteral("<<"), QStringLiteral("Page Left"));
    PageRightMenu = make("PageRightMenu", QStringLiteral("Page Right"), QStringLiteral(">>"),
                         QStringLiteral("Page Right"));
    ToolButtonMinRL = make("ToolButtonMinRL", QStringLiteral("Goto Min RL Line"), QStringLiteral("Min RL"),
                           QStringLiteral("Jump to line with Min RL"));
    ToolButtonMaxRL = make("ToolButtonMaxRL", QStringLiteral("Goto Max RL Line"), QStringLiteral("Max RL"),
                           QStringLiteral("Jump to line with Max RL"));
    NavigationWindow1 = make("NavigationWindow1", QStringLiteral("&Navigation Window"), {}, {});
    MenuUseAlternateHotKeys =
        make("MenuUseAlternateHotKeys", QStringLiteral("Use Alternate Hot Keys"), {},
             QStringLiteral("Surfaces on Ctrl+1 to 5, interpolation layers on F1 to F5"));
    MenuUseAlternateHotKeys->setCheckable(true);
    MenuOpenExplorerWindow =
        make("MenuOpenExplorerWindow", QStringLiteral("Open Current Project Folder in File Manager"), {}, {});

    connect(ToolButtonZoomIn, &QAction::triggered, this, [this] { ToolButtonZoomInClick(ToolButtonZoomIn); });
    connect(ToolButtonZoomOut, &QAction::triggered, this,
            [this] { ToolButtonZoomInClick(ToolButtonZoomOut); });
    connect(ToolButtonPoint, &QAction::triggered, this, &TMainForm::ToolButtonPointClick);
    connect(ToolButtonPan, &QAction::triggered, this, &TMainForm::ToolButtonPanClick);
    connect(ToolButtonRub, &QAction::triggered, this, &TMainForm::ToolButtonRubClick);
    connect(MenuFitWidth, &QAction::triggered, this, &TMainForm::MenuFitWidthClick);
    connect(ToolButton3, &QAction::triggered, this, &TMainForm::ToolButton3Click);
    connect(ToolButton5, &QAction::triggered, this, &TMainForm::ToolButton5Click);
    connect(ToolButtonTopOfProfile, &QAction::triggered, this, &TMainForm::ToolButtonTopOfProfileClick);
    connect(PageLeftMenu, &QAction::triggered, this, &TMainForm::PageLeftMenuClick);
    connect(PageRightMenu, &QAction::triggered, this, &TMainForm::PageRightMenuClick);
    connect(ToolButtonMinRL, &QAction::triggered, this, &TMainForm::ButtonGotoMinRLLineClick);
    connect(ToolButtonMaxRL, &QAction::triggered, this, &TMainForm::ButtonGotoMaxRLLineClick);
    connect(NavigationWindow1, &QAction::triggered, this, &TMainForm::NavigationWindow1Click);
    // A click fires both triggered and toggled, so the handler runs twice. That does no harm,
    // because it works out every caption and key afresh from the tick.
    connect(MenuUseAlternateHotKeys, &QAction::triggered, this, &TMainForm::MenuUseAlternateHotKeysClick);
    // The settings tick the item at start-up; the keys follow the tick however it is set.
    connect(MenuUseAlternateHotKeys, &QAction::toggled, this, &TMainForm::MenuUseAlternateHotKeysClick);
    connect(MenuOpenExplorerWindow, &QAction::triggered, this, &TMainForm::MenuOpenExplorerWindowClick);

    // The map scales; the horizontal scale bar's pop-up.
    PopupMenuScale = new QMenu(QStringLiteral("Horizontal Scale"), this);
    PopupMenuScale->setObjectName(QStringLiteral("PopupMenuScale"));
    QMenu *larger = nullptr;
    const std::pair<const char *, int> scales[] = {{"MenuScale1000", 1000},   {"MenuScale2500", 2500},
                                                   {"MenuScale5000", 5000},   {"MenuScale7500", 7500},
                                                   {"MenuScale10000", 10000}, {"MenuScale15000", 15000},
                                                   {"MenuScale20000", 20000}, {"MenuScale25000", 25000},
                                                   {"MenuScale50000", 50000}, {"MenuScale100000", 100000}};
    // The table must stay in rising order: from 20000 on, the items go into the submenu made at
    // that entry. 1000 to 15000 stay at the top level, and 20000, 25000, 50000 and 100000 land
    // under Larger.
    for (const auto &[name, denominator] : scales) {
        if (denominator == 20000) {
            larger = PopupMenuScale->addMenu(QStringLiteral("Larger"));
            larger->setObjectName(QStringLiteral("MenuScaleLarger"));
        }
        QMenu *menu = larger ? larger : PopupMenuScale;
        // %L1 groups the digits by the locale, for example "1:25,000" in English. The click
        // therefore reads the plain number from the tag instead of taking the caption apart.
        QAction *item = menu->addAction(QStringLiteral("1:%L1").arg(denominator));
        item->setObjectName(QLatin1String(name));
        SetTag(item, denominator);
        connect(item, &QAction::triggered, this, [this, item] { MenuScaleClick(item); });
        ScaleItems.push_back(item);
    }

    ViewMenu->addSeparator();
    for (QAction *item : {MenuFitWidth, ToolButton3, ToolButton5, ToolButtonTopOfProfile, PageLeftMenu,
                          PageRightMenu, ToolButtonMinRL, ToolButtonMaxRL})
        ViewMenu->addAction(item);
    ViewMenu->addMenu(PopupMenuScale);
    ViewMenu->addSeparator();
    ViewMenu->addAction(NavigationWindow1);
    ViewMenu->addAction(MenuUseAlternateHotKeys);
    ProjectMenu->addSeparator();
    ProjectMenu->addAction(MenuOpenExplorerWindow);
    ToolBar1->AddTools({ToolButtonZoomIn, ToolButtonZoomOut, ToolButtonPoint, ToolButtonPan, ToolButtonRub,
                        MenuFitWidth, ToolButton3, ToolButton5, ToolButtonTopOfProfile, ToolButtonMinRL,
                        ToolButtonMaxRL});

    // The scale bars' pop-ups: map scales on the horizontal bar, exaggerations on the vertical one.
    for (const auto &[bar, menu] : {std::pair<QWidget *, QMenu *>{XScaleImage, PopupMenuScale},
                                    std::pair<QWidget *, QMenu *>{YScaleImage, PopupMenuVE}}) {
        // This policy makes Qt send a signal instead of handling the menu itself. The point
        // arrives in the bar's own coordinates and has to be mapped to the screen for popup.
        bar->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(bar, &QWidget::customContextMenuRequested, this,
                [bar, menu](const QPoint &at) { menu->popup(bar->mapToGlobal(at)); });
    }
    auto *surfaceLabel = new ClickWatch(PanelIntSurfaceSelect->LabelImageInterpColour);
    connect(surfaceLabel, &ClickWatch::DoubleClicked, this, &TMainForm::LabelImageInterpColourDblClick);
    connect(surfaceLabel, &ClickWatch::Released, this, &TMainForm::LabelImageInterpColour2MouseUp);
    connect(new ClickWatch(ToolBar1->LabelImageInterpColour2), &ClickWatch::Released, this,
            &TMainForm::LabelImageInterpColour2MouseUp);

    connect(TabSheetHelp->ButtonPrintHelp, &QPushButton::clicked, this, &TMainForm::ButtonPrintHelpClick);
    connect(TabSheetHelp->StringGridHelp, &QTableWidget::cellClicked, this, &TMainForm::StringGridHelpClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == TabSheetHelp)
            FillShortcutHelp();
    });
    // The toggled signal comes only with a change. Without this first call, an item left unticked
    // by the settings would leave the surfaces and layers without these keys and captions.
    MenuUseAlternateHotKeysClick();
}

// ---- Zoom, pan and paging ----

void TMainForm::ToolButtonZoomInClick(const QObject *sender)
{
    if (!sender)
        return;
    // Done before the test for a section, so the ribbon changes even when there is nothing to
    // zoom.
    SetRibbonWidth(1);
    if (!CentralSection(*Data, View))
        return;
    const ViewLimits zoomed = Zoomed(ViewLimits::Of(*Data), ZoomFactor(TagOf(sender)));
    // Only the two station limits are copied back, so a zoom leaves the RL range as it was.
    Data->ViewMinStation = zoomed.FirstStation;
    Data->ViewMaxStation = zoomed.LastStation;
    // The sections are marked before the refresh so that their pictures are drawn again with the
    // new limits.
    MarkAllSectionsForRedraw();
    RefreshView(true);
}

// The distances are in pixels of the section picture; its width and height let Panned turn them
// into stations and RL. Movements inside the dead zone are dropped before anything is marked for
// redrawing.
void TMainForm::PanBy(int dx, int dy)
{
    if (InPanDeadZone(dx, dy))
        return;
    const ModelSection *section = CentralSection(*Data, View);
    if (!section)
        return;
    Panned(ViewLimits::Of(*Data), dx, dy, section->ImageWidth, section->ImageHeight).ApplyTo(*Data);
    MarkAllSectionsForRedraw();
    RedrawView();
    // This path redraws without RefreshView, so the change of view is recorded here by hand.
    ViewChanged = true;
}

void TMainForm::PageLeftMenuClick()
{
    // A page is a pan by a step taken from the picture's width, with 0 for the vertical part so
    // the depth stays. PanBy looks the section up again and does the redrawing.
    if (const ModelSection *section = CentralSection(*Data, View))
        PanBy(PageStep(section->ImageWidth, true), 0);
}

void TMainForm::PageRightMenuClick()
{
    if (const ModelSection *section = CentralSection(*Data, View))
        PanBy(PageStep(section->ImageWidth, false), 0);
}

// ---- Fit, ends, top and scale ----

namespace {
// Joins the extents of the displayed lines that are valid. Lines not yet drawn count too, unlike
// in CentralSection. When none qualifies, the extents come back as they were constructed.
ProfileExtents DisplayedExtents(AEMData &data, const SectionView &view)
{
    ProfileExtents extents;
    for (int line : view.Lines())
        if (data.IsValid(line))
            if (AEMDataSet *ds = data.GetDataSet(line))
                extents.Add(*ds->Section());
    return extents;
}
} // namespace

void TMainForm::MenuFitWidthClick()
{
    if (!CentralSection(*Data, View))
        return;
    // The central section only has to exist; the width that is fitted comes from all displayed
    // valid lines, so a longer neighbour widens the view.
    FitWidth(ViewLimits::Of(*Data), DisplayedExtents(*Data, View)).ApplyTo(*Data);
    MarkAllSectionsForRedraw();
    RefreshView(true);
}

void TMainForm::ToolButton3Click()
{
    ToProfileEnd(StartOfProfile);
}

void TMainForm::ToolButton5Click()
{
    ToProfileEnd(EndOfProfile);
}

// Both ends share the guard, the redraw marks and the refresh; the function passed in,
// StartOfProfile or EndOfProfile, alone decides the new limits.
void TMainForm::ToProfileEnd(ViewLimits (*end)(ViewLimits, const ProfileExtents &, const ModelSection &))
{
    const ModelSection *section = CentralSection(*Data, View);
    if (!section)
        return;
    end(ViewLimits::Of(*Data), DisplayedExtents(*Data, View), *section).ApplyTo(*Data);
    MarkAllSectionsForRedraw();
    RefreshView(true);
}

void TMainForm::ToolButtonTopOfProfileClick()
{
    const ModelSection *section = CentralSection(*Data, View);
    if (!section)
        return;
    // Taken from the central section, not from the joined extents: a displayed neighbour that
    // reaches higher does not raise the top.
    Data->ViewMaxRL = section->MaxRL;
    MarkAllSectionsForRedraw();
    RefreshView(true);
}

void TMainForm::MenuScaleClick(QAction *item)
{
    const std::string text = FromUi(item->property("Tag").toString());
    // The tag passes through text and the parser, so a missing tag or one that is no positive
    // whole number ends in a message instead of a scale.
    const std::optional<int> denominator = ParseScaleDenominator(text);
    if (!denominator) {
        ShowError("A map scale needs a whole number above 0 after \"1:\", not \"" + text + "\".",
                  "Map Scale");
        return;
    }
    SetHorizontalScale(*denominator);
}

void TMainForm::SetHorizontalScale(int denominator)
{
    // Checked again because the double click on the scale bar comes here directly, without
    // MenuScaleClick and its parser.
    if (denominator <= 0) {
        ShowError("A map scale needs a whole number above 0 after \"1:\", not \"" +
                      std::to_string(denominator) + "\".",
                  "Map Scale");
        return;
    }
    const ModelSection *section = CentralSection(*Data, View);
    if (Data->LineCount() == 0 || !section)
        return;
    // Only the last station moves, so the left end of the view stays where it is while the scale
    // changes.
    Data->ViewMaxStation =
        static_cast<float>(MapScaleLastStation(*section, denominator, ScreenPixelsPerInch()));
    // This also finishes the job: it marks the sections and refreshes the view. Without it the new
    // last station would be stored but not shown. As a side effect, each change of scale brings
    // the view to the top of the profile.
    ToolButtonTopOfProfileClick();
}

void TMainForm::XScaleImageDblClick()
{
    SetHorizontalScale(10000);
}

void TMainForm::YScaleImageDblClick()
{
    VE1Click(VE4);
}

void TMainForm::LabelImageInterpColourDblClick()
{
    XScaleImageDblClick();
    YScaleImageDblClick();
}

void TMainForm::LabelImageInterpColour2MouseUp(Qt::MouseButton button)
{
    if (button == Qt::MiddleButton)
        SelectSurface1Click();
}

// ---- Tool modes ----

void TMainForm::ToolButtonPointClick()
{
    SetPointMode(2);
}

void TMainForm::ToolButtonPanClick()
{
    SetPanMode(2);
}

void TMainForm::ToolButtonRubClick()
{
    SetRubberBandMode(2);
}

namespace {
// The section editor holds the mode; the setters work on it through the tool buttons' rules.
void ChangeMode(TMainForm &form, void (ToolModes::*setter)(int), int mode)
{
    // ToolModes lives only for this call. It is loaded from the editor's tool, the chosen setter
    // applies its rules, and the result is written back before ShowToolMode updates the buttons
    // and cursors, which read the editor again.
    ToolModes modes;
    modes.Show(form.Editing().Tool);
    (modes.*setter)(mode);
    form.Editing().Tool = modes.Tool();
    form.ShowToolMode();
}
} // namespace

void TMainForm::SetPointMode(int mode)
{
    ChangeMode(*this, &ToolModes::SetPointMode, mode);
}

void TMainForm::SetPanMode(int mode)
{
    ChangeMode(*this, &ToolModes::SetPanMode, mode);
}

void TMainForm::SetRubberBandMode(int mode)
{
    ChangeMode(*this, &ToolModes::SetRubberBandMode, mode);
}

void TMainForm::ShowToolMode()
{
    ToolModes modes;
    modes.Show(Editing().Tool);
    // One test covers all three buttons, since ConnectViewCommands makes them together. Before
    // that call only the cursors are updated.
    if (ToolButtonPoint) {
        ToolButtonPoint->setChecked(modes.Point);
        ToolButtonPan->setChecked(modes.Pan);
        ToolButtonRub->setChecked(modes.Rub);
    }
    UpdateSectionCursors();
}

void TMainForm::UpdateSectionCursors()
{
    ToolModes modes;
    modes.Show(Editing().Tool);
    const int number = modes.CursorNumber();
    // Number 23 is drawn with Qt's own up arrow; any other number a mode gives needs its entry in
    // ScreenCursors.
    const QCursor cursor = number == 23 ? QCursor(Qt::UpArrowCursor) : ScreenCursors[number];
    for (int line : View.Lines()) {
        // Only lines with a picture get the cursor, so the displayed lines must be gone through
        // again on each change of tool.
        const AEMDataSet *ds = Data->GetDataSet(line);
        if (!Data->IsValid(line) || !ds || ds->SectionImage.isNull())
            continue;
        if (SectionImage *image = SectionImageOf(line))
            image->setCursor(cursor);
    }
}

// ---- Other windows and lines ----

void TMainForm::NavigationWindow1Click()
{
    if (!FormNavigation)
        return;
    FormNavigation->setVisible(!FormNavigation->isVisible());
    // A window just made visible can still lie behind others, so it is raised; after hiding there
    // is nothing to raise.
    if (FormNavigation->isVisible())
        FormNavigation->raise();
}

namespace {
// An empty name or one not in the list leaves the current line alone. Choosing a line takes two
// steps, as at start-up: the toolbar is set, then FilesComboBoxChange takes the choice up.
void GotoLine(TMainForm &form, const std::string &name)
{
    const int index = form.ToolBar1->Find(name);
    if (name.empty() || index < 0)
        return;
    form.ToolBar1->SetCurrentLine(index);
    form.FilesComboBoxChange();
}
} // namespace

void TMainForm::ButtonGotoMinRLLineClick()
{
    GotoLine(*this, PlanExtents[2].minLabel);
}

void TMainForm::ButtonGotoMaxRLLineClick()
{
    GotoLine(*this, PlanExtents[2].maxLabel);
}

void TMainForm::MenuUseAlternateHotKeysClick()
{
    // While the menu item does not exist yet, the normal keys apply.
    const bool alternate = MenuUseAlternateHotKeys && MenuUseAlternateHotKeys->isChecked();
    auto keys = [](const std::string &text) { return QKeySequence(ToUi(text)); };
    // One index serves the radio button, the surface item, the layer item and the twin item. The
    // size tests let this run while either item list is still short or empty; those items get
    // their keys at a later call.
    for (int s = 0; s < SurfaceSelectPanel::SurfaceCount; ++s) {
        const size_t k = static_cast<size_t>(s);
        if (QRadioButton *button = PanelIntSurfaceSelect->RadioGroup1->button(s))
            button->setText(ToUi(SurfaceRadioCaption(s, alternate)));
        if (k < SurfaceItems.size())
            SurfaceItems[k]->setShortcut(keys(SurfaceKeyText(s, alternate)));
        if (k < EndNodeModeItems.size())
            EndNodeModeItems[k]->setShortcut(keys(LayerKeyText(s, alternate)));
        // A second item choosing the same surface shows the key without taking it: two items on one
        // key would leave the key doing nothing.
        const QString name = QStringLiteral("MenuSurface_%1").arg(QLatin1Char(static_cast<char>('A' + s)));
        // The names run by letter: s = 0 looks for MenuSurface_A and s = 2 for MenuSurface_C. A
        // surface without such an item is passed over.
        if (auto *twin = findChild<QAction *>(name)) {
            twin->setShortcut({});
            // Menus show the text after a tab in the shortcut column. Cutting at the first tab
            // drops the key written last time, so repeated calls do not pile keys up.
            twin->setText(twin->text().section(QLatin1Char('\t'), 0, 0) + QLatin1Char('\t') +
                          ToUi(SurfaceKeyText(s, alternate)));
        }
    }
}

void TMainForm::MenuOpenExplorerWindowClick()
{
    // The folder goes to the file manager as one argument, never through a shell.
    if (!ProgramShell().ShowInFileManager(CurrentFolder))
        ShowError("Unable to open the project folder " + CurrentFolder + " in the file manager.",
                  "Project Folder");
}

// ---- Keys, wheel and Esc ----

void TMainForm::keyPressEvent(QKeyEvent *event)
{
    // Key events arrive accepted, so FormKeyDown has to ignore the ones it does not use; otherwise
    // the main window's own handling would never see them.
    FormKeyDown(event);
    if (!event->isAccepted())
        QMainWindow::keyPressEvent(event);
}

void TMainForm::FormKeyDown(QKeyEvent *event)
{
    const int key = event->key();
    // The distance from F1 is the surface's index: F1 gives 0 and F3 gives 2. Qt tries action
    // shortcuts first, so with the alternate keys, where the layers hold F1 to F5, an enabled
    // layer item takes the key before it gets here.
    if (event->modifiers() == Qt::NoModifier && key >= Qt::Key_F1 && key <= Qt::Key_F5) {
        PanelIntSurfaceSelect->ChooseCurrent(key - Qt::Key_F1);
        RedrawView();
        event->accept();
        return;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        QComboBox *lines = ToolBar1->FilesComboBox;
        // The arrows step through the line list wherever the focus was. With the list or toolbar
        // disabled, the key falls through and is ignored below.
        if (lines->isEnabled() && ToolBar1->isEnabled()) {
            lines->setFocus();
            // The list gets a copy, so the original can be accepted here whatever the list does
            // with its own.
            QKeyEvent copy(event->type(), key, event->modifiers(), event->text());
            QCoreApplication::sendEvent(lines, &copy);
            event->accept();
            return;
        }
    }
    if (key == Qt::Key_Escape) {
        EscapeKey();
        event->accept();
        return;
    }
    event->ignore();
}

void TMainForm::wheelEvent(QWheelEvent *event)
{
    FormMouseWheel(event);
}

void TMainForm::FormMouseWheel(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // Accepted before any test, so a purely sideways turn, which has a vertical delta of 0, is
    // used up as well.
    event->accept();
    if (delta == 0)
        return;
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        // Only the sign counts: turning away from the user zooms in, by one zoom step for each
        // event however large its delta.
        ToolButtonZoomInClick(delta > 0 ? ToolButtonZoomIn : ToolButtonZoomOut);
        return;
    }
    // Without Ctrl the wheel steps through the line list.
    QComboBox *lines = ToolBar1->FilesComboBox;
    if (!ToolBar1->isEnabled())
        return;
    lines->setFocus();
    // Shift, Alt and the like are left out of the copy, so the list receives a plain turn of the
    // wheel.
    QWheelEvent copy(event->position(), event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                     event->buttons(), Qt::NoModifier, event->phase(), event->inverted());
    QCoreApplication::sendEvent(lines, &copy);
}

void TMainForm::EscapeKey()
{
    // With the plan map open Esc belongs to it: its data are collected again and it is redrawn,
    // keeping its zoom and pan.
    if (PlanMapCommands->IsShown()) {
        // Returning here keeps the other windows as they are: the ticks on the help tab count only
        // while the plan map is closed.
        PlanMapCommands->DrawPlanMap(true, -1);
        return;
    }
    // A shown window is hidden; a hidden one is opened by its menu item's handler, which links and
    // fills it.
    auto toggle = [](QWidget *window, const auto &open) {
        if (window && window->isVisible())
            window->hide();
        else
            open();
    };
    // One press can carry out several actions, one after the other in the order EscActions gives
    // them. The navigation window needs no toggle, since its handler already shows and hides it.
    for (EscAction action : EscActions(false, TabSheetHelp->EscTicks())) {
        switch (action) {
        case EscAction::MapWindow: PlanMapCommands->PlanMapShowClick(); break;
        case EscAction::ProfileView:
            toggle(AEMMultiProfileForm, [this] { ReviewCommands->EMProfilePlots1Click(); });
            break;
        case EscAction::Navigation: NavigationWindow1Click(); break;
        case EscAction::DecayPlot:
            toggle(AEMDecayForm, [this] { ReviewCommands->EMDecayShowClick(); });
            break;
        case EscAction::GridProfileView:
            toggle(AEMGridSampleForm, [this] { ReviewCommands->GridSamplePlots1Click(); });
            break;
        }
    }
}

// ---- Keyboard help ----

void TMainForm::FillShortcutHelp()
{
    // The time is the program file's last modification on disk, so whatever rewrites that time
    // also changes the date in the help.
    const QDateTime built = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    TabSheetHelp->FillShortcutHelp(HelpBuildLine(GetFileVersionString("", 4), built));
}

void TMainForm::StringGridHelpClick()
{
    TabSheetHelp->StringGridHelp->clearSelection();
    TabSheetHelp->StringGridHelp->setCurrentItem(nullptr);
}

void TMainForm::ButtonPrintHelpClick()
{
    // Clears the selection and the current cell first, so the grid is printed without a
    // highlighted cell.
    StringGridHelpClick();
    FillShortcutHelp();
    const int pages = PageControl1->count();
    QPrinter printer;
    // The range and its limits are set before the dialog opens, so it starts with every page from
    // 1 to the number of tabs.
    printer.setFromTo(1, pages);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Print Help"));
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintSelection);
    dialog.setMinMax(1, pages);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    PrintChoice choice = PrintChoice::All;
    if (printer.printRange() == QPrinter::Selection)
        choice = PrintChoice::Selection;
    else if (printer.printRange() == QPrinter::PageRange)
        choice = PrintChoice::Pages;
    const PageIndexes range =
        PrintedPages(choice, printer.fromPage(), printer.toPage(), PageControl1->currentIndex(), pages);
    // An empty range has to leave before the painter begins, because begin already opens a print
    // job.
    if (range.last < range.first)
        return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowError("Unable to print the keyboard help: the printer could not be opened.", "Print Help");
        return;
    }
    // The grid is laid out for 96 dots to the inch. A printer at 600 dots per inch gives 6.25,
    // which keeps the printed size equal to the layout's.
    const double scale = printer.resolution() / 96.0;
    for (int index = range.first; index <= range.last; ++index) {
        // Beginning the painter has already opened the first sheet; a new page before the first
        // index would put out a blank one.
        if (index > range.first)
            printer.newPage();
        TabSheetHelp->PaintGrid(painter, QPoint(100, 100), scale);
    }
    painter.end();
}
