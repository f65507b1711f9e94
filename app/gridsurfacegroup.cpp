/*
 * Keeps one GridSurfaceOptions in step with the controls of the group. A handler copies its
 * control into options_ first and then emits Changed, so a listener that calls Options sees the
 * new value. ShowOptions goes the other way and must not echo back: it writes the edits and the
 * radio group under Guarded, and the constructor's connections skip their handler while IsGuarded
 * holds.
 */
#include "app/gridsurfacegroup.h"

#include "app/settingskeys.h"
#include "app/tagguard.h"
#include "core/mystats.h"
#include "core/myutils_colour.h"
#include "core/myutils_convert.h"
#include "core/namevaluelist.h"
#include "core/ui/numberedits.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

namespace {

// WindowText is the palette role a plain QFrame draws its line with, so the sample line takes the
// colour from there.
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
    // A stored 1.50 measures as width 4 with 2 decimals, so a value of 1.5 goes back on screen as
    // 1.50.
    StatsCalculator measure(3.0f);
    measure.AddText(stored);
    return FloatToStrWidth(value, measure.Width(), measure.Precision());
}

} // namespace

GridSurfaceGroup::GridSurfaceGroup(QWidget *parent) : QGroupBox(parent)
{
    setupUi(this);
    SetPenColour(ShapeSampleGridLineColour, options_.Colour);
    for (QLineEdit *edit : {EditSampleGridFactor, EditSampleGridOffset})
        TakeRealNumbersKeepingLast(edit);
    connect(CheckBoxSampleGridFile, &QCheckBox::clicked, this,
            &GridSurfaceGroup::CheckBoxSampleGridFileClick);
    connect(ButtonSetEditSampleGridFile, &QPushButton::clicked, this,
            &GridSurfaceGroup::ButtonSetEditSampleGridFileClick);
    for (QLineEdit *edit : {EditSampleGridFile, EditSampleGridFactor, EditSampleGridOffset})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] {
            if (!IsGuarded(edit))
                EditSampleGridFileChange();
        });
    connect(Button1, &QPushButton::clicked, this, &GridSurfaceGroup::Button1Click);
    connect(RadioGroupSampleGridDisplayOrder, &RadioGroup::itemIndexChanged, this, [this] {
        if (!IsGuarded(RadioGroupSampleGridDisplayOrder))
            RadioGroupSampleGridDisplayOrderClick();
    });
}

void GridSurfaceGroup::CheckBoxSampleGridFileClick()
{
    options_.On = CheckBoxSampleGridFile->isChecked();
    Q_EMIT Changed();
}

void GridSurfaceGroup::ButtonSetEditSampleGridFileClick()
{
    FileDialogOptions dialog;
    dialog.caption = "Grid File";
    dialog.folder = folder_;
    dialog.filter = "Grid files (*.grd);;All files (*)";
    // Setting the text runs EditSampleGridFileChange only when the text differs; storing the path
    // and emitting here covers picking the file already shown. A cancelled dialog changes nothing.
    if (const auto file = UserInteraction().OpenFile(dialog)) {
        EditSampleGridFile->setText(ToUi(*file));
        options_.File = *file;
        Q_EMIT Changed();
    }
}

// Reads all three edits whichever one changed. The current option is the fallback: with a factor
// of 2, typing a lone minus sign leaves 2, and going on to -3 gives -3.
void GridSurfaceGroup::EditSampleGridFileChange()
{
    options_.File = FromUi(EditSampleGridFile->text());
    options_.Factor = StrToFloatDefault(FromUi(EditSampleGridFactor->text()), options_.Factor);
    options_.Offset = StrToFloatDefault(FromUi(EditSampleGridOffset->text()), options_.Offset);
    Q_EMIT Changed();
}

void GridSurfaceGroup::Button1Click()
{
    if (const auto colour = UserInteraction().ChooseColour(options_.Colour)) {
        options_.Colour = *colour;
        SetPenColour(ShapeSampleGridLineColour, *colour);
        Q_EMIT Changed();
    }
}

void GridSurfaceGroup::RadioGroupSampleGridDisplayOrderClick()
{
    options_.DisplayOrder = static_cast<int16_t>(RadioGroupSampleGridDisplayOrder->itemIndex());
    Q_EMIT Changed();
}

void GridSurfaceGroup::ShowOptions(const GridSurfaceOptions &options, const NameValueList &file)
{
    options_ = options;
    // setChecked emits toggled but not clicked, so the tick needs no guard.
    CheckBoxSampleGridFile->setChecked(options.On);
    // Without the guard the handler would read the factor and offset edits while they still hold
    // the earlier texts, and put those into options_.
    Guarded(EditSampleGridFile, 1, [&] { EditSampleGridFile->setText(ToUi(options.File)); });
    SetPenColour(ShapeSampleGridLineColour, options.Colour);
    const std::pair<QLineEdit *, const char *> numbers[] = {{EditSampleGridFactor, "GridSample.Factor"},
                                                            {EditSampleGridOffset, "GridSample.Offset"}};
    for (const auto &[edit, key] : numbers) {
        const std::string stored = file.Value(key);
        const float value = edit == EditSampleGridFactor ? options.Factor : options.Offset;
        float parsed = 0;
        // A stored text that is no number has no digits to copy, so the value is shown in the
        // plain settings format.
        const std::string shown =
            TryParseFloat(stored, parsed) ? ShownLikeStored(stored, value) : FloatSettingText(value);
        Guarded(edit, 1, [&] { edit->setText(ToUi(shown)); });
    }
    Guarded(RadioGroupSampleGridDisplayOrder, 1,
            [&] { RadioGroupSampleGridDisplayOrder->setItemIndex(options.DisplayOrder); });
}
