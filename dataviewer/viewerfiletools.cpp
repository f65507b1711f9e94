/*
 * Adds the file commands to the window's tools menu and runs them: a handler checks the table and
 * the chosen columns, asks for what it still needs, calls a function of tables/ under an hourglass
 * and tells the outcome. Tools that read the file again get its path from TableFileReadAgain()
 * first and turn the chosen grid columns into table columns afterwards, since a reload may move
 * them. The others work on the table in memory or on the grid. The block commands leave their
 * result on the block page, from which a separate command saves it.
 */
#include "dataviewer/viewerfiletools.h"

#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "core/ui/hourglass.h"
#include "dataviewer/blockshreddingpage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/blockshredder.h"
#include "tables/columntools.h"
#include "tables/gdftools.h"
#include "tables/recordtools.h"
#include "tables/tablewriters.h"
#include "tables/textcase.h"
#include "tables/viewerdocument.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace {

// Shared by the command with the fixed limit and by the split when its record option is ticked, so
// both change together.
constexpr int RecordsPerLine = 100;

// A failure shows the error alone. A success can show two boxes, first its message as a warning
// and then the completion text; an empty message or an empty completion text drops its box.
void Report(const RecordToolOutcome &outcome, const std::string &done)
{
    // Failure is tested before the message, so a failed tool raises a box even when it gives no
    // text.
    if (!outcome.ok)
        ShowError(outcome.message, "File Error");
    else if (!outcome.message.empty())
        ShowMessage(outcome.message, "Tabrix", MessageKind::Warning);
    if (outcome.ok && !done.empty())
        ShowMessage(done, "Tabrix");
}

// The save dialog in the table's folder, proposing its file name with the suffix.
std::optional<std::string> AskSaveName(const TabGrid &table, const char *caption, const std::string &suffix,
                                       const char *filter, const char *extension)
{
    FileDialogOptions o;
    o.caption = caption;
    o.folder = table.Folder;
    // The suffix goes straight after NameExt and nothing is cut off: "a.csv" with ".DAT" proposes
    // "a.csv.DAT".
    o.fileName = table.NameExt + suffix;
    o.filter = filter;
    o.defaultExtension = extension;
    // Callers write nothing unless a name comes back.
    return UserInteraction().SaveFile(o);
}

} // namespace

// The window is the QObject parent, so it deletes this controller with itself. The page is a plain
// pointer that is not owned and must outlive the commands that use it.
ViewerFileToolsController::ViewerFileToolsController(TCSVMainForm &form, QMenu *toolsMenu,
                                                     BlockShreddingPage *blockPage)
    : QObject(&form), form_(form), blockPage_(blockPage)
{
    setObjectName(QStringLiteral("FileToolsController"));
    toolsMenu->addSeparator();
    // Connected with the window as the receiver: its commands are the window's.
    const auto on = [this](QAction *action, auto handler) {
        // The handlers capture this controller, which is a child of the same window, and Qt drops
        // the connections when the window goes.
        connect(action, &QAction::triggered, &form_, handler);
    };
    on(AddAction(toolsMenu, "SplitFileByField11", "Split File By Line Field"),
       [this] { SplitFileByField11Click(0); });
    on(AddAction(toolsMenu, "SplitFileByLineFieldDontSaveLineField1",
                 "Split File By Line Field - Dont Save Line Field"),
       [this] { SplitFileByField11Click(1); });
    QAction *include = AddAction(toolsMenu, "MenuIncludeHeaderfieldinsplit", "Include Header field in split");
    include->setCheckable(true);
    include->setChecked(true);
    on(AddAction(toolsMenu, "Saveonly100recordsperline1", "Save only 100 records per line"),
       [this] { Saveonly100recordsperline1Click(); });
    on(AddAction(toolsMenu, "MakeLinefrompointsepdistance1", "Make Line Fields From Point Separation..."),
       [this] { MakeLinefrompointsepdistance1Click(); });
    on(AddAction(toolsMenu, "GravityCSVFix1", "Gravity CSV Fix - Decimal Lat Long"),
       [this] { GravityCSVFix1Click(); });
    QAction *sample = AddAction(toolsMenu, "AddSample1", "Add Sample");
    sample->setToolTip(QStringLiteral("Adds data from another file using the link column"));
    // QMenu does not show the tooltips of its items by default, so the same text also serves as
    // the status tip.
    sample->setStatusTip(sample->toolTip());
    on(sample, [this] { AddSample1Click(); });

    toolsMenu->addSeparator();
    dfnMenu_ = toolsMenu->addMenu(QStringLiteral("DFN tools"));
    // The name is set on the submenu's action rather than on the menu, because Action() searches
    // for QAction objects and UpdateDfnMenu() enables this action.
    dfnMenu_->menuAction()->setObjectName(QStringLiteral("MenuDFNfiledList"));
    on(AddAction(dfnMenu_, "MenuDFNfiledShow", "DFN filedList"), [this] { MenuDFNfiledShowClick(); });
    on(AddAction(dfnMenu_, "Savenamfile1", "Save .nam file"), [this] { Savenamfile1Click(); });
    on(AddAction(toolsMenu, "MenuTryDFNLoad", "Try DFN Load"), [this] { MenuTryDFNLoadClick(); });
    on(AddAction(toolsMenu, "MenuSaveGDF", "Save GDF format"), [this] { MenuSaveGDFClick(); });
    on(AddAction(toolsMenu, "Savei3files1", "Save .i3 files"), [this] { Savei3files1Click(); });
    on(AddAction(toolsMenu, "LastNonEmptyCell1", "Last Non Empty Cell"),
       [this] { LastNonEmptyCell1Click(); });
    // The state is worked out each time the menu is about to open, so code that loads or drops a
    // table need not tell this class. The direct call below sets it before the first opening.
    connect(toolsMenu, &QMenu::aboutToShow, this, &ViewerFileToolsController::UpdateDfnMenu);
    UpdateDfnMenu();

    connect(blockPage_, &BlockShreddingPage::ExecuteClicked, &form_, [this] { BitBtn1Click(); });
    connect(blockPage_, &BlockShreddingPage::SaveClicked, &form_, [this] { Button1Click(); });
}

// The window owns the action and the menu merely shows it. The object name is the key by which
// Action() finds it again, so it has to stay unique among the window's actions.
QAction *ViewerFileToolsController::AddAction(QMenu *menu, const char *name, const char *caption)
{
    auto *action = new QAction(QString::fromLatin1(caption), &form_);
    action->setObjectName(QString::fromLatin1(name));
    menu->addAction(action);
    return action;
}

QAction *ViewerFileToolsController::Action(const char *name) const
{
    // The search goes down through all the window's children and gives null for an unknown name,
    // so callers test the result.
    return form_.findChild<QAction *>(QLatin1String(name));
}

// Two numberings meet here: RoleColumn() gives a column of the grid, and TableColumn() turns it
// into one of the table, negative when there is none. The warning is shown here, so callers just
// return.
bool ViewerFileToolsController::LineFieldChosen() const
{
    if (form_.Document.TableColumn(form_.RoleColumn(ColumnRole::Line)) >= 0)
        return true;
    ShowMessage("Choose a correct line field!", "Tabrix", MessageKind::Warning);
    return false;
}

int ViewerFileToolsController::FirstDataRow() const
{
    // The number is handed on as the box shows it, without an offset: 2 in the box is passed as 2.
    return form_.CsvData()->CSpinEditFirstData()->value();
}

void ViewerFileToolsController::SplitFileByField11Click(int tag)
{
    // This call may load the file again, so it stands before LineFieldChosen(), which then checks
    // the columns of the table as it is now. An empty name ends the command.
    const std::string file = form_.TableFileReadAgain();
    if (file.empty() || !LineFieldChosen())
        return;
    SplitByLineOptions o;
    // The tools read the file: the roles' grid columns stand for the file's columns they show, chosen
    // again by name when the file was loaded again.
    o.lineField = form_.Document.TableColumn(form_.RoleColumn(ColumnRole::Line));
    o.firstDataRow = FirstDataRow();
    o.dropLineField = tag == 1;
    o.append = form_.Options()->Checked("CheckBoxSplitByLines_append");
    // Unticked, the option passes 0 in place of a limit; ticked, it passes 100.
    o.maxRecords = form_.Options()->Checked("CheckBoxSplitByLine_Max100Records") ? RecordsPerLine : 0;
    // The outcome is declared outside the inner block so that the hourglass is gone before
    // Report() opens a box.
    RecordToolOutcome outcome;
    {
        HourGlass busy;
        outcome = SplitFileByLine(file, o);
    }
    Report(outcome, "Split of file is complete");
}

void ViewerFileToolsController::Saveonly100recordsperline1Click()
{
    const std::string file = form_.TableFileReadAgain();
    if (file.empty() || !LineFieldChosen())
        return;
    RecordToolOutcome outcome;
    {
        HourGlass busy;
        // The column is looked up here, after the possible reload, and not kept from before it.
        outcome = SaveRecordsPerLine(file, form_.Document.TableColumn(form_.RoleColumn(ColumnRole::Line)),
                                     FirstDataRow(), RecordsPerLine);
    }
    Report(outcome, "Save file is complete");
}

void ViewerFileToolsController::MakeLinefrompointsepdistance1Click()
{
    // Tested before the prompt, so that nobody is asked for a distance when there is no file to
    // split.
    if (form_.Document.TableFile().empty())
        return;
    const auto column = [this](ColumnRole role) {
        return form_.Document.TableColumn(form_.RoleColumn(role));
    };
    // Runs twice: before the prompt, to spare the user a useless question, and after the file was
    // read again, because a reload can leave X or Y without a column.
    const auto chosen = [&] {
        if (column(ColumnRole::X) >= 0 && column(ColumnRole::Y) >= 0)
            return true;
        ShowMessage("Choose correct X and Y Fields", "Tabrix", MessageKind::Warning);
        return false;
    };
    // Cancelling the prompt that follows ends the command before the file is touched.
    if (!chosen())
        return;
    std::string text = "50";
    if (!UserInteraction().InputText("Enter Minimum Separation distance", "Min Distance (m):", text))
        return;
    double distance = 50;
    // Text that is no number falls back to the proposed distance: "abc" gives 50. It is set again
    // because the failed parse may have written to the variable.
    if (!TryParseDouble(text, distance))
        distance = 50;
    // X and Y are taken once the file may be read: a file loaded again has them by name.
    const std::string file = form_.TableFileReadAgain();
    if (file.empty() || !chosen())
        return;
    const int x = column(ColumnRole::X), y = column(ColumnRole::Y);
    RecordToolOutcome outcome;
    {
        HourGlass busy;
        outcome = SplitByPointSeparation(file, x, y, FirstDataRow(), distance);
    }
    Report(outcome, "Split of file is complete");
}

void ViewerFileToolsController::GravityCSVFix1Click()
{
    // No column has to be chosen for this tool, unlike the splits. A run that succeeds without a
    // message ends silently.
    const std::string file = form_.TableFileReadAgain();
    if (file.empty())
        return;
    RecordToolOutcome outcome;
    {
        HourGlass busy;
        outcome = FixGravityCsv(file);
    }
    // The writer has told of a failed save itself.
    if (outcome.ok && !outcome.message.empty())
        ShowMessage(outcome.message, "Tabrix", MessageKind::Warning);
}

void ViewerFileToolsController::AddSample1Click()
{
    TabGrid *table = form_.Document.LoadedTable.get();
    // The link column is resolved once, before any dialog; without a table or a link column the
    // command ends without a word.
    const int link = form_.Document.TableColumn(form_.RoleColumn(ColumnRole::Link));
    if (!table || link < 0)
        return;
    FileDialogOptions open;
    open.caption = "Add Sample";
    open.folder = table->Folder;
    open.filter = "All Files (*);;CSV files (*.csv);;Text files (*.txt)";
    // MergeSampleTable gets the loaded table itself, not a copy, so the joined data is in memory
    // before a target is asked for. Without a chosen sample the merge is skipped and the save
    // dialog still follows.
    if (const auto sample = UserInteraction().OpenFile(open)) {
        HourGlass busy;
        MergeSampleTable(*table, link, *sample);
    }
    const auto target =
        AskSaveName(*table, "Save joined table", "_AddSample.csv", "CSV files (*.csv);;All Files (*)", "csv");
    // The writer tells a failed save itself, with its reason.
    if (target)
        SaveCSV(*table, *target, "", false);
}

void ViewerFileToolsController::UpdateDfnMenu()
{
    const TabGrid *table = form_.Document.LoadedTable.get();
    // The two handlers of the submenu test the same condition themselves, so they can also be
    // called directly when the menu was never opened.
    dfnMenu_->menuAction()->setEnabled(table && !table->ColumnNames.empty());
}

void ViewerFileToolsController::MenuDFNfiledShowClick()
{
    const TabGrid *table = form_.Document.LoadedTable.get();
    if (!table || table->ColumnNames.empty())
        return;
    // The list takes the place of the data in the grid alone; the loaded table is const here and
    // keeps its rows.
    const auto rows = DfnFieldRows(*table);
    ::StringGrid &grid = form_.Document.Grid;
    // The fixed rows and columns of the former display are cleared, so that row 0 and column 0 of
    // the list are ordinary cells.
    grid.FixedRows = 0;
    grid.FixedCols = 0;
    grid.SetColCount(8);
    // The grid is sized before it is filled, one grid row for each entry of the list.
    grid.SetRowCount(static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        grid.SetRow(static_cast<int>(r), rows[r]);
    // The grid no longer shows the table's rows.
    form_.Document.GridRowsChanged();
    // Emitted after the last row is in place, so that the view takes up the finished list; the
    // widths are fitted after that, to the new text.
    Q_EMIT grid.Reset();
    form_.FitAllColumns();
}

void ViewerFileToolsController::Savenamfile1Click()
{
    const TabGrid *table = form_.Document.LoadedTable.get();
    std::string written;
    // A table without field names writes nothing, matching the disabled submenu.
    if (table && !table->ColumnNames.empty())
        SaveNamFile(*table, written);
}

void ViewerFileToolsController::MenuTryDFNLoadClick()
{
    TabGrid *table = form_.Document.LoadedTable.get();
    if (!table)
        return;
    // Only a table whose columns the definitions name can be described by them.
    QAction *tabHeader = Action("MenuSaveMapInfoTabHeader");
    // Switched off before the attempt and on again at the very end, so each early return below
    // leaves it off. The item may not be found, hence the null tests.
    if (tabHeader)
        tabHeader->setEnabled(false);
    std::string reason;
    // A failure without a reason ends quietly; in both cases the grid is not filled again.
    if (!TryDfnLoad(*table, reason)) {
        if (!reason.empty())
            ShowMessage(reason, "Tabrix", MessageKind::Warning);
        return;
    }
    // TryDfnLoad works on the loaded table in place, so the grid has to be filled from it again.
    form_.ShowTableAgain();
    if (tabHeader)
        tabHeader->setEnabled(true);
}

void ViewerFileToolsController::MenuSaveGDFClick()
{
    TabGrid *table = form_.Document.LoadedTable.get();
    if (!table)
        return;
    // Cleared before the dialog, so that after a cancelled save the page does not show the
    // definitions of an earlier one.
    blockPage_->MemoDFN()->clear();
    const auto target =
        AskSaveName(*table, "Save GDF format", ".DAT", "ASEG-GDF data (*.DAT *.dat);;All Files (*)", "DAT");
    if (!target)
        return;
    std::vector<std::string> defnLines;
    bool saved = false;
    {
        HourGlass busy;
        saved = SaveGdf(*table, *target, defnLines);
        // The definition lines are shown whatever SaveGdf answered; the completion box depends on
        // its answer.
        BlockShreddingPage::SetLines(blockPage_->MemoDFN(), defnLines);
    }
    if (saved)
        ShowMessage("Completed OK!", "Tabrix");
}

void ViewerFileToolsController::Savei3files1Click()
{
    if (!form_.Document.LoadedTable || form_.Document.LoadedTable->FileName.empty())
        return;
    // The template is the file's text as the Text tab holds it: a file changed since it was loaded is
    // loaded again first, so that the text is the table's. Text parsed into the table is its own.
    if (!form_.MayReadAgain(form_.Document.CurrentFileName, ChangedFileRule::Reload))
        return;
    // Taken after MayReadAgain(), since a reload may replace the table and leave an earlier
    // pointer dangling.
    const TabGrid *table = form_.Document.LoadedTable.get();
    // The memo has to hold the file's text before its lines are read as the template below.
    form_.LoadTextTab(false);
    const std::vector<std::string> entries = I3Entries(BlockShreddingPage::Lines(form_.Text()->Memo()));
    // A count up to I3HeaderEntries means that there are header entries and no field, so at least
    // one entry more is required.
    if (entries.size() <= I3HeaderEntries) {
        // A template without a field imports nothing: asked for one, the user learns why there is none.
        const auto dfn = ResolvePathCase(table->Folder + table->Name + ".dfn");
        // The hint about the .dfn file is added when one is found beside the table and it is not
        // the loaded file itself; otherwise the user would be told to open what is already open.
        ShowMessage(table->FileName +
                        " gives the template no field: no line after its first is a field definition "
                        "(DEFN ... ;name:format:...) with a part after the format. No .i3 file was written." +
                        (dfn && !SameText(*dfn, table->FileName)
                             ? " The fields of its data are defined in " + *dfn +
                                   ": open that file and save the .i3 from it."
                             : ""),
                    "Tabrix", MessageKind::Warning);
        return;
    }
    const auto target = AskSaveName(*table, "Save .i3 files", ".i3", "Input File (*.i3)", "i3");
    if (!target)
        return;
    // A failed write is told by the writer.
    WriteLinesCrLf(*target, entries);
}

void ViewerFileToolsController::LastNonEmptyCell1Click()
{
    const TabGrid *table = form_.Document.LoadedTable.get();
    if (!table || table->FileName.empty())
        return;
    // No dialog is shown: the target is the loaded file's name with the text appended, so "a.dat"
    // gives "a.datfixed.txt".
    const std::string target = table->FileName + "fixed.txt";
    bool written = false;
    {
        HourGlass busy;
        written = WriteLinesCrLf(target, LastNonEmptyCellLines(*table));
    }
    // A failed write brings no completion box.
    if (written)
        ShowMessage("Completed Fix, Save To File: " + target, "Tabrix");
}

void ViewerFileToolsController::BitBtn1Click()
{
    const TabGrid *table = form_.Document.LoadedTable.get();
    if (!table)
        return;
    // Read once, so that the run and the warning after it speak of the same starter.
    const BlockSettings settings = blockPage_->Settings();
    if (settings.headerChar.empty()) {
        ShowMessage("Type the block header begin character: the first character of every header line.",
                    "Tabrix", MessageKind::Warning);
        return;
    }
    BlockShredResult result;
    {
        HourGlass busy;
        // The table is const here: the shredded lines go to the page and the loaded data stays as
        // it was.
        result = ShredBlocks(*table, settings, blockPage_->Map());
        QPlainTextEdit *block = blockPage_->MemoBlock();
        // The memo is hidden while its text is replaced, so a long result is not painted piece by
        // piece, and is shown again before the hourglass ends.
        block->hide();
        // The lines are moved out, so result.lines must not be read after this; the comments and
        // the starter flag are still good.
        blockPage_->SetBlockLines(std::move(result.lines));
        // Each run shows its own comments: appending would repeat them in the saved file.
        BlockShreddingPage::SetLines(blockPage_->MemoCOMM(), result.comments);
        block->show();
    }
    // A missing starter is no failure: the page has its lines by now, and the user is told why
    // there are no comments.
    if (!result.starterFound)
        ShowMessage(table->FileName + ": no line starts a block with \"" + settings.starter +
                        "\"; the lines are copied without comments.",
                    "Tabrix", MessageKind::Warning);
}

void ViewerFileToolsController::Button1Click()
{
    const TabGrid *table = form_.Document.LoadedTable.get();
    if (!table)
        return;
    // Both texts are taken from the page before the first dialog opens, so the two files come from
    // the same state of it.
    const struct {
        const char *ext;
        std::vector<std::string> lines;
        const char *failure;
    } saves[] = {
        {"_BLOCK_FIXED.csv", blockPage_->BlockLines(), "Unable To Save Block Fixed data file!"},
        {"_BLOCK_FIXED.des", BlockShreddingPage::Lines(blockPage_->MemoCOMM()),
         "Unable To Save Block Fixed data Comments File!"},
    };
    for (const auto &save : saves) {
        // Each file has its own dialog and its own error box. Cancelling or failing with the data
        // file does not keep the comments file from being offered.
        const auto target = AskSaveName(*table, "Save Output", save.ext, "All Files (*)", "");
        std::string reason;
        if (target && !WriteLinesCrLf(*target, save.lines, &reason))
            ShowError(std::string(save.failure) + "\n" + reason, "File Error");
    }
}
