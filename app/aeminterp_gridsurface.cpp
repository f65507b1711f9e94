// The grid surface: a grid file sampled along each line and drawn over its section as one more line,
// scaled and shifted, in its own colour, before or after the current surface.

#include "app/aeminterp.h"

#include "app/settingskeys.h"
#include "app/tagguard.h"
#include "core/mystats.h"
#include "core/myutils_colour.h"
#include "core/myutils_convert.h"
#include "core/namevaluelist.h"
#include "core/ui/radiogroup.h"
#include "model/globalobject.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "ui_aeminterp_gridsurface.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Each edit, tick or choice in the grid surface group goes straight into Globals through its
// handler, and ShowGridSurfaceSettings carries the values the other way when the settings are
// shown. BuildGridSurfaceGroup has to run first, since it sets the widget pointers the others use.
// The text edits and the radio group signal on changes made by code too, so they are filled under
// Guarded and their connections skip a guarded widget. The handlers ask for no redraw of the
// sections.
void SetPenColour(QFrame *shape, TColor colour)
{
    QPalette palette = shape->palette();
    palette.setColor(QPalette::WindowText, ToQColor(colour));
    shape->setPalette(palette);
    shape->setProperty("PenColour", static_cast<uint>(colour));
}

// A number shown as the project file wrote it: its width and decimals measured from the stored text.
std::string ShownLikeStored(const std::string &stored, float value)
{
    // With "2.50" stored, a value of 2.5 comes back with two decimals, not as "2.5".
    StatsCalculator measure(3.0f);
    measure.AddText(stored);
    return FloatToStrWidth(value, measure.Width(), measure.Precision());
}

} // namespace

void TMainForm::BuildGridSurfaceGroup()
{
    gridSurface_ = std::make_unique<Ui::TMainFormGridSurface>();
    auto *group = new QGroupBox(TabSheet4Colouring);
    gridSurface_->setupUi(group);
    // On a page without a form layout the group stays a child of the page but takes no row in it.
    if (auto *form = qobject_cast<QFormLayout *>(TabSheet4Colouring->layout()))
        form->addRow(group);
    const auto &u = *gridSurface_;
    CheckBoxSampleGridFile = u.CheckBoxSampleGridFile;
    EditSampleGridFile = u.EditSampleGridFile;
    ButtonSetEditSampleGridFile = u.ButtonSetEditSampleGridFile;
    EditSampleGridFactor = u.EditSampleGridFactor;
    EditSampleGridOffset = u.EditSampleGridOffset;
    Button1 = u.Button1;
    ShapeSampleGridLineColour = u.ShapeSampleGridLineColour;
    RadioGroupSampleGridDisplayOrder = u.RadioGroupSampleGridDisplayOrder;
    SetPenColour(ShapeSampleGridLineColour, Globals.GridSurfaceColour);

    // Only a user's click raises clicked, so the setChecked in ShowGridSurfaceSettings needs no
    // guard.
    connect(CheckBoxSampleGridFile, &QCheckBox::clicked, this, &TMainForm::CheckBoxSampleGridFileClick);
    connect(ButtonSetEditSampleGridFile, &QPushButton::clicked, this,
            &TMainForm::ButtonSetEditSampleGridFileClick);
    for (QLineEdit *edit : {EditSampleGridFile, EditSampleGridFactor, EditSampleGridOffset})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] {
            if (!IsGuarded(edit))
                EditSampleGridFileChange();
        });
    connect(Button1, &QPushButton::clicked, this, &TMainForm::Button1Click);
    connect(RadioGroupSampleGridDisplayOrder, &RadioGroup::itemIndexChanged, this, [this] {
        if (!IsGuarded(RadioGroupSampleGridDisplayOrder))
            RadioGroupSampleGridDisplayOrderClick();
    });
}

void TMainForm::CheckBoxSampleGridFileClick()
{
    Globals.GridSurfaceOn = CheckBoxSampleGridFile->isChecked();
    // Ticking shows the file in panel 12 and unticking empties it; a file chosen later leaves the
    // panel as it is.
    StatusPanels[12]->setText(Globals.GridSurfaceOn ? ToUi(Globals.GridSurfaceFile) : QString());
}

void TMainForm::ButtonSetEditSampleGridFileClick()
{
    FileDialogOptions options;
    options.caption = "Grid File";
    options.folder = CurrentFolder;
    options.filter = "Grid files (*.grd);;All files (*)";
    if (const auto file = UserInteraction().OpenFile(options)) {
        // This unguarded setText runs EditSampleGridFileChange when the text differs; the next
        // line then stores the path as the dialog gave it, whether or not the signal came.
        EditSampleGridFile->setText(ToUi(*file));
        Globals.GridSurfaceFile = *file;
    }
}

void TMainForm::EditSampleGridFileChange()
{
    Globals.GridSurfaceFile = FromUi(EditSampleGridFile->text());
    // Runs at every keystroke, so a half-typed number keeps the last good value: with a factor of
    // 2, typing "-" leaves 2 until the text parses.
    Globals.GridSurfaceFactor =
        StrToFloatDefault(FromUi(EditSampleGridFactor->text()), Globals.GridSurfaceFactor);
    Globals.GridSurfaceOffset =
        StrToFloatDefault(FromUi(EditSampleGridOffset->text()), Globals.GridSurfaceOffset);
}

void TMainForm::Button1Click()
{
    if (const auto colour = UserInteraction().ChooseColour(Globals.GridSurfaceColour)) {
        Globals.GridSurfaceColour = *colour;
        SetPenColour(ShapeSampleGridLineColour, *colour);
    }
}

void TMainForm::RadioGroupSampleGridDisplayOrderClick()
{
    Globals.GridDisplayOrder = static_cast<int16_t>(RadioGroupSampleGridDisplayOrder->itemIndex());
}

void TMainForm::ShowGridSurfaceSettings(const NameValueList &file)
{
    CheckBoxSampleGridFile->setChecked(Globals.GridSurfaceOn);
    // EditSampleGridFileChange reads all three edits, so without the guard this setText would put
    // the old factor and offset texts into Globals before the loop below shows the new ones.
    Guarded(EditSampleGridFile, 1, [&] { EditSampleGridFile->setText(ToUi(Globals.GridSurfaceFile)); });
    SetPenColour(ShapeSampleGridLineColour, Globals.GridSurfaceColour);
    const std::pair<QLineEdit *, const char *> numbers[] = {{EditSampleGridFactor, "GridSample.Factor"},
                                                            {EditSampleGridOffset, "GridSample.Offset"}};
    for (const auto &[edit, key] : numbers) {
        const std::string stored = file.Value(key);
        const float value =
            edit == EditSampleGridFactor ? Globals.GridSurfaceFactor : Globals.GridSurfaceOffset;
        // Filled only to test that the stored text is a number; what is shown is the value from
        // Globals, in the stored text's format or, failing that, in the general one.
        float parsed = 0;
        const std::string shown =
            TryParseFloat(stored, parsed) ? ShownLikeStored(stored, value) : FloatSettingText(value);
        Guarded(edit, 1, [&] { edit->setText(ToUi(shown)); });
    }
    Guarded(RadioGroupSampleGridDisplayOrder, 1,
            [&] { RadioGroupSampleGridDisplayOrder->setItemIndex(Globals.GridDisplayOrder); });
}
