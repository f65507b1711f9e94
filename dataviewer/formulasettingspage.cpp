/*
 * Keeps a gamma formula, its ini text and a quick grade calculation in step with a group of
 * parameter edits. The edits themselves hold the parameters: Texts reads them, and a change runs
 * through EditKFChange to UpdateGammaFormula, which derives the two factors, writes them back and
 * renews the formula, the memo and the grade. updating_ and upToDate_ keep this chain from setting
 * itself off again. Loading a calibration only sets the edits and lets the same chain run.
 */
#include "dataviewer/formulasettingspage.h"

#include "core/myutils_convert.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/commatext.h"
#include "ui_formulasettingspage.h"

#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// Splits at line feeds and keeps empty lines between them. A final line feed adds no extra line:
// "a\nb\n" gives two lines, and empty text gives none. A carriage return stays at the end of its
// line.
std::vector<std::string> TextLines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

} // namespace

FormulaSettingsPage::FormulaSettingsPage(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::FormulaSettingsPage>())
{
    ui_->setupUi(this);
    for (size_t p = 0; p < GammaParameterCount; ++p)
        if (QLineEdit *edit = ParameterEdit(static_cast<GammaParameter>(p)))
            connect(edit, &QLineEdit::textChanged, this, &FormulaSettingsPage::EditKFChange);
    connect(ui_->ButtonQuickCalc, &QPushButton::clicked, this, &FormulaSettingsPage::ButtonQuickCalcClick);
    // Enter in any of the three quick-calculation fields recalculates, and the focus then goes to
    // the count rate.
    for (QLineEdit *edit : {ui_->EditGammaCPS, ui_->EditHoleSize, ui_->EditRodSize})
        connect(edit, &QLineEdit::returnPressed, this, &FormulaSettingsPage::EditGammaCPSKeyDown);
    connect(ui_->ButtonSaveCals, &QPushButton::clicked, this, [this] { ButtonSaveCalsClick(); });
    connect(ui_->ButtonLoadCals, &QPushButton::clicked, this, [this] { ButtonLoadCalsClick(); });
    connect(ui_->ButtonSaveWellCAD_Formula, &QPushButton::clicked, this,
            [this] { ButtonSaveWellCAD_FormulaClick(); });
}

FormulaSettingsPage::~FormulaSettingsPage() = default;

QLineEdit *FormulaSettingsPage::Edit(const char *name) const
{
    // Searches by object name at any depth and gives null when no line edit has that name.
    return findChild<QLineEdit *>(QLatin1String(name));
}

QPlainTextEdit *FormulaSettingsPage::MemoWellCADFormula() const
{
    return ui_->MemoWellCADFormula;
}

QLineEdit *FormulaSettingsPage::ParameterEdit(GammaParameter p) const
{
    // The edits carry their keys in their hints.
    for (QLineEdit *edit : ui_->GroupBoxeU3O8->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
        if (FromUi(edit->toolTip()) == GammaKey(p))
            return edit;
    return nullptr;
}

GammaTexts FormulaSettingsPage::Texts() const
{
    GammaTexts texts;
    for (size_t p = 0; p < GammaParameterCount; ++p)
        if (QLineEdit *edit = ParameterEdit(static_cast<GammaParameter>(p)))
            texts[p] = FromUi(edit->text());
    return texts;
}

void FormulaSettingsPage::EditKFChange()
{
    // The derived factors' edits are connected to this handler too, so writing them must not start
    // another refresh.
    if (updating_)
        return;
    // The flag has to fall first, or UpdateGammaFormula would return at once.
    upToDate_ = false;
    UpdateGammaFormula();
}

void FormulaSettingsPage::UpdateGammaFormula()
{
    if (upToDate_)
        return;
    GammaTexts texts = Texts();
    // Works on the copy in texts; the edits get the factors just below.
    DeriveGammaFactors(texts);
    {
        // The derived factors are written here: their change is this refresh, not another.
        updating_ = true;
        // An edit that already shows the right text is left alone, since setText would move its
        // cursor and clear its undo history.
        for (GammaParameter p : {GammaHoleFactor, GammaRodFactor})
            if (QLineEdit *edit = ParameterEdit(p); edit && FromUi(edit->text()) != texts[p])
                edit->setText(ToUi(texts[p]));
        updating_ = false;
    }
    QLineEdit &formula = *ui_->EditWellCad_formula;
    formula.setText(ToUi(GammaFormulaText(texts)));
    // The formula is read (and copied), never typed: its edit is as wide as the formula, frame and all.
    formula.setMinimumWidth(formula.fontMetrics().horizontalAdvance(formula.text()) + 16);
    ui_->MemoWellCADFormula->clear();
    for (const std::string &line : GammaFormulaIni(texts))
        ui_->MemoWellCADFormula->appendPlainText(ToUi(line));
    // Must be set before the quick calculation, which calls GammaGrade and so comes back to this
    // method. With the flag still false the two would call each other without end.
    upToDate_ = true;
    ButtonQuickCalcClick();
}

double FormulaSettingsPage::GammaGrade(double countRate)
{
    // Refreshes first, so that Texts below reads current derived factors. The call after it is to
    // the free function of the same name, hence the leading colons.
    UpdateGammaFormula();
    return ::GammaGrade(countRate, Texts());
}

void FormulaSettingsPage::ButtonQuickCalcClick()
{
    const double rate =
        StrToDoubleDefault(commatext::TrimBlanks(FromUi(ui_->EditGammaCPS->text())), MissingParameter);
    // Text that gives no number yields MissingParameter, and the grade shown before then stays as
    // it is.
    if (rate != MissingParameter)
        ui_->EditGammaGrade->setText(ToUi(GradeText(GammaGrade(rate))));
}

void FormulaSettingsPage::EditGammaCPSKeyDown()
{
    ButtonQuickCalcClick();
    ui_->EditGammaCPS->setFocus();
    // The selected text lets the next count rate be typed straight over the last one.
    ui_->EditGammaCPS->selectAll();
}

std::string FormulaSettingsPage::CalibrationText() const
{
    std::string text;
    // Each line ends in a carriage return and line feed, the last one included.
    for (const std::string &line : CalibrationLines(Texts()))
        text += line + "\r\n";
    return text;
}

void FormulaSettingsPage::ApplyCalibrationText(const std::string &text)
{
    // Starting from the present texts means that an entry ApplyCalibrationLines leaves alone
    // matches its edit and is not rewritten.
    GammaTexts texts = Texts();
    // On failure no edit has been touched yet, so the page stays as it was.
    if (!ApplyCalibrationLines(TextLines(text), texts))
        return;
    // Each edit's change refreshes the formula.
    for (size_t p = 0; p < GammaParameterCount; ++p)
        if (QLineEdit *edit = ParameterEdit(static_cast<GammaParameter>(p)))
            if (FromUi(edit->text()) != texts[p])
                edit->setText(ToUi(texts[p]));
}

// Shared by both save buttons. A cancelled dialog returns false silently, a failed write returns
// false after an error message.
bool FormulaSettingsPage::SaveLinesAs(const char *caption, const char *extension, const char *filter,
                                      const std::vector<std::string> &lines)
{
    FileDialogOptions o;
    o.caption = caption;
    o.defaultExtension = extension;
    o.filter = filter;
    o.folder = Folder ? Folder() : std::string();
    const auto name = UserInteraction().SaveFile(o);
    if (!name)
        return false;
    std::string reason;
    if (!SaveTextLines(lines, *name, reason)) {
        ShowError("Error Saving File: " + *name + "\r\n" + reason, "File Error");
        return false;
    }
    return true;
}

bool FormulaSettingsPage::ButtonSaveCalsClick()
{
    return SaveLinesAs("Save Calibration", "txt", "Text Files (*.txt);;All Files (*)",
                       CalibrationLines(Texts()));
}

bool FormulaSettingsPage::ButtonLoadCalsClick()
{
    FileDialogOptions o;
    o.caption = "Load Calibration";
    o.filter = "Text Files (*.txt);;All Files (*)";
    o.folder = Folder ? Folder() : std::string();
    const auto name = UserInteraction().OpenFile(o);
    if (!name)
        return false;
    QFile file(ToUi(*name));
    // Opened without text mode, so line endings arrive unconverted from the file.
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError("Error Loading File: " + *name + "\r\n" + FromUi(file.errorString()), "File Error");
        return false;
    }
    const QByteArray bytes = file.readAll();
    // Passing the size keeps any zero bytes from cutting the text short.
    ApplyCalibrationText(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    // True means the file was read; ApplyCalibrationText does not report whether any edit changed.
    return true;
}

bool FormulaSettingsPage::ButtonSaveWellCAD_FormulaClick()
{
    std::vector<std::string> lines;
    // Saves what the memo holds rather than building the ini text anew. toPlainText separates
    // lines with a bare line feed, so that is where it is split.
    for (const QString &line : ui_->MemoWellCADFormula->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(FromUi(line));
    return SaveLinesAs("Save ini As", "ini", "Ini Files (*.ini);;All Files (*)", lines);
}
