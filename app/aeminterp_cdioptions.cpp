// The "CDI Options" page: how .cdi section files are read. The page and the CDI record of the display
// settings mirror each other; the record is what the readers use and what the settings keep.

#include "app/aeminterp.h"

#include "app/settingskeys.h"
#include "app/tagguard.h"
#include "core/myutils_convert.h"
#include "core/ui/radiogroup.h"
#include "model/globalobject.h"
#include "platform/uitext.h"
#include "ui_aeminterp_cdioptions.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include <limits>

namespace {

// The current value is handed over as the default, so a text that does not convert, such as one
// half typed, leaves the setting as it was.
int IntOf(const QLineEdit *edit, int current)
{
    return StrToIntDefault(FromUi(edit->text()), current);
}

// A column index or thickness: a text that is no 16-bit number keeps the current value.
int16_t ShortOf(const QLineEdit *edit, int16_t current)
{
    int v = 0;
    // The range is tested on the int, before the cast, because a cast alone would wrap: 40000
    // would come out as -25536, whereas here it keeps the current value.
    if (!TryParseInt(FromUi(edit->text()), v) || v < std::numeric_limits<int16_t>::min() ||
        v > std::numeric_limits<int16_t>::max())
        return current;
    return static_cast<int16_t>(v);
}

} // namespace

// Sets up the form on a plain widget inside the tab and copies its widgets to the window's
// members. The handlers, ReadCDIOptions and ShowCDIOptions all work through those members, so
// these are assigned before the first signal is connected and before the page is filled.
void TMainForm::BuildCDIOptionsPage()
{
    cdiOptions_ = std::make_unique<Ui::TMainFormCDIOptions>();
    auto *page = new QWidget(TabSheetCDIOptions);
    cdiOptions_->setupUi(page);
    auto *layout = new QVBoxLayout(TabSheetCDIOptions);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    const auto &u = *cdiOptions_;
    RadioGroupCDIStyle = u.RadioGroupCDIStyle;
    EditCDIMaxDepth = u.EditCDIMaxDepth;
    EditCDIStationSkip = u.EditCDIStationSkip;
    PanelCDIOptions = u.PanelCDIOptions;
    EditCDIDataLabel = u.EditCDIDataLabel;
    RadioGroupCDIDataType = u.RadioGroupCDIDataType;
    CheckBoxRLBottomOfLayer = u.CheckBoxRLBottomOfLayer;
    CheckBoxCDIIncludeDuplicates = u.CheckBoxCDIIncludeDuplicates;
    PanelCDIFlatOptions = u.PanelCDIFlatOptions;
    EditLineIDX = u.EditLineIDX;
    EditStnIDX = u.EditStnIDX;
    EditEastIDX = u.EditEastIDX;
    EditNorthIDX = u.EditNorthIDX;
    EditDtmIDX = u.EditDtmIDX;
    EditSensorIDX = u.EditSensorIDX;
    EditErrorIDX = u.EditErrorIDX;
    EditFirstIDX = u.EditFirstIDX;
    EditLastIDX = u.EditLastIDX;
    EditCDILayerIncrement = u.EditCDILayerIncrement;
    EditCDINULLCond = u.EditCDINULLCond;
    CheckBoxLogCond = u.CheckBoxLogCond;
    RadioGroupThicknessStyle = u.RadioGroupThicknessStyle;
    EditCondThickness = u.EditCondThickness;
    EditThicknessColOffset = u.EditThicknessColOffset;
    EditCondThicknessMultiplier = u.EditCondThicknessMultiplier;

    // ShowCDIOptions guards a control while it sets it, and the handlers then stay quiet. Without
    // this test the first field filled would start ReadCDIOptions, which would copy fields not yet
    // filled into the record.
    connect(RadioGroupCDIStyle, &RadioGroup::itemIndexChanged, this, [this] {
        if (!IsGuarded(RadioGroupCDIStyle))
            RadioGroupCDIStyleClick();
    });
    connect(RadioGroupThicknessStyle, &RadioGroup::itemIndexChanged, this, [this] {
        if (!IsGuarded(RadioGroupThicknessStyle))
            RadioGroupThicknessStyleClick();
    });
    connect(RadioGroupCDIDataType, &RadioGroup::itemIndexChanged, this, [this] {
        if (!IsGuarded(RadioGroupCDIDataType))
            ReadCDIOptions();
    });
    // The clicked signal is not emitted by setChecked, so the check boxes need no guard when
    // ShowCDIOptions fills them.
    for (QCheckBox *box : {CheckBoxLogCond, CheckBoxRLBottomOfLayer, CheckBoxCDIIncludeDuplicates})
        connect(box, &QCheckBox::clicked, this, &TMainForm::ReadCDIOptions);
    // findChildren also searches the nested panels, so a line edit added to the form is wired here
    // by itself. It must still be given its own line in both ReadCDIOptions and ShowCDIOptions to
    // reach the record and come back.
    for (QLineEdit *edit : page->findChildren<QLineEdit *>())
        connect(edit, &QLineEdit::textChanged, this, [this, edit] {
            if (!IsGuarded(edit))
                ReadCDIOptions();
        });
    ShowCDIOptions();
}

// Writes the style alone and leaves the rest of the record as it is. Style 0 shows the general
// panel, style 1 the flat one, and another index hides both.
void TMainForm::RadioGroupCDIStyleClick()
{
    const int style = RadioGroupCDIStyle->itemIndex();
    PanelCDIFlatOptions->setVisible(style == 1);
    PanelCDIOptions->setVisible(style == 0);
    Globals.CDISettings.Style = style;
    if (Data)
        MarkAllSectionsForRedraw();
}

// Style 1 takes a column offset in place of the fixed thickness, and style 2 shows the multiplier
// beside the thickness. The whole page is read afterwards, because the offset that goes into the
// record depends on the style.
void TMainForm::RadioGroupThicknessStyleClick()
{
    const int style = RadioGroupThicknessStyle->itemIndex();
    EditCondThickness->setVisible(style != 1);
    EditThicknessColOffset->setVisible(style == 1);
    EditCondThicknessMultiplier->setVisible(style == 2);
    ReadCDIOptions();
}

// Copies the whole page into the record, whichever control changed. It runs at each change of a
// text, so the steps of typing count too: 120 passes through 1 and 12. The null conductivity is
// kept as text and is not checked here.
void TMainForm::ReadCDIOptions()
{
    // The page is filled once while the window is built, before there is any data.
    if (Data)
        MarkAllSectionsForRedraw();
    CDI &c = Globals.CDISettings;
    c.Style = RadioGroupCDIStyle->itemIndex();
    c.MaxDepth = IntOf(EditCDIMaxDepth, c.MaxDepth);
    c.StnSkip = IntOf(EditCDIStationSkip, c.StnSkip);
    c.LayerIncrement = IntOf(EditCDILayerIncrement, c.LayerIncrement);
    c.NullCond = FromUi(EditCDINULLCond->text());
    c.LineIDX = ShortOf(EditLineIDX, c.LineIDX);
    c.StnIDX = ShortOf(EditStnIDX, c.StnIDX);
    c.EastIDX = ShortOf(EditEastIDX, c.EastIDX);
    c.NorthIDX = ShortOf(EditNorthIDX, c.NorthIDX);
    c.DtmIDX = ShortOf(EditDtmIDX, c.DtmIDX);
    c.FirstIDX = ShortOf(EditFirstIDX, c.FirstIDX);
    c.LastIDX = ShortOf(EditLastIDX, c.LastIDX);
    c.CondThickness = ShortOf(EditCondThickness, c.CondThickness);
    c.SensorHeightIDX = ShortOf(EditSensorIDX, c.SensorHeightIDX);
    c.ErrorIDX = ShortOf(EditErrorIDX, c.ErrorIDX);
    c.ThicknessStyle = static_cast<int16_t>(RadioGroupThicknessStyle->itemIndex());
    // The styles other than 1 force -1 into the record but leave the edit's text alone. With 5
    // typed, going from style 1 to 0 and back gives 5, -1 and 5 again.
    c.ThicknessColOffset = c.ThicknessStyle == 1 ? ShortOf(EditThicknessColOffset, -1) : int16_t(-1);
    // The multiplier edit is shown for the growing thickness, so what is typed there must reach the
    // reader; it is not kept in the settings, like the layer increment.
    float multiplier = 0;
    // A multiplier of 0 or less is passed over, so the 0 typed on the way to 0.5 leaves the last
    // usable value in force.
    if (TryParseFloat(FromUi(EditCondThicknessMultiplier->text()), multiplier) && multiplier > 0)
        c.ThicknessMultiplier = multiplier;
    c.LogCond = CheckBoxLogCond->isChecked();
    c.RLBottomOfLayer = CheckBoxRLBottomOfLayer->isChecked();
    c.IncludeDuplicates = CheckBoxCDIIncludeDuplicates->isChecked();
    // Unlike the other column indices, this one falls back to -1 and not to its current value, so
    // emptying the edit clears the index.
    c.DataLabelIDX = ShortOf(EditCDIDataLabel, -1);
    c.DataType = static_cast<int16_t>(RadioGroupCDIDataType->itemIndex());
}

// Fills the page from the record. The guards hold the handlers back while the fields are set one
// by one, and the two handlers called at the end then work on a page that is completely filled.
void TMainForm::ShowCDIOptions()
{
    const CDI c = Globals.CDISettings;
    auto show = [](QLineEdit *edit, const std::string &text) {
        Guarded(edit, 1, [&] { edit->setText(ToUi(text)); });
    };
    Guarded(RadioGroupCDIStyle, 1, [&] { RadioGroupCDIStyle->setItemIndex(c.Style); });
    show(EditCDIMaxDepth, std::to_string(c.MaxDepth));
    show(EditCDIStationSkip, std::to_string(c.StnSkip));
    show(EditCDILayerIncrement, std::to_string(c.LayerIncrement));
    show(EditCDINULLCond, c.NullCond);
    show(EditLineIDX, std::to_string(c.LineIDX));
    show(EditStnIDX, std::to_string(c.StnIDX));
    show(EditEastIDX, std::to_string(c.EastIDX));
    show(EditNorthIDX, std::to_string(c.NorthIDX));
    show(EditDtmIDX, std::to_string(c.DtmIDX));
    show(EditFirstIDX, std::to_string(c.FirstIDX));
    show(EditLastIDX, std::to_string(c.LastIDX));
    show(EditCondThickness, std::to_string(c.CondThickness));
    show(EditThicknessColOffset, std::to_string(c.ThicknessColOffset));
    show(EditCondThicknessMultiplier, FloatSettingText(c.ThicknessMultiplier));
    show(EditSensorIDX, std::to_string(c.SensorHeightIDX));
    show(EditErrorIDX, std::to_string(c.ErrorIDX));
    show(EditCDIDataLabel, std::to_string(c.DataLabelIDX));
    Guarded(RadioGroupThicknessStyle, 1, [&] { RadioGroupThicknessStyle->setItemIndex(c.ThicknessStyle); });
    Guarded(RadioGroupCDIDataType, 1, [&] { RadioGroupCDIDataType->setItemIndex(c.DataType); });
    CheckBoxLogCond->setChecked(c.LogCond);
    CheckBoxRLBottomOfLayer->setChecked(c.RLBottomOfLayer);
    CheckBoxCDIIncludeDuplicates->setChecked(c.IncludeDuplicates);
    // As after the two radio groups' keys at start-up: the panels follow the styles and the page is
    // read back, which settles the column offset for the thickness style.
    RadioGroupCDIStyleClick();
    // A record with style 0 and offset 5 shows 5 in the hidden edit, but the reading that ends
    // this call sets the record's offset to -1.
    RadioGroupThicknessStyleClick();
}
