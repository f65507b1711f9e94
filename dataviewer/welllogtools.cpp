/*
 * Runs the well-log and IP header tools from the menu, the log panel and the testing page. The
 * computed columns share one path: a handler settles and checks the source columns, builds a
 * LogColumn, and AddColumn() appends it to the loaded table and refreshes the display. Reflectance
 * runs the velocity step first, because its default columns count on the result. Picked columns
 * are grid columns and pass through Document.TableColumn() before the table is indexed. The
 * remaining tools write files, or correct the grid for a later save.
 */
#include "dataviewer/welllogtools.h"
#include "dataviewer/columnpickers.h"

#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "core/ui/hourglass.h"
#include "dataviewer/formulasettingspage.h"
#include "dataviewer/lasplotspage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/testingpage.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/welllogpanel.h"
#include "dataviewer/xyplotpage.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/commatext.h"
#include "tables/gisoutputs.h"
#include "tables/ipheaders.h"
#include "tables/testingtools.h"
#include "tables/textcase.h"
#include "tables/viewerdocument.h"
#include "tables/viewerrules.h"
#include "tables/welllog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

WellLogController::WellLogController(TCSVMainForm &form, QMenu *toolsMenu, FormulaSettingsPage *formula,
                                     WellLogPanel *panel, TestingPage *testing)
    : QObject(&form), form_(form), formula_(formula), panel_(panel), testing_(testing)
{
    setObjectName(QStringLiteral("WellLogTools"));
    QMenu *formulaLog = toolsMenu->addMenu(QStringLiteral("Formula Log"));
    formulaLog->setObjectName(QStringLiteral("FormulaLog"));
    connect(AddAction(formulaLog, "Formula_Slowness_to_Velocity", "Slowness (µs/m) to Velocity (m/s)"),
            &QAction::triggered, &form, [this] { Formula_Slowness_to_VelocityClick(); });
    connect(AddAction(toolsMenu, "ContoLogRes1", "Con to Log Res"), &QAction::triggered, &form,
            [this] { ContoLogRes1Click(); });
    // Hidden from the menus; its shortcut works in the whole window.
    QAction *reflectance = new QAction(QStringLiteral("Reflectance "), &form);
    reflectance->setObjectName(QStringLiteral("Reflectance1"));
    reflectance->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    reflectance->setShortcutContext(Qt::WindowShortcut);
    // No menu holds this action, so it has to be added to the window itself for its shortcut to
    // work.
    form.addAction(reflectance);
    connect(reflectance, &QAction::triggered, &form, [this] { Reflectance1Click(); });

    connect(panel->Button4(), &QPushButton::clicked, this, [this] { Button4Click(); });
    // The button and the shortcut share one handler, so both give the same column.
    connect(panel->Button3(), &QPushButton::clicked, this, [this] { Reflectance1Click(); });
    connect(panel->Button6(), &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(testing_, &TestingPage::Memo1DoubleClicked, this, &WellLogController::Memo1DblClick);
    connect(testing_->Button12(), &QPushButton::clicked, this, [this] { Button12Click(); });
    connect(testing_->Button14(), &QPushButton::clicked, this, &WellLogController::Button14Click);
    connect(testing_->Button15(), &QPushButton::clicked, this, [this] { Button15Click(); });
}

QAction *WellLogController::AddAction(QMenu *menu, const char *name, const char *caption)
{
    // Read as UTF-8 because a caption holds the µ sign, which the file stores in more than one
    // byte.
    QAction *action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QLatin1String(name));
    return action;
}

QAction *WellLogController::Action(const char *name) const
{
    return form_.findChild<QAction *>(QLatin1String(name));
}

int WellLogController::HeaderRow() const
{
    // The box counts rows from 1 and the grid from 0: 1 in the box is row 0.
    return form_.CsvData()->CSpinEditLabels()->value() - 1;
}

void WellLogController::FillGammaPicker()
{
    // Button6Click() takes the index of the chosen item as a grid column, so the items must keep
    // the order of the grid's columns.
    SetPickerItems(panel_->ComboBoxGammaCPS(), PickerItems(form_.PickerNames));
}

// The caller must have made sure that a table is loaded, as the pointer is used unchecked. The
// table is extended first and shown afterwards, so that the grid includes the new column.
void WellLogController::AddColumn(const LogColumn &column)
{
    AppendColumn(*form_.Document.LoadedTable, column);
    form_.ShowTableAgain();
    FillGammaPicker();
    // The plots page may not exist, hence the test.
    if (form_.LasPlots())
        form_.LasPlots()->ComboBoxLASY()->setCurrentIndex(0);
}

bool WellLogController::Button4Click()
{
    TabGrid *table = form_.Document.LoadedTable.get();
    if (!table)
        return false;
    FileDialogOptions o;
    o.caption = "Save LAS";
    o.defaultExtension = "las";
    o.filter = "Log ASCII (*.las);;All Files (*)";
    o.folder = table->Folder;
    // The rewrite keeps only the curves and the rows, so the loaded LAS is never offered for it.
    o.fileName = table->Name + (AFile(table->FileName, "").IsExtension(".las") ? "_new.las" : ".las");
    // For a loaded "well.las" the proposal is "well_new.las", for "well.csv" it is "well.las".
    const auto name = UserInteraction().SaveFile(o);
    if (!name)
        return false;
    // The proposal avoids the loaded file, but the user can still pick it in the dialog, so the
    // answer is checked before anything is written.
    if (SameFile(table->FileName, *name)) {
        ShowError("The LAS file was not saved: " + *name + " is the loaded file; choose another name.",
                  "File Error");
        return false;
    }
    std::string reason;
    bool written = false;
    {
        HourGlass busy;
        written = WriteLasFile(*table, *name, reason);
    }
    if (!written) {
        ShowError("Error Saving File: " + *name + "\r\n" + reason, "File Error");
        return false;
    }
    ShowMessage("Output complete");
    return true;
}

// Answers true when a column was added. False covers a missing table, a velocity column that is
// already there and a source column out of range.
bool WellLogController::Formula_Slowness_to_VelocityClick()
{
    TabGrid *table = form_.Document.LoadedTable.get();
    // A table holds one velocity column; another table gets its own.
    if (!table || FindColumn(*table, VelocityHeader) >= 0)
        return false;
    // A picked column is a grid column; the log's own columns are the table's.
    const int picked = form_.RoleColumn(ColumnRole::Line);
    int col = form_.Document.TableColumn(picked);
    // Without a pick the panel decides: its item 0, shown as "2", is table column 1, and item 1,
    // shown as "3", is column 2. A pick that has no table column stays negative and fails the next
    // test.
    if (picked < 0)
        col = panel_->SlownessItem() == 0 ? 1 : 2;
    // Column 0 is refused as a source as well as the negative and too large ones.
    if (col < 1 || col >= table->ColCount)
        return false;
    HourGlass busy;
    AddColumn(VelocityColumn(*table, col, panel_->CheckBoxSlownessinFeet()->isChecked()));
    return true;
}

bool WellLogController::Reflectance1Click()
{
    if (!form_.Document.LoadedTable)
        return false;
    // The answer is ignored on purpose: false may just mean that the velocity column exists, and
    // the range check below catches a column that is missing.
    Formula_Slowness_to_VelocityClick();
    TabGrid &table = *form_.Document.LoadedTable;
    double width = 0;
    // Blanks around the number are allowed; an empty or unreadable text gives the panel's default
    // of 2.5.
    if (!TryParseDouble(commatext::TrimBlanks(FromUi(panel_->EditHalfWidth()->text())), width))
        width = 2.5;
    const int pickedVelocity = form_.RoleColumn(ColumnRole::X);
    const int pickedDensity = form_.RoleColumn(ColumnRole::Y);
    int velocity = form_.Document.TableColumn(pickedVelocity);
    int density = form_.Document.TableColumn(pickedDensity);
    // The defaults apply when neither column is picked; with one pick alone the other stays
    // negative and the command ends. In a table of columns 0 to 2 the velocity column just
    // appended is 3, and density is taken from 2.
    if (pickedVelocity < 0 && pickedDensity < 0) {
        velocity = 3;
        density = 2;
    }
    const auto valid = [&table](int col) { return col >= 1 && col < table.ColCount; };
    if (!valid(velocity) || !valid(density))
        return false;
    HourGlass busy;
    AddColumn(ReflectanceColumn(table, velocity, density, width, FloatToStrWidth(width, 0, 1)));
    return true;
}

bool WellLogController::Button6Click()
{
    TabGrid *table = form_.Document.LoadedTable.get();
    if (!table)
        return false;
    // The index of the item is a grid column, translated below; -1 means that nothing is chosen.
    const int picked = panel_->ComboBoxGammaCPS()->currentIndex();
    if (picked < 0) {
        ShowMessage("Select Gamma (CPS) column");
        return false;
    }
    const int col = form_.Document.TableColumn(picked);
    if (col < 1 || col >= table->ColCount)
        return false;
    // Checked before the formula is touched: a column without a single number has nothing to
    // compute a grade from.
    if (NumericCells(*table, col) == 0) {
        ShowMessage("The column " + table->GetCell(col, table->HeaderRow) + " of " +
                    form_.Document.CurrentFileName + " holds no count rates: no eU3O8 column was added.");
        return false;
    }
    // Has to run before Texts() is read, so that the grade is computed with the updated formula.
    formula_->UpdateGammaFormula();
    HourGlass busy;
    AddColumn(GradeColumn(*table, col, formula_->Texts()));
    return true;
}

bool WellLogController::ContoLogRes1Click()
{
    if (form_.Document.TableFile().empty())
        return false;
    size_t negatives = 0;
    // Computed from the grid, so the cells as they are shown count, not those of the loaded table.
    const std::vector<std::string> lines = LogResistivityLines(form_.Document.Grid, &negatives);
    if (lines.empty())
        return false;
    // No dialog is shown: ".mod" is added to the whole name, so "a.csv" gives "a.csv.mod".
    const std::string name = form_.Document.CurrentFileName + ".mod";
    std::string reason;
    if (!SaveTextLines(lines, name, reason)) {
        ShowError("Error Saving File: " + name + "\r\n" + reason, "File Error");
        return false;
    }
    // Told after the save has succeeded, since the text says what the file now holds.
    if (negatives > 0)
        ShowMessage(std::to_string(negatives) + " conductivities of " + form_.Document.CurrentFileName +
                    " are negative: they have no log resistivity and are written to " + name +
                    " as 1.00000E+05, as missing values are.");
    form_.SetStatusText("Saved " + name);
    return true;
}

void WellLogController::Memo1DblClick()
{
    // This call gets an empty grid, so the text has its first part even when no table is loaded;
    // the table's own summary is then appended.
    std::string text = SummariseIPHeaders(FileGrid(), true);
    if (form_.Document.LoadedTable)
        text += SummariseIPHeaders(*form_.Document.LoadedTable, false);
    testing_->Memo1()->setPlainText(ToUi(text));
}

void WellLogController::ShowHeaderSummaryOfLoadedFile(bool anew)
{
    // Called for a file of another type, this does nothing, so callers need not check the type.
    if (RuleForFile(form_.Document.CurrentFileName) != FileTypeRule::Testing)
        return;
    // Otherwise the summary is renewed without taking the user away from the current page.
    if (anew) {
        form_.Pages()->setCurrentWidget(testing_);
        testing_->PageControl4()->setCurrentWidget(testing_->TabSheet13());
    }
    Memo1DblClick();
}

bool WellLogController::Button12Click()
{
    TabGrid *table = form_.Document.LoadedTable.get();
    if (!table)
        return false;
    // Only a receiver header is rewritten: any other table would be overwritten with its own lines.
    if (!SameText(table->Ext, ".bi^")) {
        ShowError(form_.Document.CurrentFileName +
                      " is no receiver header (.bi^): only a receiver header is rewritten. The file is "
                      "unchanged.",
                  "File Error");
        return false;
    }
    // A cut-off header would be written back without what it lacks: only a whole one is rewritten.
    int at = -1;
    if (!table->FindLine("[Tx Dipole]", at, true, false) ||
        !table->FindLine("ID  Line      Station   Depth   Gain Channel", at, true, true)) {
        ShowError(form_.Document.CurrentFileName +
                      " is no complete receiver header: its [Tx Dipole] section or its electrode table is "
                      "missing. The file is unchanged.",
                  "File Error");
        return false;
    }
    std::string reason;
    if (!table->WriteIPReceiverHeader(static_cast<int32_t>(NorthingOffset), "555800", 200, reason)) {
        ShowError(reason, "File Error");
        return false;
    }
    // The name is copied and the message built from the table before ReloadClick(), which may
    // replace the table.
    const std::string file = form_.Document.CurrentFileName;
    ShowMessage(file + " was rewritten; the file as it was is kept as " + table->Folder + table->Name +
                "_backup_bin_hat.bak");
    // The file on disk now differs from what was loaded, so it is read again to bring table and
    // grid in line with it.
    form_.ReloadClick();
    return true;
}

void WellLogController::Button14Click()
{
    // The corrections are made in the grid; the document is told when at least one cell changed.
    // Button15Click() writes them to a file.
    if (FixNorthings(form_.Document.Grid, HeaderRow()) > 0)
        form_.Document.GridCellsChanged();
}

bool WellLogController::Button15Click()
{
    if (form_.Document.TableFile().empty())
        return false;
    TabGrid *table = form_.Document.LoadedTable.get();
    // A new file beside the loaded one, which itself is not overwritten: "a.dat" gives
    // "a_coord_fixed.dat".
    const std::string name = table->Folder + table->Name + "_coord_fixed.dat";
    // The grid's fixed northings go into the file's lines: a file changed since it was loaded is refused,
    // for a reload would take the fixes away.
    if (!form_.MayReadAgain(form_.Document.CurrentFileName, ChangedFileRule::Refuse))
        return false;
    // The header row is read from the label box at this moment, as in Button14Click(), so the box
    // should not be changed between correcting and saving.
    if (!form_.Document.SaveFixedWidth(name, HeaderRow(), 11))
        return false;
    form_.SetStatusText("Saved " + name);
    return true;
}
