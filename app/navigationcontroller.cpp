/*
 * Turns commands from menus, tool buttons, the palette and the scale bars into changes of one view
 * window, kept in the line data and shared by the displayed lines. A view command looks up the
 * central line's section, computes new limits from it or from the current limits, writes them
 * back, marks the sections and has the host draw again; without a usable central section the view
 * stays as it is. The tool mode is stored in the section editor, and the buttons and cursors are
 * derived from it. Wishes the controller can't fulfil itself, such as a new exaggeration, leave as
 * signals.
 */
#include "app/navigationcontroller.h"

#include "app/aemhelp.h"
#include "app/helppage.h"
#include "app/imagebox.h"
#include "app/linetoolbar.h"
#include "app/modal.h"
#include "app/sectionediting.h"
#include "app/sectionimage.h"
#include "app/sectionview.h"
#include "app/viewnavigation.h"
#include "core/geomutils.h"
#include "core/myutils_files.h"
#include "model/aeminterpdata.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "platform/shell.h"
#include "platform/ui/printing.h"
#include "platform/uitext.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>

#include <string>

// Builds the actions, connects them and places them in the window's menus and tool bar. The menus,
// tool bar, scale bars, help page and tabs are used without a null check, so the controls must be
// filled in beforehand. The actions are children of the window, not of this object, while the
// connections use this object as context and end with it.
NavigationController::NavigationController(SectionHost &host, const NavigationControls &controls,
                                           NavigationState state, QObject *parent)
    : QObject(parent), host_(host), c_(controls), state_(std::move(state))
{
    setObjectName(QStringLiteral("NavigationController"));
    auto make = [this](const char *name, const QString &text, const QString &iconText, const QString &tip) {
        auto *action = new QAction(text, c_.Window);
        action->setObjectName(QLatin1String(name));
        action->setIconText(iconText);
        action->setToolTip(tip);
        return action;
    };
    ToolButtonZoomIn = make("ToolButtonZoomIn", QStringLiteral("Zoom In"), QStringLiteral("Zoom +"),
                            QStringLiteral("Zoom in (Ctrl+wheel)"));
    // The Tag gives the direction, 1 for in and -1 for out, so that both actions can share
    // ToolButtonZoomInClick.
    ToolButtonZoomIn->setProperty("Tag", 1);
    ToolButtonZoomOut = make("ToolButtonZoomOut", QStringLiteral("Zoom Out"), QStringLiteral("Zoom -"),
                             QStringLiteral("Zoom out (Ctrl+wheel)"));
    ToolButtonZoomOut->setProperty("Tag", -1);
    ToolButtonPoint = make("ToolButtonPoint", QStringLiteral("Select"), QStringLiteral("Select"),
                           QStringLiteral("Select: add and move points"));
    ToolButtonPan =
        make("ToolButtonPan", QStringLiteral("Pan"), QStringLiteral("Pan"), QStringLiteral("Pan"));
    ToolButtonRub = make("ToolButtonRub", QStringLiteral("Erase Points"), QStringLiteral("Erase"),
                         QStringLiteral("Erase Points"));
    // No action group makes these three exclusive. A click flips only the clicked action;
    // ShowToolMode then sets all three from the editor's mode.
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

    using C = NavigationController;
    // A lambda is needed because triggered passes a checked flag, while the handler wants the
    // action whose Tag it reads.
    connect(ToolButtonZoomIn, &QAction::triggered, this, [this] { ToolButtonZoomInClick(ToolButtonZoomIn); });
    connect(ToolButtonZoomOut, &QAction::triggered, this,
            [this] { ToolButtonZoomInClick(ToolButtonZoomOut); });
    connect(ToolButtonPoint, &QAction::triggered, this, &C::ToolButtonPointClick);
    connect(ToolButtonPan, &QAction::triggered, this, &C::ToolButtonPanClick);
    connect(ToolButtonRub, &QAction::triggered, this, &C::ToolButtonRubClick);
    connect(MenuFitWidth, &QAction::triggered, this, &C::MenuFitWidthClick);
    connect(ToolButton3, &QAction::triggered, this, &C::ToolButton3Click);
    connect(ToolButton5, &QAction::triggered, this, &C::ToolButton5Click);
    connect(ToolButtonTopOfProfile, &QAction::triggered, this, &C::ToolButtonTopOfProfileClick);
    connect(PageLeftMenu, &QAction::triggered, this, &C::PageLeftMenuClick);
    connect(PageRightMenu, &QAction::triggered, this, &C::PageRightMenuClick);
    connect(ToolButtonMinRL, &QAction::triggered, this, &C::ButtonGotoMinRLLineClick);
    connect(ToolButtonMaxRL, &QAction::triggered, this, &C::ButtonGotoMaxRLLineClick);
    connect(NavigationWindow1, &QAction::triggered, this, &C::NavigationWindow1Click);
    // A click on a checkable action emits toggled as well as triggered, so receivers of
    // AlternateHotKeysChanged must accept the same value twice in a row.
    connect(MenuUseAlternateHotKeys, &QAction::triggered, this, &C::MenuUseAlternateHotKeysClick);
    // The settings tick the item at start-up; the keys follow the tick however it is set.
    connect(MenuUseAlternateHotKeys, &QAction::toggled, this, &C::MenuUseAlternateHotKeysClick);
    connect(MenuOpenExplorerWindow, &QAction::triggered, this, &C::MenuOpenExplorerWindowClick);

    // The map scales; the horizontal scale bar's pop-up.
    PopupMenuScale = new QMenu(QStringLiteral("Horizontal Scale"), c_.Window);
    PopupMenuScale->setObjectName(QStringLiteral("PopupMenuScale"));
    QMenu *larger = nullptr;
    const std::pair<const char *, int> scales[] = {{"MenuScale1000", 1000},   {"MenuScale2500", 2500},
                                                   {"MenuScale5000", 5000},   {"MenuScale7500", 7500},
                                                   {"MenuScale10000", 10000}, {"MenuScale15000", 15000},
                                                   {"MenuScale20000", 20000}, {"MenuScale25000", 25000},
                                                   {"MenuScale50000", 50000}, {"MenuScale100000", 100000}};
    for (const auto &[name, denominator] : scales) {
        // Relies on the table being in ascending order: 1000 to 15000 go straight into the pop-up,
        // 20000 opens the submenu, and it and the three scales after it go there. Without an entry
        // of exactly 20000 there would be no submenu.
        if (denominator == 20000) {
            larger = PopupMenuScale->addMenu(QStringLiteral("Larger"));
            larger->setObjectName(QStringLiteral("MenuScaleLarger"));
        }
        QMenu *menu = larger ? larger : PopupMenuScale;
        // The L adds the locale's group separators, such as 1:10,000 in English. The handler
        // therefore reads the plain number from the Tag and not from the label.
        QAction *item = menu->addAction(QStringLiteral("1:%L1").arg(denominator));
        item->setObjectName(QLatin1String(name));
        item->setProperty("Tag", denominator);
        connect(item, &QAction::triggered, this, [this, item] { MenuScaleClick(item); });
        ScaleItems.push_back(item);
    }

    c_.ViewMenu->addSeparator();
    for (QAction *item : {MenuFitWidth, ToolButton3, ToolButton5, ToolButtonTopOfProfile, PageLeftMenu,
                          PageRightMenu, ToolButtonMinRL, ToolButtonMaxRL})
        c_.ViewMenu->addAction(item);
    c_.ViewMenu->addMenu(PopupMenuScale);
    c_.ViewMenu->addSeparator();
    c_.ViewMenu->addAction(NavigationWindow1);
    c_.ViewMenu->addAction(MenuUseAlternateHotKeys);
    c_.ProjectMenu->addSeparator();
    c_.ProjectMenu->addAction(MenuOpenExplorerWindow);
    c_.ToolBar->AddTools({ToolButtonZoomIn, ToolButtonZoomOut, ToolButtonPoint, ToolButtonPan, ToolButtonRub,
                          MenuFitWidth, ToolButton3, ToolButton5, ToolButtonTopOfProfile, ToolButtonMinRL,
                          ToolButtonMaxRL});

    // The scale bars' pop-ups: map scales on the horizontal bar, exaggerations on the vertical one.
    for (const auto &[bar, menu] : {std::pair<QWidget *, QMenu *>{c_.XScaleImage, PopupMenuScale},
                                    std::pair<QWidget *, QMenu *>{c_.YScaleImage, c_.PopupMenuVE}}) {
        // With this policy Qt emits customContextMenuRequested instead of calling the widget's own
        // context menu event. The position arrives in the bar's coordinates, while popup wants
        // screen coordinates.
        bar->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(bar, &QWidget::customContextMenuRequested, this,
                [bar, menu](const QPoint &at) { menu->popup(bar->mapToGlobal(at)); });
    }
    // The bars come in as plain widgets, so the double click is connected only where the widget
    // really is an ImageBox; any other widget still gets its pop-up menu.
    if (auto *bar = qobject_cast<ImageBox *>(c_.XScaleImage))
        connect(bar, &ImageBox::DoubleClicked, this, &C::XScaleImageDblClick);
    if (auto *bar = qobject_cast<ImageBox *>(c_.YScaleImage))
        connect(bar, &ImageBox::DoubleClicked, this, &C::YScaleImageDblClick);

    connect(c_.HelpSheet->ButtonPrintHelp, &QPushButton::clicked, this, &C::ButtonPrintHelpClick);
    connect(c_.HelpSheet->StringGridHelp, &QTableWidget::cellClicked, this, &C::StringGridHelpClick);
    // The help text is filled in when its tab comes to the front, not at start-up.
    connect(c_.Pages, &QTabWidget::currentChanged, this, [this] {
        if (c_.Pages->currentWidget() == c_.HelpSheet)
            FillShortcutHelp();
    });

    ScreenCursors[5] = QCursor(Qt::SizeHorCursor);
    ScreenCursors[22] = QCursor(Qt::CrossCursor);
    ScreenCursors[23] = QCursor(Qt::ArrowCursor);
}

// Call this once for a palette: a second call would connect the signals again, and one press of
// zoom would then zoom twice. The pointer kept here turns null by itself when the palette is
// destroyed.
void NavigationController::LinkPalette(TFormNavigation &palette)
{
    palette_ = &palette;
    using C = NavigationController;
    using P = TFormNavigation;
    connect(&palette, &P::StartOfProfile, this, &C::ToolButton3Click);
    connect(&palette, &P::FitWidth, this, &C::MenuFitWidthClick);
    connect(&palette, &P::EndOfProfile, this, &C::ToolButton5Click);
    connect(&palette, &P::PageLeft, this, &C::PageLeftMenuClick);
    connect(&palette, &P::PageRight, this, &C::PageRightMenuClick);
    // These two are passed on as signals of the controller, because paging through sections is not
    // done here.
    connect(&palette, &P::PageUpSections, this, &C::PageUpSections);
    connect(&palette, &P::PageDownSections, this, &C::PageDownSections);
    connect(&palette, &P::ZoomIn, this, [this] { ToolButtonZoomInClick(ToolButtonZoomIn); });
    connect(&palette, &P::ZoomOut, this, [this] { ToolButtonZoomInClick(ToolButtonZoomOut); });
    // The palette presses a mode (1), so choosing the active mode again keeps it, whereas the tool
    // bar's handlers toggle (2).
    connect(&palette, &P::PointMode, this, [this] { SetPointMode(1); });
    connect(&palette, &P::EraseMode, this, [this] { SetRubberBandMode(1); });
    connect(&palette, &P::PanMode, this, [this] { SetPanMode(1); });
    connect(&palette, &P::TopOfProfile, this, &C::ToolButtonTopOfProfileClick);
    connect(&palette, &P::AutoScale, this, &C::LabelImageInterpColourDblClick);
    connect(&palette, &P::MinRLLine, this, &C::ButtonGotoMinRLLineClick);
    connect(&palette, &P::MaxRLLine, this, &C::ButtonGotoMaxRLLineClick);
}

// The section of the central displayed line when that line is valid and has a picture.
ModelSection *NavigationController::CentralSection() const
{
    AEMData &data = host_.LineData();
    const int central = host_.DisplayView().CentralLine();
    if (!data.IsValid(central))
        return nullptr;
    AEMDataSet *ds = data.GetDataSet(central);
    // A section without a picture counts as none. Callers thus need a single null check before
    // they use its picture width and height.
    if (!ds || ds->SectionImage.isNull())
        return nullptr;
    return ds->Section();
}

// Joins the ranges of the displayed lines that are valid and have a data set. Unlike
// CentralSection it doesn't ask for a picture, so a line without one still counts. Both callers
// test CentralSection first.
ProfileExtents NavigationController::DisplayedExtents() const
{
    AEMData &data = host_.LineData();
    ProfileExtents extents;
    for (int line : host_.DisplayView().Lines())
        if (data.IsValid(line))
            if (AEMDataSet *ds = data.GetDataSet(line))
                extents.Add(*ds->Section());
    return extents;
}

// ---- Zoom, pan and paging ----

void NavigationController::ToolButtonZoomInClick(const QObject *sender)
{
    if (!sender)
        return;
    // Done before the section is looked up, so the ribbon width is set even when there is nothing
    // to zoom.
    state_.SetRibbonWidth(1);
    if (!CentralSection())
        return;
    AEMData &data = host_.LineData();
    // A sender without a Tag property gives 0 here, which counts as zooming in.
    const ViewLimits zoomed = Zoomed(ViewLimits::Of(data), ZoomFactor(sender->property("Tag").toInt()));
    // Only the two stations are copied back; ViewMaxRL is not written here, unlike in the commands
    // that use ApplyTo.
    data.ViewMinStation = zoomed.FirstStation;
    data.ViewMaxStation = zoomed.LastStation;
    host_.MarkAllSectionsForRedraw();
    host_.RefreshView(true);
}

// Small offsets inside the dead zone are dropped before anything is looked up or redrawn. The
// others are measured against the central section's picture size, and the resulting limits apply
// to all displayed lines, since they share one view.
void NavigationController::PanBy(int dx, int dy)
{
    if (InPanDeadZone(dx, dy))
        return;
    const ModelSection *section = CentralSection();
    if (!section)
        return;
    AEMData &data = host_.LineData();
    Panned(ViewLimits::Of(data), dx, dy, section->ImageWidth, section->ImageHeight).ApplyTo(data);
    host_.MarkAllSectionsForRedraw();
    host_.RedrawView();
    // Reached only when new limits were written; the dead zone and a missing section return
    // earlier. The flag is a reference, so the window that lent it sees the change at once.
    state_.ViewChanged = true;
}

// Paging is a horizontal pan by a step taken from the picture's width, with the flag choosing the
// direction. It goes through PanBy, so the dead zone applies and ViewChanged is set here too.
void NavigationController::PageLeftMenuClick()
{
    if (const ModelSection *section = CentralSection())
        PanBy(PageStep(section->ImageWidth, true), 0);
}

void NavigationController::PageRightMenuClick()
{
    if (const ModelSection *section = CentralSection())
        PanBy(PageStep(section->ImageWidth, false), 0);
}

// ---- Fit, ends, top and scale ----

void NavigationController::MenuFitWidthClick()
{
    // The section itself is not used; the test only makes sure that there is something to fit. The
    // fit covers all displayed lines, not just the central one.
    if (!CentralSection())
        return;
    AEMData &data = host_.LineData();
    FitWidth(ViewLimits::Of(data), DisplayedExtents()).ApplyTo(data);
    host_.MarkAllSectionsForRedraw();
    host_.RefreshView(true);
}

void NavigationController::ToolButton3Click()
{
    ToProfileEnd(StartOfProfile);
}

void NavigationController::ToolButton5Click()
{
    ToProfileEnd(EndOfProfile);
}

// Shared body of the two end commands, which differ only in the function passed in. That function
// gets the current limits, the joined range of the displayed lines and the central section, and
// returns the complete new limits.
void NavigationController::ToProfileEnd(ViewLimits (*end)(ViewLimits, const ProfileExtents &,
                                                          const ModelSection &))
{
    const ModelSection *section = CentralSection();
    if (!section)
        return;
    AEMData &data = host_.LineData();
    end(ViewLimits::Of(data), DisplayedExtents(), *section).ApplyTo(data);
    host_.MarkAllSectionsForRedraw();
    host_.RefreshView(true);
}

void NavigationController::ToolButtonTopOfProfileClick()
{
    const ModelSection *section = CentralSection();
    if (!section)
        return;
    // The top is taken from the central section alone; the heights of the other displayed lines
    // play no part.
    host_.LineData().ViewMaxRL = section->MaxRL;
    host_.MarkAllSectionsForRedraw();
    host_.RefreshView(true);
}

// The Tag is stored as a number but read as text, so 10000 arrives as "10000". A Tag that doesn't
// parse can then be quoted unchanged in the message.
void NavigationController::MenuScaleClick(QAction *item)
{
    const std::string text = FromUi(item->property("Tag").toString());
    const std::optional<int> denominator = ParseScaleDenominator(text);
    if (!denominator) {
        ShowError("A map scale needs a whole number above 0 after \"1:\", not \"" + text + "\".",
                  "Map Scale");
        return;
    }
    SetHorizontalScale(*denominator);
}

void NavigationController::SetHorizontalScale(int denominator)
{
    // Checked again although the menu has already parsed its value, because this method is public
    // and can be called without going through the menu.
    if (denominator <= 0) {
        ShowError("A map scale needs a whole number above 0 after \"1:\", not \"" +
                      std::to_string(denominator) + "\".",
                  "Map Scale");
        return;
    }
    const ModelSection *section = CentralSection();
    AEMData &data = host_.LineData();
    if (data.LineCount() == 0 || !section)
        return;
    // Only the right end of the view moves; the first station stays where it was.
    data.ViewMaxStation =
        static_cast<float>(MapScaleLastStation(*section, denominator, ScreenPixelsPerInch()));
    // Does more than move the view to the top: it also marks the sections and refreshes the view.
    // Without this call the new last station would be stored but not drawn.
    ToolButtonTopOfProfileClick();
}

void NavigationController::XScaleImageDblClick()
{
    SetHorizontalScale(10000);
}

void NavigationController::YScaleImageDblClick()
{
    // The exaggeration is not held here, so the receiver of the signal has to set it and redraw.
    Q_EMIT DefaultExaggerationAsked();
}

void NavigationController::LabelImageInterpColourDblClick()
{
    // The two steps are independent: with no central section the scale stays as it is, but the
    // exaggeration is still asked for.
    XScaleImageDblClick();
    YScaleImageDblClick();
}

// ---- Tool modes ----

void NavigationController::ToolButtonPointClick()
{
    SetPointMode(2);
}

void NavigationController::ToolButtonPanClick()
{
    SetPanMode(2);
}

void NavigationController::ToolButtonRubClick()
{
    SetRubberBandMode(2);
}

// The section editor holds the mode; the setters work on it through the tool buttons' rules.
void NavigationController::ChangeMode(void (ToolModes::*setter)(int), int mode)
{
    // The tool modes object is temporary: it is loaded from the editor, changed by the setter and
    // read back. For the palette's pan button, SetPanMode(1) runs on the loaded mode and Tool()
    // gives the mode to store. The store must come before ShowToolMode, which reads the editor
    // again.
    ToolModes modes;
    modes.Show(state_.Editor.Tool);
    (modes.*setter)(mode);
    state_.Editor.Tool = modes.Tool();
    ShowToolMode();
}

void NavigationController::SetPointMode(int mode)
{
    ChangeMode(&ToolModes::SetPointMode, mode);
}

void NavigationController::SetPanMode(int mode)
{
    ChangeMode(&ToolModes::SetPanMode, mode);
}

void NavigationController::SetRubberBandMode(int mode)
{
    ChangeMode(&ToolModes::SetRubberBandMode, mode);
}

// Can be called whenever the editor's mode has changed elsewhere. setChecked doesn't emit
// triggered, the only signal connected for these three actions, so updating the buttons can't
// start another mode change.
void NavigationController::ShowToolMode()
{
    ToolModes modes;
    modes.Show(state_.Editor.Tool);
    ToolButtonPoint->setChecked(modes.Point);
    ToolButtonPan->setChecked(modes.Pan);
    ToolButtonRub->setChecked(modes.Rub);
    UpdateSectionCursors();
}

// Sets the cursor on the section images that exist now. An image created later, or a line
// displayed later, needs another call.
void NavigationController::UpdateSectionCursors()
{
    ToolModes modes;
    modes.Show(state_.Editor.Tool);
    const int number = modes.CursorNumber();
    // Number 23 appears as an up arrow on the sections, not as the plain arrow stored under it. A
    // number absent from the map would be added with a default cursor by the lookup.
    const QCursor cursor = number == 23 ? QCursor(Qt::UpArrowCursor) : ScreenCursors[number];
    AEMData &data = host_.LineData();
    for (int line : host_.DisplayView().Lines()) {
        const AEMDataSet *ds = data.GetDataSet(line);
        if (!data.IsValid(line) || !ds || ds->SectionImage.isNull())
            continue;
        if (SectionImage *image = state_.SectionImageOf(line))
            image->setCursor(cursor);
    }
}

// ---- Other windows and lines ----

void NavigationController::NavigationWindow1Click()
{
    // Null until LinkPalette has run, and again after the palette is destroyed; the command then
    // does nothing.
    if (!palette_)
        return;
    palette_->setVisible(!palette_->isVisible());
    if (palette_->isVisible())
        palette_->raise();
}

// An empty name or one that is not in the tool bar's list is ignored without a message. Otherwise
// the list is moved first and the signal sent afterwards, so receivers find the new line already
// current.
void NavigationController::GotoLine(const std::string &name)
{
    const int index = c_.ToolBar->Find(name);
    if (name.empty() || index < 0)
        return;
    c_.ToolBar->SetCurrentLine(index);
    Q_EMIT LineChosen();
}

void NavigationController::ButtonGotoMinRLLineClick()
{
    // If no range 2 has been collected yet, the lookup adds a default entry to the window's map,
    // and GotoLine decides whether its label names a line.
    GotoLine(state_.PlanExtents[2].minLabel);
}

void NavigationController::ButtonGotoMaxRLLineClick()
{
    GotoLine(state_.PlanExtents[2].maxLabel);
}

void NavigationController::MenuUseAlternateHotKeysClick()
{
    // Reads the tick from the action and not from a signal argument, so the value is right for
    // both signals connected to it.
    Q_EMIT AlternateHotKeysChanged(MenuUseAlternateHotKeys->isChecked());
}

void NavigationController::MenuOpenExplorerWindowClick()
{
    // The folder goes to the file manager as one argument, never through a shell.
    if (!ProgramShell().ShowInFileManager(state_.CurrentFolder))
        ShowError("Unable to open the project folder " + state_.CurrentFolder + " in the file manager.",
                  "Project Folder");
}

// ---- Keyboard help ----

void NavigationController::FillShortcutHelp()
{
    // The program file's modification time serves as the build time, so anything that changes that
    // time also changes the date passed on.
    const QDateTime built = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    c_.HelpSheet->FillShortcutHelp(HelpBuildLine(GetFileVersionString("", 4), built));
}

// Removes both the selection and the current cell, so a click leaves no mark in the grid. Printing
// calls it too, to keep a highlighted cell off the paper.
void NavigationController::StringGridHelpClick()
{
    c_.HelpSheet->StringGridHelp->clearSelection();
    c_.HelpSheet->StringGridHelp->setCurrentItem(nullptr);
}

// Prepares the grid, asks for printer and range, then draws through PrintPages. The help is filled
// in here as well, because its tab need not have been opened before.
void NavigationController::ButtonPrintHelpClick()
{
    StringGridHelpClick();
    FillShortcutHelp();
    const int pages = c_.Pages->count();
    QPrinter printer;
    // Page numbers in the dialog run from 1 to the number of tabs, while the range used for
    // drawing holds indexes.
    printer.setFromTo(1, pages);
    QPrintDialog dialog(&printer, c_.Window);
    dialog.setWindowTitle(QStringLiteral("Print Help"));
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintSelection);
    dialog.setMinMax(1, pages);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    // All is the fallback: a print range that is neither a selection nor a page range prints
    // everything.
    PrintChoice choice = PrintChoice::All;
    if (printer.printRange() == QPrinter::Selection)
        choice = PrintChoice::Selection;
    else if (printer.printRange() == QPrinter::PageRange)
        choice = PrintChoice::Pages;
    const PageIndexes range =
        PrintedPages(choice, printer.fromPage(), printer.toPage(), c_.Pages->currentIndex(), pages);
    // An empty range ends here, before the printer is started, so no blank job is sent.
    if (range.last < range.first)
        return;
    std::string why;
    QPainter painter;
    const PrintOutcome printed = PrintPages(
        printer, painter,
        [&] {
            // Scales with the printer's resolution to keep the grid about the same size on paper:
            // 96 dots per inch give 1, and 600 give 600 / 96 = 6.25.
            const double scale = printer.resolution() / 96.0;
            for (int index = range.first; index <= range.last; ++index) {
                // The first page is already open when drawing starts, so a new one is needed only
                // from the second on. For indexes 0 to 2, newPage is called twice.
                if (index > range.first)
                    printer.newPage();
                c_.HelpSheet->PaintGrid(painter, QPoint(100, 100), scale);
            }
        },
        why);
    // A printer that never opened and one that failed midway get different messages. The reason is
    // added in brackets when there is one; otherwise the sentence just ends with a full stop.
    if (printed == PrintOutcome::NotStarted)
        ShowError("Unable to print the keyboard help: the printer could not be opened" +
                      (why.empty() ? std::string(".") : " (" + why + ")."),
                  "Print Help");
    else if (printed == PrintOutcome::Failed)
        ShowError("Unable to print the keyboard help: the printer reported an error" +
                      (why.empty() ? std::string(".") : " (" + why + ")."),
                  "Print Help");
}
