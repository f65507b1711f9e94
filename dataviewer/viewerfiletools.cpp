#include "dataviewer/viewerfiletools.h"

#include "core/myutils_convert.h"
#include "core/ui/hourglass.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/columntools.h"
#include "tables/recordtools.h"
#include "tables/tablewriters.h"

#include <QAction>
#include <QMenu>
#include <QSpinBox>

namespace {

constexpr int RecordsPerLine = 100;

void Report(const RecordToolOutcome &outcome, const std::string &done)
{
    if (!outcome.ok)
        ShowError(outcome.message, "File Error");
    else if (!outcome.message.empty())
        ShowMessage(outcome.message, "Tabrix", MessageKind::Warning);
    if (outcome.ok && !done.empty())
        ShowMessage(done, "Tabrix");
}

} // namespace

ViewerFileToolsController::ViewerFileToolsController(TCSVMainForm &form, QMenu *toolsMenu)
    : QObject(&form), form_(form)
{
    setObjectName(QStringLiteral("FileToolsController"));
    toolsMenu->addSeparator();
    // Connected with the window as the receiver: its commands are the window's.
    const auto on = [this](QAction *action, auto handler) {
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
    sample->setStatusTip(sample->toolTip());
    on(sample, [this] { AddSample1Click(); });
}

QAction *ViewerFileToolsController::AddAction(QMenu *menu, const char *name, const char *caption)
{
    auto *action = new QAction(QString::fromLatin1(caption), &form_);
    action->setObjectName(QString::fromLatin1(name));
    menu->addAction(action);
    return action;
}

QAction *ViewerFileToolsController::Action(const char *name) const
{
    return form_.findChild<QAction *>(QLatin1String(name));
}

std::string ViewerFileToolsController::LoadedFile() const
{
    return form_.Document.LoadedTable ? form_.Document.LoadedTable->FileName : std::string();
}

bool ViewerFileToolsController::LineFieldChosen() const
{
    if (form_.Document.LoadedTable->IsValidColumn(form_.Roles.line))
        return true;
    ShowMessage("Choose a correct line field!", "Tabrix", MessageKind::Warning);
    return false;
}

int ViewerFileToolsController::FirstDataRow() const
{
    return form_.CsvData()->CSpinEditFirstData()->value();
}

void ViewerFileToolsController::SplitFileByField11Click(int tag)
{
    const std::string file = LoadedFile();
    if (file.empty() || !LineFieldChosen())
        return;
    SplitByLineOptions o;
    o.lineField = form_.Roles.line;
    o.firstDataRow = FirstDataRow();
    o.dropLineField = tag == 1;
    o.append = form_.Options()->Checked("CheckBoxSplitByLines_append");
    o.maxRecords = form_.Options()->Checked("CheckBoxSplitByLine_Max100Records") ? RecordsPerLine : 0;
    RecordToolOutcome outcome;
    {
        HourGlass busy;
        outcome = SplitFileByLine(file, o);
    }
    Report(outcome, "Split of file is complete");
}

void ViewerFileToolsController::Saveonly100recordsperline1Click()
{
    const std::string file = LoadedFile();
    if (file.empty() || !LineFieldChosen())
        return;
    RecordToolOutcome outcome;
    {
        HourGlass busy;
        outcome = SaveRecordsPerLine(file, form_.Roles.line, FirstDataRow(), RecordsPerLine);
    }
    Report(outcome, "Save file is complete");
}

void ViewerFileToolsController::MakeLinefrompointsepdistance1Click()
{
    const std::string file = LoadedFile();
    if (file.empty())
        return;
    const int columns = form_.Document.Grid.ColCount();
    const auto valid = [columns](int c) { return c >= 0 && c < columns; };
    if (!valid(form_.Roles.x) || !valid(form_.Roles.y)) {
        ShowMessage("Choose correct X and Y Fields", "Tabrix", MessageKind::Warning);
        return;
    }
    std::string text = "50";
    if (!UserInteraction().InputText("Enter Minimum Separation distance", "Min Distance (m):", text))
        return;
    double distance = 50;
    if (!TryParseDouble(text, distance))
        distance = 50;
    RecordToolOutcome outcome;
    {
        HourGlass busy;
        outcome = SplitByPointSeparation(file, form_.Roles.x, form_.Roles.y, FirstDataRow(), distance);
    }
    Report(outcome, "Split of file is complete");
}

void ViewerFileToolsController::GravityCSVFix1Click()
{
    const std::string file = LoadedFile();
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
    if (!table || !table->IsValidColumn(form_.Roles.link))
        return;
    FileDialogOptions open;
    open.caption = "Add Sample";
    open.folder = table->Folder;
    open.filter = "All Files (*);;CSV files (*.csv);;Text files (*.txt)";
    if (const auto sample = UserInteraction().OpenFile(open)) {
        HourGlass busy;
        MergeSampleTable(*table, form_.Roles.link, *sample);
    }
    FileDialogOptions save;
    save.caption = "Save joined table";
    save.folder = table->Folder;
    save.fileName = table->FileName + "_AddSample.csv";
    save.filter = "CSV files (*.csv);;All Files (*)";
    save.defaultExtension = "csv";
    const auto target = UserInteraction().SaveFile(save);
    if (target && !SaveCSV(*table, *target, "", false))
        ShowError("The joined file was not saved: " + *target, "File Error");
}
