/*
 * Lets the user edit thematic stops, surface colours, the section background and the pen and
 * error-threshold options, with Globals and InterpLayer as the shared state behind the widgets.
 * ShowSettings carries stored values into the widgets; after that the handlers write each change
 * back and emit a signal where others have to follow. Values set by code run under a guard or a
 * signal blocker, so they don't return as user edits. A thematic edit reads the table into stop
 * lines, changes them, rebuilds the table and then calls StopsEdited, which stores what the table
 * holds.
 */
#include "app/colouringpage.h"

#include "app/colourediting.h"
#include "app/settingskeys.h"
#include "app/tagguard.h"
#include "core/inlines.h"
#include "core/myutils_colour.h"
#include "core/ui/numberedits.h"
#include "model/canvas.h"
#include "model/globalobject.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QHeaderView>
#include <QSignalBlocker>

#include <algorithm>
#include <cstdint>

ColouringPage::ColouringPage(QWidget *parent) : QWidget(parent)
{
    // This creates the child widgets, so it has to come before any line that touches one.
    setupUi(this);
    CSpinEditPenWidth->setMaximum(6);
    ValueListThematic->verticalHeader()->hide();
    ValueListThematic->horizontalHeader()->setStretchLastSection(true);
    QFont listFont = ListBoxColours->font();
    listFont.setBold(true);
    listFont.setPixelSize(19);
    ListBoxColours->setFont(listFont);
    // The order matters: an item's index is also its index into InterpLayer.Colours, and
    // RefreshSurfaceColours and ListBoxColoursDblClick rely on six entries.
    for (const char *name : {"A", "B", "C", "D", "E", "Non Active"}) {
        auto *item = new QListWidgetItem(QString::fromLatin1(name), ListBoxColours);
        item->setSizeHint(QSize(0, 25));
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    }

    connect(ValueListThematic, &QTableWidget::cellPressed, this, &ColouringPage::ValueListThematicSelectCell);
    // The double-click handler works from SelectedRow alone, so the row is stored first and the
    // dialog opens for the stop under the mouse.
    connect(ValueListThematic, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        ValueListThematicSelectCell(row, column);
        ValueListThematicDblClick();
    });
    // itemChanged also fires when code fills a cell, which is why RefreshThematicEditor blocks the
    // table's signals.
    connect(ValueListThematic, &QTableWidget::itemChanged, this,
            &ColouringPage::ValueListThematicSetEditText);
    connect(ButtonInsertRow, &QPushButton::clicked, this, &ColouringPage::ButtonInsertRowClick);
    connect(ButtonDeleteRow, &QPushButton::clicked, this, &ColouringPage::ButtonDeleteRowClick);
    connect(ButtonDefaultThematic, &QPushButton::clicked, this, &ColouringPage::ButtonDefaultThematicClick);
    connect(ButtonSaveColour, &QPushButton::clicked, this, &ColouringPage::ButtonSaveColourClick);
    connect(ButtonLoadColour, &QPushButton::clicked, this, &ColouringPage::ButtonLoadColourClick);
    connect(ListBoxColours, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { ListBoxColoursDblClick(ListBoxColours->row(item)); });
    connect(ButtonColoursResetDefault, &QPushButton::clicked, this,
            &ColouringPage::ButtonColoursResetDefaultClick);
    connect(Button11, &QPushButton::clicked, this, &ColouringPage::Button11Click);
    connect(ButtonShape2, &QPushButton::clicked, this, &ColouringPage::ButtonShape2Click);
    connect(CheckBoxTwoColours, &QCheckBox::clicked, this, &ColouringPage::UpdateBackgroundColours);
    // Both spin boxes share one handler, which stores mode and width together whichever of them
    // moved.
    for (QSpinBox *spin : {CSpinEditPenMode, CSpinEditPenWidth})
        connect(spin, &QSpinBox::valueChanged, this, &ColouringPage::CSpinEditPenModeChange);
    connect(CheckBoxSlowDrawing, &QCheckBox::clicked, this, &ColouringPage::CheckBoxSlowDrawingClick);
    connect(CheckBoxFadeLast, &QCheckBox::clicked, this, &ColouringPage::CheckBoxFadeLastClick);
    // The luminances take the colour model's scale; the maximum sets the track bar's in hundredths.
    for (QLineEdit *edit : {EditFadeLastLum, EditRMSLum})
        TakeWholeNumbers(edit, 0, MostLuminance, DefaultLuminance);
    TakeRealNumbers(LabeledEditMaxRMS->edit(), 20, {0, RMSTrackLargest});
    connect(EditFadeLastLum, &QLineEdit::textChanged, this, &ColouringPage::EditFadeLastLumChange);
    connect(LabeledEditMaxRMS, &LabeledEdit::textChanged, this, &ColouringPage::LabeledEditMaxRMSChange);
    connect(RadioGroupRMSColour, &RadioGroup::itemIndexChanged, this,
            &ColouringPage::RadioGroupRMSColourClick);
    connect(CheckBoxSkipRMS, &QCheckBox::clicked, this, &ColouringPage::CheckBoxSkipRMSClick);
    connect(CheckBoxRMSFade, &QCheckBox::clicked, this, &ColouringPage::CheckBoxRMSFadeClick);
    connect(EditRMSLum, &QLineEdit::textChanged, this, &ColouringPage::EditRMSLumChange);
    // Starting colours only; ShowSettings replaces them with the stored ones. The frames' palettes
    // are where the page keeps its two background colours.
    SetShapeColour(Shape1, 0xC0DCC0);
    SetShapeColour(Shape2, 0xC0F8C0);
}

int ColouringPage::PenMode() const
{
    return CSpinEditPenMode->value();
}

int ColouringPage::PenWidth() const
{
    return CSpinEditPenWidth->value();
}

void ColouringPage::SetPenWidth(int width)
{
    // Under the guard CSpinEditPenModeChange returns at once, so a width set from outside is shown
    // but neither stored in Globals nor announced by PenChanged.
    Guarded(CSpinEditPenWidth, 1, [&] { CSpinEditPenWidth->setValue(width); });
}

void ColouringPage::ShowSettings()
{
    const GlobalObject &g = Globals;
    RefreshThematicEditor(g.ThematicColours.Stops);
    RefreshSurfaceColours();
    // Both frames and the tick must be set before UpdateBackgroundColours runs, because it writes
    // Globals back from these widgets and would otherwise replace the stored background with what
    // they showed before.
    SetShapeColour(Shape1, g.SectionBG1);
    SetShapeColour(Shape2, g.SectionBG2);
    CheckBoxTwoColours->setChecked(g.SectionBGTwoColours);
    // setChecked doesn't emit clicked, so the preview and the visibility of the second colour have
    // to be brought up to date by this call.
    UpdateBackgroundColours();
    Guarded(CSpinEditPenMode, 1, [&] { CSpinEditPenMode->setValue(g.PenMode); });
    CheckBoxSlowDrawing->setChecked(g.SlowDrawing);
    CheckBoxFadeLast->setChecked(g.FadeLast);
    Guarded(EditFadeLastLum, 1, [&] { EditFadeLastLum->setText(QString::number(g.FadeLastLum)); });
    // Unguarded, the new text would be parsed back into RMSThresholdMax and RMSMaximumChanged
    // would go out while settings are only being shown.
    Guarded(LabeledEditMaxRMS, 1,
            [&] { LabeledEditMaxRMS->setText(ToUi(FloatSettingText(g.RMSThresholdMax))); });
    Guarded(RadioGroupRMSColour, 1, [&] { RadioGroupRMSColour->setItemIndex(g.RMSColour); });
    CheckBoxSkipRMS->setChecked(g.RMSAutoInterpSkip);
    CheckBoxRMSFade->setChecked(g.RMSColourFade);
    Guarded(EditRMSLum, 1, [&] { EditRMSLum->setText(QString::number(g.RMSFadeLuminance)); });
}

// ---- Thematic stops ----

std::vector<std::string> ColouringPage::EditorStops() const
{
    std::vector<std::string> stops;
    for (int row = 0; row < ValueListThematic->rowCount(); ++row) {
        const QTableWidgetItem *key = ValueListThematic->item(row, 0);
        const QTableWidgetItem *colour = ValueListThematic->item(row, 1);
        // The colour cell has no text, so its number comes from the user role: key "10" with role
        // "255" gives "10=255". A cell without an item counts as empty text.
        stops.push_back(FromUi(key ? key->text() : QString()) + "=" +
                        FromUi(colour ? colour->data(Qt::UserRole).toString() : QString()));
    }
    return stops;
}

void ColouringPage::RefreshThematicEditor(const std::vector<std::string> &stops)
{
    // Without the blocker each setItem would reach StopsEdited and store a half-filled table as
    // the thematic stops.
    const QSignalBlocker quiet(ValueListThematic);
    ValueListThematic->setRowCount(static_cast<int>(stops.size()));
    for (int row = 0; row < static_cast<int>(stops.size()); ++row) {
        const std::string &stop = stops[static_cast<size_t>(row)];
        ValueListThematic->setItem(row, 0, new QTableWidgetItem(ToUi(StopRowKey(stop))));
        // The colour column shows the colour, not its number, and is chosen by dialog, never typed.
        auto *colour = new QTableWidgetItem();
        const size_t eq = stop.find('=');
        // The colour text is kept as it stands, even when it is no number, so EditorStops returns
        // it unchanged although the cell then shows colour 0.
        colour->setData(Qt::UserRole, ToUi(eq == std::string::npos ? std::string() : stop.substr(eq + 1)));
        colour->setBackground(ToQColor(StopRowColour(stop)));
        colour->setFlags(Qt::ItemIsEnabled);
        ValueListThematic->setItem(row, 1, colour);
    }
}

void ColouringPage::StopsEdited()
{
    // The stops are read from the table, so a caller that changed a list of its own must call
    // RefreshThematicEditor first or its change is lost.
    Globals.ThematicColours.Stops = EditorStops();
    Q_EMIT ThematicChanged();
}

void ColouringPage::ValueListThematicSelectCell(int row, int)
{
    // Table rows count from 0 and stop rows from 1: pressing the third stop stores 3, the form
    // InsertStopRow and DeleteStopRow take.
    SelectedRow = row + 1;
}

void ColouringPage::ValueListThematicSetEditText()
{
    StopsEdited();
}

void ColouringPage::ValueListThematicDblClick()
{
    // The remembered row isn't adjusted when stops go: after deleting the third of three it still
    // says 3 while two rows remain. The check keeps the index below inside the list.
    if (SelectedRow < 1 || SelectedRow > ValueListThematic->rowCount())
        return;
    std::vector<std::string> stops = EditorStops();
    // A reference into the local list, so assigning to it below changes the list that refills the
    // table. A cancelled dialog leaves both alone.
    std::string &stop = stops[static_cast<size_t>(SelectedRow - 1)];
    const auto chosen = UserInteraction().ChooseColour(StopRowColour(stop));
    if (!chosen)
        return;
    stop = StopRowKey(stop) + "=" + std::to_string(*chosen);
    RefreshThematicEditor(stops);
    StopsEdited();
}

void ColouringPage::ButtonInsertRowClick()
{
    std::vector<std::string> stops = EditorStops();
    InsertStopRow(stops, SelectedRow);
    RefreshThematicEditor(stops);
    StopsEdited();
}

void ColouringPage::ButtonDeleteRowClick()
{
    std::vector<std::string> stops = EditorStops();
    // SelectedRow stays put after a deletion: with row 2 of four remembered, a second click
    // removes the stop that moved up into row 2. On false nothing is refreshed or announced.
    if (!DeleteStopRow(stops, SelectedRow))
        return;
    RefreshThematicEditor(stops);
    StopsEdited();
}

void ColouringPage::ButtonDefaultThematicClick()
{
    if (UserInteraction().Ask("Do you want to reset to default colours and loose these settings?",
                              "Reset Thematic Colours", Buttons::OkCancel, Answer::Ok) != Answer::Ok)
        return;
    RefreshThematicEditor(Thematic().Stops);
    StopsEdited();
}

namespace {

FileDialogOptions ColourFileDialog(const std::string &caption)
{
    FileDialogOptions o;
    o.caption = caption;
    o.filter = "Colour Settings (*.col)";
    o.defaultExtension = "col";
    return o;
}

} // namespace

void ColouringPage::ButtonSaveColourClick()
{
    const auto path = UserInteraction().SaveFile(ColourFileDialog("Save Colours to File"));
    if (!path)
        return;
    std::string error;
    // Writes the stored stops, not the table; the two agree because edits in the table pass
    // through StopsEdited.
    if (!SaveStopsFile(*path, Globals.ThematicColours.Stops, &error))
        ShowMessage("Unable to save file!\n" + error, "Colours", MessageKind::Error);
}

void ColouringPage::ButtonLoadColourClick()
{
    if (const auto path = UserInteraction().OpenFile(ColourFileDialog("Load Colours From File"))) {
        std::string error;
        if (const auto stops = LoadStopsFile(*path, &error))
            Globals.ThematicColours.Stops = *stops;
        else
            ShowMessage("Unable to load file!\n" + error, "Colours", MessageKind::Error);
    }
    // Reached after a load, a failure and a cancelled dialog alike. In the last two cases the old
    // stops are still in Globals, so the table shows them again and ThematicChanged goes out with
    // nothing altered.
    RefreshThematicEditor(Globals.ThematicColours.Stops);
    Q_EMIT ThematicChanged();
}

// ---- Surface colours and background ----

void ColouringPage::RefreshSurfaceColours()
{
    // Both bounds are needed: the list's count protects item(i), and 6 protects the colour array.
    for (int i = 0; i < ListBoxColours->count() && i < 6; ++i) {
        const TColor colour = InterpLayer.Colours[static_cast<size_t>(i)];
        QListWidgetItem *item = ListBoxColours->item(i);
        item->setForeground(ToQColor(colour));
        item->setBackground(ToQColor(ContrastColour(colour)));
    }
}

void ColouringPage::ListBoxColoursDblClick(int item)
{
    if (item < 0 || item >= 6)
        return;
    // A reference to the shared colour itself, so the assignment below takes effect at once,
    // before the list is repainted and the signal sent.
    TColor &colour = InterpLayer.Colours[static_cast<size_t>(item)];
    const auto chosen = UserInteraction().ChooseColour(colour);
    if (!chosen)
        return;
    colour = *chosen;
    RefreshSurfaceColours();
    Q_EMIT SurfaceColoursChanged();
}

void ColouringPage::ButtonColoursResetDefaultClick()
{
    InterpLayer.ResetColours();
    RefreshSurfaceColours();
    Q_EMIT SurfaceColoursChanged();
}

TColor ColouringPage::ShapeColour(int shape) const
{
    // Shape 1 means Shape1 and any other number Shape2. The colour is read back from the palette
    // that SetShapeColour fills.
    return FromQColor((shape == 1 ? Shape1 : Shape2)->palette().color(QPalette::Window));
}

void ColouringPage::SetShapeColour(QFrame *shape, TColor colour)
{
    QPalette p = shape->palette();
    p.setColor(QPalette::Window, ToQColor(colour));
    shape->setPalette(p);
}

void ColouringPage::ChooseShapeColour(QFrame *shape)
{
    // A cancelled dialog still shows the preview and hands the unchanged colours on.
    if (const auto chosen = UserInteraction().ChooseColour(ShapeColour(shape == Shape1 ? 1 : 2)))
        SetShapeColour(shape, *chosen);
    UpdateBackgroundColours();
}

void ColouringPage::Button11Click()
{
    ChooseShapeColour(Shape1);
}

void ColouringPage::ButtonShape2Click()
{
    ChooseShapeColour(Shape2);
}

void ColouringPage::UpdateBackgroundColours()
{
    // The tick decides between a vertical gradient and a plain fill, and hides the second colour's
    // controls in the plain case.
    const bool two = CheckBoxTwoColours->isChecked();
    ButtonShape2->setVisible(two);
    Shape2->setVisible(two);
    QImage &preview = Image1->NewPicture(Qt::white);
    Canvas canvas(preview);
    if (two)
        canvas.GradientFillVertical(0, 0, preview.width(), preview.height(), ShapeColour(1), ShapeColour(2));
    else
        canvas.FillSolid(0, 0, preview.width(), preview.height(), ShapeColour(1));
    Globals.SectionBGTwoColours = two;
    Globals.SectionBG1 = ShapeColour(1);
    // Stored even while hidden, so ticking two colours again brings the earlier second colour
    // back.
    Globals.SectionBG2 = ShapeColour(2);
}

// ---- Drawing switches ----

void ColouringPage::CSpinEditPenModeChange()
{
    // A guard on either box stops the handler, since it reads both and would store a value that is
    // only being shown.
    if (IsGuarded(CSpinEditPenMode) || IsGuarded(CSpinEditPenWidth))
        return;
    Globals.PenMode = PenMode();
    Globals.PenWidth = PenWidth();
    Q_EMIT PenChanged();
}

void ColouringPage::CheckBoxSlowDrawingClick()
{
    Globals.SlowDrawing = CheckBoxSlowDrawing->isChecked();
}

void ColouringPage::CheckBoxFadeLastClick()
{
    Globals.FadeLast = CheckBoxFadeLast->isChecked();
}

void ColouringPage::EditFadeLastLumChange()
{
    // Runs on every change of the text, so unreadable or out-of-range input is stored as
    // DefaultLuminance at once, without waiting for the edit to be finished.
    if (!IsGuarded(EditFadeLastLum))
        Globals.FadeLastLum = TypedLuminance(FromUi(EditFadeLastLum->text()));
}

// ---- Error threshold options ----

void ColouringPage::LabeledEditMaxRMSChange()
{
    if (IsGuarded(LabeledEditMaxRMS))
        return;
    Globals.RMSThresholdMax = TypedRMSMaximum(FromUi(LabeledEditMaxRMS->text()));
    // The signal carries track bar steps, not the threshold: a typed 12.5 is sent as 1250, and
    // text that is no number becomes 20 and is sent as 2000.
    Q_EMIT RMSMaximumChanged(RMSTrackPosition(Globals.RMSThresholdMax));
}

void ColouringPage::RadioGroupRMSColourClick()
{
    // A negative index would wrap in the unsigned byte, -1 to 255, so it is raised to 0 first.
    if (!IsGuarded(RadioGroupRMSColour))
        Globals.RMSColour = static_cast<uint8_t>(std::max(RadioGroupRMSColour->itemIndex(), 0));
}

void ColouringPage::CheckBoxSkipRMSClick()
{
    Globals.RMSAutoInterpSkip = CheckBoxSkipRMS->isChecked();
}

void ColouringPage::CheckBoxRMSFadeClick()
{
    Globals.RMSColourFade = CheckBoxRMSFade->isChecked();
}

void ColouringPage::EditRMSLumChange()
{
    if (!IsGuarded(EditRMSLum))
        Globals.RMSFadeLuminance = TypedLuminance(FromUi(EditRMSLum->text()));
}

std::string ColouringPage::MaxRMSText() const
{
    // Hands out the text as typed, not the parsed maximum, so it can differ from RMSThresholdMax
    // when it is no number.
    return FromUi(LabeledEditMaxRMS->text());
}

void ColouringPage::ShowRMSOptions()
{
    // Refreshes just these two controls from Globals; the luminance, fade and maximum keep what
    // they show until ShowSettings. The guard stops the radio group from writing its index
    // straight back.
    Guarded(RadioGroupRMSColour, 1, [&] { RadioGroupRMSColour->setItemIndex(Globals.RMSColour); });
    Guarded(CheckBoxSkipRMS, 1, [&] { CheckBoxSkipRMS->setChecked(Globals.RMSAutoInterpSkip); });
}
