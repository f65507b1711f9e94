#pragma once
// The table viewer's well-log and IP tools: writing the table as a LAS file, the velocity, reflectance
// and eU3O8 columns, the log-resistivity model, and the TESTING tab's receiver-header commands. The
// logic is tables/welllog.h, tables/testingtools.h and the receiver-header writer; this controller owns
// the menu items, reads the pages' controls and asks the user.

#include <QObject>

#include <string>

class FormulaSettingsPage;
class TCSVMainForm;
class TestingPage;
class WellLogPanel;
class QAction;
class QMenu;
struct LogColumn;

class WellLogController : public QObject {
    Q_OBJECT
public:
    // The menu items go into the window's tools menu ("Formula Log" and "Con to Log Res"); the hidden
    // reflectance item is the window's own, for its shortcut.
    WellLogController(TCSVMainForm &form, QMenu *toolsMenu, FormulaSettingsPage *formula, WellLogPanel *panel,
                      TestingPage *testing);

    // "Save LAS..."; true when written.
    bool Button4Click();
    // Adds "Vel.ms" unless the table has it already; true when added.
    bool Formula_Slowness_to_VelocityClick();
    bool Reflectance1Click();
    // "Add eU3O8".
    bool Button6Click();
    bool ContoLogRes1Click();
    // The receiver header summary of the loaded table in Memo1.
    void Memo1DblClick();
    // Rewrites the loaded receiver header with the fixed survey values; true when rewritten.
    bool Button12Click();
    void Button14Click();
    bool Button15Click();
    // The grade column's picker takes the table's column names.
    void FillGammaPicker();
    // A loaded ".bi^" header shows its summary on the TESTING tab, brought to the front for a new table
    // (anew); read again, the summary follows it and the page in front stays.
    void ShowHeaderSummaryOfLoadedFile(bool anew);

    QAction *Action(const char *name) const;

private:
    QAction *AddAction(QMenu *menu, const char *name, const char *caption);
    // The column in the table, the table in the grid, the pickers given the new name.
    void AddColumn(const LogColumn &column);
    // The loaded table's header row as the label spin edit gives it.
    int HeaderRow() const;

    TCSVMainForm &form_;
    FormulaSettingsPage *formula_;
    WellLogPanel *panel_;
    TestingPage *testing_;
};
