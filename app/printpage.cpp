/*
 * Joins the form's controls to the rest of the print commands: edits go out as two signals, and
 * the option values are read from the controls on request. The constructor builds the controls
 * first, then watches the edits and memos for keys and gives the number edits their ranges and
 * fallbacks. Options() copies what the controls hold at that moment, so a caller needs a new copy
 * after an edit. The configuration list and the log are filled from outside.
 */
#include "app/printpage.h"

#include "core/ui/formstate.h"
#include "core/ui/numberedits.h"
#include "platform/uitext.h"

#include <QEvent>
#include <QLineEdit>

PrintPage::PrintPage(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    QWidget *const typed[] = {EditGridProfileHeight,
                              EditTEMProfileHeight,
                              EditPrintRes,
                              EditPlanHeight,
                              EditModelHeight,
                              MemoTextBlock,
                              EditTextBlockFontSize,
                              MemoTBNotes,
                              MemoTBTop,
                              EditTBLine,
                              EditTBAuth,
                              EditTBDrawn,
                              EditTBDatum,
                              EditTBProj,
                              EditTBFile,
                              EditTBFontSize};
    for (QWidget *control : typed)
        control->installEventFilter(this);
    // The sheet reads these as whole numbers, each with its default for a text that is no number and
    // the range the sheet draws: heights in percent, a resolution and font sizes.
    struct Field {
        QLineEdit *edit;
        int bottom, top, fallback;
        const char *name;
    };
    // The fallbacks are the constants ComposePrintPage passes to PrintNumber, so edit and sheet
    // agree on a text that is no number. A height of 0 is allowed: it gives a band without height,
    // which prints no charts.
    const Field fields[] = {
        {EditGridProfileHeight, 0, PrintRange::mostPercent, PrintFallback::gridProfileHeight,
         "Grid profiles height (%)"},
        {EditTEMProfileHeight, 0, PrintRange::mostPercent, PrintFallback::temProfileHeight,
         "EM profiles height (%)"},
        {EditModelHeight, 0, PrintRange::mostPercent, PrintFallback::modelHeight, "Section height (%)"},
        {EditPlanHeight, 0, PrintRange::mostPercent, PrintFallback::planHeight, "Plan height (%)"},
        {EditPrintRes, 0, PrintRange::mostResolution, PrintFallback::resolution, "Chart print resolution"},
        {EditTextBlockFontSize, PrintRange::leastFontSize, PrintRange::mostFontSize, PrintFallback::fontSize,
         "Text block font size"},
        {EditTBFontSize, PrintRange::leastFontSize, PrintRange::mostFontSize, PrintFallback::fontSize,
         "Title font size"},
    };
    for (const Field &f : fields) {
        TakeWholeNumbers(f.edit, f.bottom, f.top, f.fallback);
        NameNumberField(f.edit, f.name);
    }
    // clicked, unlike toggled, stays silent when code sets a box, so only a click is reported.
    for (QCheckBox *box : {CheckBox1, CheckBox2, CheckBoxPrintDebugBoxes})
        connect(box, &QCheckBox::clicked, this, &PrintPage::OptionTicked);
}

bool PrintPage::eventFilter(QObject *watched, QEvent *event)
{
    // The filter runs before the control handles the key, so a slot that calls Options() directly
    // still gets the old text.
    if (event->type() == QEvent::KeyPress)
        Q_EMIT OptionKeyPressed();
    // The base returns false, which lets the key go on to the control; true would swallow the
    // typing.
    return QWidget::eventFilter(watched, event);
}

void PrintPage::InsertPlanSheet(QWidget *sheet)
{
    planSheet_ = sheet;
    PageControlPrint->insertTab(1, sheet, QStringLiteral("Plan Map"));
    PageControlPrint->setCurrentIndex(0);
}

// This is the order of writing, not of the tabs, where the plan sheet stands second.
std::vector<QWidget *> PrintPage::ConfigurationSheets() const
{
    std::vector<QWidget *> sheets{TabSheetPrintSettings, TabSheetPrintTitles};
    if (planSheet_)
        sheets.push_back(planSheet_);
    sheets.push_back(TabSheetPrintText);
    return sheets;
}

// Numbers stay text here and are parsed by PrintNumber when the sheet is drawn: " 30 " gives 30,
// while "30%" or an empty edit gives the fallback.
PrintOptions PrintPage::Options() const
{
    PrintOptions o;
    o.gridProfileHeight = FromUi(EditGridProfileHeight->text());
    o.temProfileHeight = FromUi(EditTEMProfileHeight->text());
    o.modelHeight = FromUi(EditModelHeight->text());
    o.planHeight = FromUi(EditPlanHeight->text());
    o.resolution = FromUi(EditPrintRes->text());
    o.lines = CheckBox1->isChecked();
    o.debugText = CheckBox2->isChecked();
    o.boxes = CheckBoxPrintDebugBoxes->isChecked();
    o.textBlock = MemoLines(MemoTextBlock);
    o.textBlockFontSize = FromUi(EditTextBlockFontSize->text());
    o.titleTop = MemoLines(MemoTBTop);
    o.lineCaption = FromUi(EditTBLine->text());
    o.notes = MemoLines(MemoTBNotes);
    o.author = FromUi(EditTBAuth->text());
    o.drawn = FromUi(EditTBDrawn->text());
    o.datum = FromUi(EditTBDatum->text());
    o.projection = FromUi(EditTBProj->text());
    o.fileCaption = FromUi(EditTBFile->text());
    o.titleFontSize = FromUi(EditTBFontSize->text());
    return o;
}

void PrintPage::ShowConfigurations(const std::vector<std::string> &names)
{
    // Clearing also drops the selection, so ChosenConfiguration() is empty until a name is chosen
    // again.
    FileListBoxPrintSetup->clear();
    for (const std::string &name : names)
        FileListBoxPrintSetup->addItem(ToUi(name));
}

std::string PrintPage::ChosenConfiguration() const
{
    const QListWidgetItem *item = FileListBoxPrintSetup->currentItem();
    // A list can have a current item that is not selected, so both are checked.
    return item && item->isSelected() ? FromUi(item->text()) : std::string();
}

void PrintPage::ShowLog(const std::vector<std::string> &lines)
{
    QStringList text;
    for (const std::string &line : lines)
        text << ToUi(line);
    // Replaces the whole log shown before.
    MemoPrint->setPlainText(text.join(u'\n'));
}
