/*
 * Carries a CDI record to and from the page's controls. The constructor limits what each edit
 * accepts and connects the controls to Changed; ShowOptions fills the controls from a record, and
 * Options reads them back over a copy of the current one. Controls filled by the program are
 * guarded, so that a half-filled page is not announced; the two radio group handlers then set the
 * visible parts and emit Changed once everything is in place.
 */
#include "app/cdioptionspage.h"

#include "app/settingskeys.h"
#include "app/tagguard.h"
#include "core/myutils_convert.h"
#include "core/ui/numberedits.h"
#include "platform/uitext.h"

#include <cfloat>
#include <cstdint>
#include <limits>

namespace {

// Each edit holds no text but a number its field can hold, or none at all while it is typed: a field
// keeps its value for a text that is no number, as the page reads it on every change.
int IntOf(const QLineEdit *edit, int current)
{
    return StrToIntDefault(FromUi(edit->text()), current);
}

// The cast does not check the range; it relies on the int16_t limits the constructor gives these
// edits. Without them 40000 would wrap to -25536.
int16_t ShortOf(const QLineEdit *edit, int16_t current)
{
    return static_cast<int16_t>(IntOf(edit, current));
}

// The column offsets that stand for no column.
constexpr int16_t noColumn = -1;

} // namespace

CDIOptionsPage::CDIOptionsPage(QWidget *parent) : QWidget(parent)
{
    // Creates the controls, so it must come before every line that uses them.
    setupUi(this);
    // A depth of 0 reads all; the readers step by an increment of at least 1.
    TakeWholeNumbersKeepingLast(EditCDIMaxDepth, 0, std::numeric_limits<int>::max());
    for (QLineEdit *edit : {EditCDIStationSkip, EditCDILayerIncrement})
        TakeWholeNumbersKeepingLast(edit, 1, std::numeric_limits<int>::max());
    NameNumberField(EditCDIStationSkip, "Station increment");
    NameNumberField(EditCDILayerIncrement, "Layer increment");
    for (QLineEdit *edit : {EditLineIDX, EditStnIDX, EditEastIDX, EditNorthIDX, EditDtmIDX, EditFirstIDX,
                            EditLastIDX, EditCondThickness, EditSensorIDX, EditErrorIDX})
        TakeWholeNumbersKeepingLast(edit, std::numeric_limits<int16_t>::min(),
                                    std::numeric_limits<int16_t>::max());
    // These two stand for no column (-1) when they hold no number.
    for (QLineEdit *edit : {EditThicknessColOffset, EditCDIDataLabel})
        TakeWholeNumbers(edit, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max(),
                         noColumn);
    // The upper limit is FLT_MAX because Options parses this text into a float.
    TakeRealNumbersKeepingLast(EditCondThicknessMultiplier, {0, FLT_MAX, true});
    NameNumberField(EditCondThicknessMultiplier, "Thickness multiplier");
    // Kept as its text, read as a float: 0.0001 for a text that is no number.
    TakeRealNumbers(EditCDINULLCond, 0.0001);
    // The guard is tested here and not in the handler, because ShowOptions calls the handler
    // directly and needs it to run.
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
            Q_EMIT Changed();
    });
    // QCheckBox emits clicked for the user's action but not for setChecked, so ShowOptions can set
    // these boxes without a guard.
    for (QCheckBox *box : {CheckBoxLogCond, CheckBoxRLBottomOfLayer, CheckBoxCDIIncludeDuplicates})
        connect(box, &QCheckBox::clicked, this, &CDIOptionsPage::Changed);
    // Finds the edits that exist at this moment, those in nested panels included. One created
    // later would need its own connection.
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        connect(edit, &QLineEdit::textChanged, this, [this, edit] {
            if (!IsGuarded(edit))
                Q_EMIT Changed();
        });
}

void CDIOptionsPage::RadioGroupCDIStyleClick()
{
    const int style = RadioGroupCDIStyle->itemIndex();
    // Style 1 shows the flat options and style 0 the other panel; any other index hides both.
    PanelCDIFlatOptions->setVisible(style == 1);
    PanelCDIOptions->setVisible(style == 0);
    Q_EMIT Changed();
}

void CDIOptionsPage::RadioGroupThicknessStyleClick()
{
    const int style = RadioGroupThicknessStyle->itemIndex();
    // Style 0 shows the thickness column alone, style 1 the column offset alone, and style 2 the
    // thickness column together with the multiplier.
    EditCondThickness->setVisible(style != 1);
    EditThicknessColOffset->setVisible(style == 1);
    EditCondThicknessMultiplier->setVisible(style == 2);
    Q_EMIT Changed();
}

CDI CDIOptionsPage::Options(const CDI &current) const
{
    // Starting from a copy keeps the fields that have no control here, and gives the edits without
    // a number a value to fall back on.
    CDI c = current;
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
    // The offset counts only for style 1, whatever the hidden edit still holds: with 30 typed and
    // style 2 chosen the result is -1, and showing that record again replaces the 30 with -1.
    c.ThicknessColOffset = c.ThicknessStyle == 1 ? ShortOf(EditThicknessColOffset, noColumn) : noColumn;
    // The multiplier edit is shown for the growing thickness, so what is typed there must reach the
    // reader; it is not kept in the settings, like the layer increment.
    float multiplier = 0;
    // A text that does not parse, or a value of 0 or less, leaves the multiplier copied from
    // current.
    if (TryParseFloat(FromUi(EditCondThicknessMultiplier->text()), multiplier) && multiplier > 0)
        c.ThicknessMultiplier = multiplier;
    c.LogCond = CheckBoxLogCond->isChecked();
    c.RLBottomOfLayer = CheckBoxRLBottomOfLayer->isChecked();
    c.IncludeDuplicates = CheckBoxCDIIncludeDuplicates->isChecked();
    // Falls back on no column and not on the current value, so clearing the edit removes the data
    // label instead of keeping the old one.
    c.DataLabelIDX = ShortOf(EditCDIDataLabel, noColumn);
    c.DataType = static_cast<int16_t>(RadioGroupCDIDataType->itemIndex());
    return c;
}

void CDIOptionsPage::ShowOptions(CDI c)
{
    auto show = [](QLineEdit *edit, const std::string &text) {
        // The guard covers this one edit while its text is set, which keeps its textChanged from
        // emitting Changed with the remaining controls still holding old values.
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
    // The guarded changes above skipped these handlers, and an unchanged index may give no signal
    // at all, so the visibility is set here explicitly. Both calls emit Changed, so they stay
    // last: a listener that calls Options then reads the complete new record.
    RadioGroupCDIStyleClick();
    RadioGroupThicknessStyleClick();
}
