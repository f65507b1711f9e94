/*
 * Runs file work in bulk: importing layer files, copying files without repeated records, exporting
 * limited models and combining slice files. The constructor creates the menu actions and the three
 * groups and ties their signals to the click methods. The filter handlers fill a group's file
 * list, and cleaning later works from the folder and names which that list holds. The methods here
 * collect the choices, call the model and table functions that do the work, and report the
 * outcome. Caption, progress bar and status line are reached only through the callbacks in state_.
 */
#include "app/linefilecontroller.h"

#include "app/cleanfilesgroup.h"
#include "app/combineslicesgroup.h"
#include "app/filemasklist.h"
#include "app/filetoolspage.h"
#include "app/limitedexportgroup.h"
#include "app/slicespage.h"
#include "core/inlines.h"
#include "core/myutils_files.h"
#include "core/ui/hourglass.h"
#include "model/limitedexport.h"
#include "platform/interaction.h"
#include "platform/progress.h"
#include "platform/uitext.h"
#include "tables/layerfiles.h"
#include "tables/slicecombine.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

#include <filesystem>
#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace {

// The common start of the captions shown during imports and cleaning; ResetCaption shows it alone,
// which removes the name of the last file.
std::string VersionCaption()
{
    return "Korvel DB: " + GetFileVersionString("v", 4) + ":";
}

// The runner's progress on the window's progress bar.
class StepBar : public Progress {
public:
    // Only a reference is kept, so the host state must outlive the bar.
    StepBar(const LineFileHostState &state) : state_(state) {}
    void Start(int maximum) override
    {
        state_.startProgress(maximum);
        at_ = 0;
    }
    void Set(int position) override
    {
        // The window's bar can only step forward, so a position is turned into the steps still
        // due: after 2, Set(5) makes three steps. A position at or below the present one makes
        // none.
        for (; at_ < position; ++at_)
            state_.stepProgress();
    }
    void Finish() override {}

private:
    const LineFileHostState &state_;
    int at_ = 0;
};

} // namespace

LineFileController::LineFileController(const LineFileControls &controls, const LineFileHostState &state,
                                       QObject *parent)
    : QObject(parent), c_(controls), state_(state)
{
    setObjectName(QStringLiteral("LineFileController"));
    ImportWierdXYZ1 = new QAction(QStringLiteral("Import MODCON XYZ"), c_.fileMenu);
    ImportWierdXYZ1->setObjectName(QStringLiteral("ImportWierdXYZ1"));
    ImportGPXCDIs1 = new QAction(QStringLiteral("Import GPX CDI's"), c_.fileMenu);
    ImportGPXCDIs1->setObjectName(QStringLiteral("ImportGPXCDIs1"));
    // Below Exit, which stays the menu's first item.
    c_.fileMenu->addSeparator();
    c_.fileMenu->addAction(ImportWierdXYZ1);
    c_.fileMenu->addAction(ImportGPXCDIs1);
    connect(ImportWierdXYZ1, &QAction::triggered, this, &LineFileController::ImportWierdXYZ1Click);
    connect(ImportGPXCDIs1, &QAction::triggered, this, &LineFileController::ImportGPXCDIs1Click);

    CleanGroup = new CleanFilesGroup;
    c_.fileTools->AddGroup(CleanGroup);
    LimitedGroup = new LimitedExportGroup;
    c_.fileTools->AddGroup(LimitedGroup);
    CombineGroup = new CombineSlicesGroup;
    c_.slices->AddGroup(CombineGroup);

    // The group is passed along with the click, so that the same two filter handlers serve both
    // the cleaning and the combining group.
    connect(CleanGroup, &CleanFilesGroup::FilterClicked, this, [this] { ButtonFilterClick(CleanGroup); });
    connect(CleanGroup, &CleanFilesGroup::FilterKey, this,
            [this](int key) { EditCombFileFilterKeyDown(CleanGroup, key); });
    connect(CleanGroup, &CleanFilesGroup::ProcessClicked, this, &LineFileController::Button13Click);
    connect(LimitedGroup, &LimitedExportGroup::ExportClicked, this,
            &LineFileController::ButtonExportLimitedClick);
    connect(CombineGroup, &CombineSlicesGroup::FilterClicked, this,
            [this] { ButtonFilterClick(CombineGroup); });
    connect(CombineGroup, &CombineSlicesGroup::FilterKey, this,
            [this](int key) { EditCombFileFilterKeyDown(CombineGroup, key); });
    connect(CombineGroup, &CombineSlicesGroup::CombineClicked, this,
            &LineFileController::ButtonCombineSlicesClick);
}

void LineFileController::ResetCaption()
{
    state_.setCaption(VersionCaption());
}

// ---- Imports ----

void LineFileController::ImportWierdXYZ1Click()
{
    // Starts empty for each import, so the overwrite question concerns only files written by this
    // one. The lambda may refer to it because ImportFiles makes its calls before it returns.
    std::set<std::string> written;
    ImportFiles("XYZ File (*.xyz);;All Files (*)",
                [this, &written](const std::string &file) { ImportModconXyzFile(file, written); });
}

void LineFileController::ImportGPXCDIs1Click()
{
    ImportFiles("Dat Files (*.dat);;All Files (*)",
                [this](const std::string &file) { ImportGpxCdiFile(file); });
}

// The shared frame of both imports. The import's own true or false is dropped here, so a file that
// fails does not keep the rest from being read.
void LineFileController::ImportFiles(const std::string &filter,
                                     const std::function<void(const std::string &)> &import)
{
    FileDialogOptions open;
    open.caption = "Open";
    open.folder = state_.dialogFolder;
    open.filter = filter;
    const std::vector<std::string> files = UserInteraction().OpenFiles(open);
    // Cancelling the dialog leaves the caption untouched.
    if (files.empty())
        return;
    {
        HourGlass hourGlass;
        for (const std::string &file : files)
            import(file);
    }
    ResetCaption();
}

bool LineFileController::ImportModconXyzFile(const std::string &file, std::set<std::string> &written)
{
    state_.setCaption(VersionCaption() + " Importing File: " + file);
    const std::vector<std::string> rows = ModconLayerRows(file);
    // No rows means no output: an existing layer file is not replaced by an empty one.
    if (rows.empty())
        return false;
    const std::string out = ModconLayerFile(file);
    // The name keeps only five characters of the input's: inputs alike in those would replace each
    // other's layers unseen.
    if (written.count(out) &&
        UserInteraction().Ask(
            out + " was written from another file of this import. Replace it with the layers of " + file +
                "?",
            "Confirm overwrite file", Buttons::YesNo, Answer::No) != Answer::Yes)
        return false;
    std::string error;
    if (!WriteTextLines(out, rows, error)) {
        ShowError(error, "File Error");
        return false;
    }
    // Recorded only after a successful write, so an output that failed does not raise the
    // overwrite question for the next file.
    written.insert(out);
    return true;
}

bool LineFileController::ImportGpxCdiFile(const std::string &file)
{
    state_.setCaption(VersionCaption() + " Importing File: " + file);
    const GpxLayers layers = GpxCdiLayerRows(file);
    const std::string name = LayerNamePart(layers.LineField);
    // Without this test every file lacking a usable line number would go to the same "Line_.lay".
    // A name part of 1050 gives "Line_1050.lay" in the input's folder.
    if (name.empty()) {
        ShowError("No layer file written for " + file + ": its line number (field 5 of the last record, \"" +
                      layers.LineField + "\") gives no usable file name.",
                  "File Error");
        return false;
    }
    const std::string out = (fs::path(file).parent_path() / ("Line_" + name + ".lay")).string();
    std::string error;
    if (!WriteTextLines(out, layers.Rows, error)) {
        ShowError(error, "File Error");
        return false;
    }
    return true;
}

// ---- File lists ----

void LineFileController::ButtonFilterClick(QWidget *group)
{
    // The widgets are found by type, as the empty name matches any. Only direct children count, so
    // each group must hold its filter edit and its file list directly, and a second edit or list
    // at that level would make the choice unclear.
    auto *edit = group->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    auto *list = group->findChild<QListWidget *>(QString(), Qt::FindDirectChildrenOnly);
    if (!edit || !list)
        return;
    FillFileList(list, state_.fileListFolder, FromUi(edit->text()));
}

void LineFileController::EditCombFileFilterKeyDown(QWidget *group, int key)
{
    // Key_Return is the main key and Key_Enter the one on the keypad; both act like the filter
    // button.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        ButtonFilterClick(group);
}

// ---- Cleaning ----

void LineFileController::Button13Click()
{
    // Taken from the list rather than from state_.fileListFolder, so that the names are joined to
    // the folder they were listed from.
    const std::string folder = ShownFolder(CleanGroup->FileListBox2);
    if (folder.empty())
        return; // never filtered: no files listed
    const int key = CleanGroup->KeyIndex();
    const int field = CleanGroup->FieldIndex();
    // The copies keep their names but go to a subfolder, so the input files are not overwritten.
    const fs::path clean = fs::path(folder) / "CLEAN";
    std::error_code ec;
    // A CLEAN folder left by an earlier run is no error. Files in it with the same names are
    // written anew.
    fs::create_directories(clean, ec);
    // Optional because it is wanted only when both a key and a field are chosen, and because it
    // has to end before the messages without a block of its own.
    std::optional<HourGlass> hourGlass;
    if (key >= 0 && field >= 0)
        hourGlass.emplace();
    const std::vector<std::string> names = FileListNames(CleanGroup->FileListBox2);
    state_.startProgress(static_cast<int>(names.size()));
    std::string problems;
    for (const std::string &name : names) {
        const fs::path input = fs::path(folder) / name;
        // A name may have gone from the disk since the list was filled; it is passed over, but
        // still counts as a step below.
        if (fs::is_regular_file(input, ec)) {
            state_.setCaption(VersionCaption() + " - Processing: " + input.string());
            std::string error;
            // Errors are gathered, one per row of text, so that a bad file neither stops the
            // others nor opens a message each time.
            if (!CopyWithoutSequentialRepeats(input.string(), (clean / input.filename()).string(), key, field,
                                              error))
                problems += error + "\n";
        }
        state_.stepProgress();
    }
    hourGlass.reset();
    if (!problems.empty())
        ShowError(problems, "Clean CDI Files");
    ShowTimedMessage("Process Compete", "Clean CDI Files", 2000);
}

// ---- Limited export ----

void LineFileController::ButtonExportLimitedClick()
{
    // Saved before the run, because the export is given the settings file's path and would
    // otherwise find older choices in it.
    state_.saveSettings();
    LimitedExportOptions options;
    // The index is the surface: 0 is A, 1 is B. It is -1 while nothing is picked, so one limit can
    // be left out.
    options.Top = LimitedGroup->ComboBoxLimitTop->currentIndex();
    options.Bottom = LimitedGroup->ComboBoxLimitBot->currentIndex();
    options.IncludeFileName = LimitedGroup->CheckBoxIncludeFileName2->isChecked();
    options.Read = state_.readOptions();
    options.SettingsFile = state_.settingsFile();
    LimitedExportRun run;
    {
        HourGlass hourGlass;
        StepBar bar(state_);
        run = ExportLimitedAllLines(state_.fileListFolder, state_.linePaths(), options, &bar,
                                    [this](int done, int count, const std::string &line) {
                                        // The caption reads, for instance, "Done 3 of 10 LINE: "
                                        // and the line's name.
                                        state_.setCaption("Done " + std::to_string(done) + " of " +
                                                          std::to_string(count) + " LINE: " + line);
                                        return true;
                                    });
    }
    if (!run.Error.empty()) {
        ShowMessage(run.Error);
        return;
    }
    std::string text = "Completed ALL Lines";
    // Skipped lines do not make the run a failure; the summary is added so that they are not
    // overlooked.
    if (run.Report.AnySkipped())
        text += "\n" + run.Report.Summary();
    ShowMessage(text);
    ResetCaption();
}

// ---- Combining slice files ----

void LineFileController::ButtonCombineSlicesClick()
{
    FileDialogOptions save;
    save.caption = "Save Interpretation Points";
    save.folder = state_.fileListFolder;
    save.filter = "Comma Separated Values (*.csv);;All Files (*)";
    save.defaultExtension = "csv";
    const std::optional<std::string> output = UserInteraction().SaveFile(save);
    if (!output)
        return;
    // The group supplies everything but the output path, which is known only from the dialog.
    CombineRequest request = CombineGroup->Request();
    request.Output = *output;
    CombineResult result;
    {
        HourGlass hourGlass;
        // The bar is sized at two steps for each entry, so 6 files give 12. Without a key field or
        // a data field it is not started, yet the call below is still made and its message tells
        // the outcome.
        if (!request.KeyFields.empty() && request.DataField >= 0)
            state_.startProgress(2 * static_cast<int>(request.Entries.size()));
        result = CombineSliceFiles(request, {state_.stepProgress, [this](std::int64_t record) {
                                                 state_.showStatus("Combine Slices Record#: " +
                                                                   std::to_string(record));
                                             }});
    }
    if (result.Ok)
        ShowMessage(result.Message);
    else
        ShowError(result.Message, "Combine Slices");
}
