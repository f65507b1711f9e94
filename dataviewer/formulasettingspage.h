#pragma once
// The table viewer's "Formula Settings" tab: the parameters of the eU3O8 grade formula (each edit keyed
// by its hint), a quick grade of one count rate, the formula as text for an outside log program, and
// calibration files. The arithmetic is tables/welllog.h.

#include "tables/welllog.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace Ui {
class FormulaSettingsPage;
class WellLogPanel;
} // namespace Ui
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FormulaSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit FormulaSettingsPage(QWidget *parent = nullptr);
    ~FormulaSettingsPage() override;

    // Derives the factors and the formula texts once after a change; a quick grade follows the first.
    void UpdateGammaFormula();
    // The grade of a count rate with the parameters as they stand.
    double GammaGrade(double countRate);
    // The parameters as "Key=Text" lines in the page's order, one text.
    std::string CalibrationText() const;
    // Sets each parameter that has a non-empty value in the text.
    void ApplyCalibrationText(const std::string &text);
    GammaTexts Texts() const;

    void ButtonQuickCalcClick();
    // Enter in the count rate, hole size or rod size: a quick grade, the count rate selected.
    void EditGammaCPSKeyDown();
    void EditKFChange();
    bool ButtonSaveCalsClick();
    bool ButtonLoadCalsClick();
    bool ButtonSaveWellCAD_FormulaClick();

    QLineEdit *Edit(const char *name) const;
    QPlainTextEdit *MemoWellCADFormula() const;
    bool UpToDate() const { return upToDate_; }

    // The folder the file dialogs open in (the loaded table's).
    std::function<std::string()> Folder;

private:
    QLineEdit *ParameterEdit(GammaParameter p) const;
    // Asks for a file name and writes the lines; a failure is told with its reason.
    bool SaveLinesAs(const char *caption, const char *extension, const char *filter,
                     const std::vector<std::string> &lines);

    std::unique_ptr<Ui::FormulaSettingsPage> ui_;
    bool upToDate_ = false;
    bool updating_ = false;
};
