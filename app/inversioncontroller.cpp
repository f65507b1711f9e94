/*
 * Turns the set-up page's clicks into database writes, queued stations, a run script and a started
 * program. Work on the shown line goes through WriteCentral, which passes a small writer to the
 * host and hands back its LineWriteResult; Written or ShowQueued then turns that into a message or
 * a label. Button4Click goes round this path and writes one model into every line through
 * WriteModelAllLines. Successful model writes end by closing the window, while choosing another
 * run only reloads the central line. The run list in the tool bar and runList_ are filled together
 * and must stay in the same order.
 */
#include "app/inversioncontroller.h"

#include "app/sectionview.h"
#include "app/setupinversionpage.h"
#include "app/steppedprogress.h"
#include "core/ui/hourglass.h"
#include "model/aeminterpdata.h"
#include "model/modelalllines.h"
#include "model/writablecopy.h"
#include "platform/interaction.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/uitext.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <cstdlib>
#include <filesystem>

namespace {

const char *const Caption = "Setup Inversion";

// Why a program file cannot be started; empty when it can.
std::string ProgramProblem(const std::string &program)
{
    namespace fs = std::filesystem;
    // A relative path is refused before the disk is looked at, because its meaning depends on the
    // current folder: "inversion" stops here, "/opt/inversion" goes on to the tests below.
    std::error_code ec;
    if (!fs::path(program).is_absolute())
        return "The inversion program must be given with its full path; \"" + program + "\" is not one.";
    // Given an error code, status returns a file type for a failed lookup rather than throwing.
    // exists is false for that type too, so a path that cannot be looked up gets the same answer
    // as a missing one.
    const fs::file_status status = fs::status(program, ec);
    if (!fs::exists(status))
        return "The program \"" + program + "\" does not exist.";
    if (fs::is_directory(status))
        return "\"" + program + "\" is a folder, not a program.";
    // status follows links, so a link to a program passes, while a device or a pipe does not.
    // Execute permission is asked last, once the path is known to be a regular file.
    if (!fs::is_regular_file(status) || access(program.c_str(), X_OK) != 0)
        return "The file \"" + program + "\" is not an executable program.";
    return {};
}

// Shared by the one-line and the every-line model write, for when the page yields no model. The
// upper limit in the text comes from MaxModelLayers, so it follows that constant.
void ShowNoModel()
{
    ShowMessage(
        "Nothing was written: choose a model (or keep one in the list for a new ID) and give a number of "
        "layers from 1 to " +
            std::to_string(MaxModelLayers) + ".",
        Caption, MessageKind::Warning);
}

} // namespace

// The callbacks are moved into state_ and belong to this object; the host, the page and the run
// list are only referred to and must outlive it.
InversionController::InversionController(SectionHost &host, SetupInversionPage *page, QComboBox *modelRuns,
                                         InversionHostState state, QObject *parent)
    : QObject(parent), host_(host), page_(page), runs_(modelRuns), state_(std::move(state))
{
    connect(page_, &SetupInversionPage::ModelWriteClicked, this,
            &InversionController::LCButtonUpdateModelClick);
    connect(page_, &SetupInversionPage::ModelAllLinesClicked, this, &InversionController::Button4Click);
    connect(page_, &SetupInversionPage::ControlWriteClicked, this, &InversionController::IDButtonNewClick);
    connect(page_, &SetupInversionPage::SetupJobClicked, this,
            &InversionController::ButtonSetupInversionJobClick);
    connect(page_, &SetupInversionPage::SetupRemainingClicked, this,
            &InversionController::ButtonSetupRemainingInversionsClick);
    connect(page_, &SetupInversionPage::RunJobClicked, this,
            &InversionController::ButtonRunInversionJobClick);
    // activated is emitted for a user's choice only, so setting the index in code, as
    // FillInversionSetup does, does not start a reload.
    connect(runs_, &QComboBox::activated, this, &InversionController::ComboBoxModelRunsChange);
}

// Asked afresh on each use, as another line may have become central. GetDataSet is given only an
// index that IsValid has accepted.
AEMDataSet *InversionController::CentralLine() const
{
    const int central = host_.DisplayView().CentralLine();
    return host_.LineData().IsValid(central) ? host_.LineData().GetDataSet(central) : nullptr;
}

// Does not test the central index itself: callers get here only after CentralLine has found a
// line.
std::string InversionController::CentralStore() const
{
    const AEMData &data = host_.LineData();
    // The path is made absolute and freed of "." and ".." parts, so that it still holds in the run
    // script and in the started program, whatever folder they work in.
    const std::string file =
        std::filesystem::absolute(data.FullPath(data.ItemText(host_.DisplayView().CentralLine())))
            .lexically_normal();
    const std::string copy = FindWritableCopy(file);
    return copy.empty() ? file : copy;
}

void InversionController::FillInversionSetup(const ModelControl &control)
{
    page_->FillInversionSetup(control);
    // Keeps the combo box silent until the function returns, while its entries are cleared and
    // added one by one.
    const QSignalBlocker blocker(runs_);
    // Entry i of the combo box is runList_[i]; ComboBoxModelRunsChange depends on that, so neither
    // may be sorted or filtered alone.
    runList_ = control.Runs;
    runs_->clear();
    for (const ModelRun &run : runList_) {
        runs_->addItem(ToUi(run.Label));
        // The run the line shows stays chosen; the first otherwise.
        if (run.ControlID == control.ControlID && run.InitialModelID == control.ModelID)
            runs_->setCurrentIndex(runs_->count() - 1);
    }
    // With no runs the index stays at -1, which ComboBoxModelRunsChange ignores.
    if (runs_->currentIndex() < 0 && runs_->count() > 0)
        runs_->setCurrentIndex(0);
}

// An empty result means the user has already been told, so callers just stop. The text given
// begins the message: "Nothing was queued" becomes "Nothing was queued: no line is shown."
std::optional<LineWriteResult> InversionController::WriteCentral(const std::string &nothing,
                                                                 const DatabaseWriter &write)
{
    if (!CentralLine()) {
        ShowMessage(nothing + ": no line is shown.", Caption, MessageKind::Warning);
        return std::nullopt;
    }
    return state_.writeCentralLine(write);
}

bool InversionController::Written(const LineWriteResult &result, const std::string &record)
{
    // Three outcomes are told apart: rows changed; the statement ran but matched no row, so the
    // record is missing; or it did not run, and the reason is shown unless the database has
    // reported it already.
    if (result.Changed())
        return true;
    if (result.Count.Ran())
        ShowMessage("Nothing was written: \"" + CentralStore() + "\" holds no " + record + ".", Caption,
                    MessageKind::Warning);
    else if (!result.Reported) // a problem the database reported is on screen already
        ShowMessage("Nothing was written to \"" + CentralStore() + "\": " + result.Reason + ".", Caption,
                    MessageKind::Warning);
    return false;
}

void InversionController::LCButtonUpdateModelClick(int tag)
{
    const std::optional<Model> model = page_->ModelToWrite(tag);
    if (!model) {
        ShowNoModel();
        return;
    }
    const bool update = tag == 0;
    // LastWrite is read straight after the save, inside the same writer, so that the result
    // belongs to this save and to no other write.
    const auto result = WriteCentral("Nothing was written", [&](AEMDB &db) {
        db.SaveInitialModel(&*model, update);
        return db.LastWrite();
    });
    // The window closes only after rows have changed; after a failed write the program stays open
    // with the page as it was.
    if (result && Written(*result, "initial model of ID " + std::to_string(model->ID))) {
        ShowMessage("CLOSE AND RESTART NOW", Caption);
        state_.closeWindow();
    }
}

void InversionController::Button4Click(int tag)
{
    const std::optional<Model> model = page_->ModelToWrite(tag);
    if (!model) {
        ShowNoModel();
        return;
    }
    AEMData &data = host_.LineData();
    // Handed to WriteModelAllLines, which supplies the number of lines that need a copy: 1 gives
    // "1 line is", 3 gives "3 lines are".
    const auto askCopies = [](int count) {
        return AskYesNo(std::to_string(count) + (count == 1 ? " line is" : " lines are") +
                            " in a database this program does not change (an Access database, or one it "
                            "may not write).\n\nMake a writable copy \"<name>.sqlite\" beside each of them? "
                            "Those lines are then read from and written to their copies; the databases "
                            "themselves stay as they are. No writes nothing into any line.",
                        "Make writable copies", true);
    };
    SteppedProgress progress(state_.startProgress, state_.stepProgress);
    const auto caption = [&](int done, int count, const std::string &name) {
        if (state_.setCaption)
            state_.setCaption("Updating seed model: Database: " + std::to_string(done) + " of " +
                              std::to_string(count) + " Name: " + name + " - Done");
        return true;
    };
    // Declared outside the block so that it outlives the hourglass, which ends before the messages
    // below are shown.
    ModelAllLinesResult result;
    {
        HourGlass hourGlass;
        result = WriteModelAllLines(data.ProjectFolder, data.ItemTexts(), *model, tag == 0, askCopies,
                                    &progress, caption);
    }
    // Tested before the row count, since the user's own refusal needs a different explanation from
    // a run that found nothing to change.
    if (result.CopiesDeclined) {
        ShowMessage("Nothing was written: the writable copies were declined, so no line was changed.",
                    Caption, MessageKind::Warning);
        return;
    }
    const std::string what = (tag == 0 ? "Initial model " : "New initial model ") +
                             std::to_string(model->ID) + " in every line: " + result.Report.Summary();
    // With no row changed there is nothing to restart for, so the window stays open and the
    // summary says what happened to the lines.
    if (result.Report.Rows == 0) {
        ShowMessage("Nothing was written. " + what, Caption, MessageKind::Warning);
        return;
    }
    // Some lines may have been skipped although others changed. The message then becomes a
    // warning, but the restart is still needed for the lines that were written.
    ShowMessage(what + "\n\nCLOSE AND RESTART NOW", Caption,
                result.Report.AnySkipped() ? MessageKind::Warning : MessageKind::Information);
    state_.closeWindow();
}

// Unlike a model write, a control write needs no restart: success is only noted in the status
// line.
void InversionController::IDButtonNewClick(int tag)
{
    const std::optional<InvControl> control = page_->ControlToWrite(tag);
    if (!control) {
        ShowMessage(
            "Nothing was written: a control needs an ID (or one in the list for a new ID), iterations "
            "other than 0, a smoothness of 0 or more and a chosen model.",
            Caption, MessageKind::Warning);
        return;
    }
    const bool update = tag == 0;
    const auto result = WriteCentral("Nothing was written", [&](AEMDB &db) {
        db.SaveInversionControl(&*control, update);
        return db.LastWrite();
    });
    if (result && Written(*result, "inversion control of ID " + std::to_string(control->ID)))
        UserInteraction().Status("Inversion control " + std::to_string(control->ID) +
                                 (update ? " updated in \"" : " added to \"") + CentralStore() + "\".");
}

// True only when stations were queued, which ButtonSetupRemainingInversionsClick takes as leave to
// go on to the script.
bool InversionController::ShowQueued(const std::optional<LineWriteResult> &result, const std::string &none)
{
    if (!result)
        return false;
    if (result->Changed()) {
        page_->LabelCount->setText(
            ToUi("Number of Stations ready for inversion = " + std::to_string(result->Count.Rows)));
        return true;
    }
    // A query that ran and queued nothing is an ordinary answer and gets the caller's text. Only a
    // write that did not run goes to Written, whose missing-record message is then out of reach,
    // so the record name can be empty.
    if (result->Count.Ran())
        ShowMessage("No stations were queued in \"" + CentralStore() + "\": " + none, Caption);
    else
        Written(*result, {});
    return false;
}

void InversionController::ButtonSetupInversionJobClick()
{
    const std::int32_t skip = page_->SkipValue();
    const std::int32_t controlID = page_->ControlID(0), modelID = page_->ModelID(0);
    // Stops before the database is touched: control 3 and model 2 with a skip of 0 queue nothing.
    if (skip < 1 || controlID < 1 || modelID < 1) {
        ShowMessage(
            "Nothing was queued: choose a control and a model (IDs of 1 or more) and a skip value of 1 "
            "or more.",
            Caption, MessageKind::Warning);
        return;
    }
    const auto result = WriteCentral("Nothing was queued", [&](AEMDB &db) {
        return db.QueueStationsFromReadings(controlID, modelID, skip);
    });
    ShowQueued(result, "every reading at this skip value is queued already for control " +
                           std::to_string(controlID) + " and model " + std::to_string(modelID) +
                           ", or the line has no readings.");
}

void InversionController::ButtonSetupRemainingInversionsClick()
{
    const auto result =
        WriteCentral("Nothing was queued", [](AEMDB &db) { return db.QueueUninvertedStations(); });
    // From here on the stations are in the database, and a later failure does not take them out
    // again. That is why the messages below begin by saying that they are queued.
    if (!ShowQueued(result,
                    "no station is left uninverted that is not queued already. No script was written."))
        return;
    const std::optional<std::string> program = InversionProgram();
    if (!program) {
        ShowMessage("The stations are queued, but the script \"" + std::string(CompleteRunScriptName) +
                        "\" was not written: no inversion program was chosen.",
                    Caption, MessageKind::Warning);
        return;
    }
    std::string error;
    if (!WriteCompleteRunScript(host_.LineData().ProjectFolder, *program, CentralStore(), error))
        ShowError("The stations are queued, but the script was not written. " + error, Caption);
}

void InversionController::ButtonRunInversionJobClick()
{
    // Cleared first, so that the count from an earlier queueing does not stand beside this run.
    page_->LabelCount->clear();
    AEMDataSet *line = CentralLine();
    if (!line)
        return;
    const std::optional<std::string> program = InversionProgram();
    if (!program)
        return;
    // Built before the line is unloaded and used for the start, the status text and the error
    // alike, so all three show the same command.
    const ProcessCall call{*program, {"EMProcess=" + CentralStore()}, host_.LineData().ProjectFolder};
    // Checked before Unload, so an unusable program path does not cost the line its loaded data.
    std::string problem = ProgramProblem(*program);
    if (problem.empty()) {
        // The program opens the database itself: this program's connection closes first.
        line->Unload();
        if (ProgramShell().StartDetached(call)) {
            // Returns without reloading, since that would open the database again while the
            // started program needs it.
            UserInteraction().Status("Started " + CommandText(call));
            return;
        }
        problem = "The program could not be started.";
    }
    ShowError("Unable to run '" + CommandText(call) + "'\n" + problem, Caption);
    // Brings back the line when the start failed after Unload had dropped its data.
    state_.reloadCentralLine();
}

void InversionController::ComboBoxModelRunsChange()
{
    const int i = runs_->currentIndex();
    AEMDataSet *line = CentralLine();
    if (i < 0 || i >= int(runList_.size()) || !line)
        return;
    // Both IDs must be set before the reload, because a run is identified by the pair: one control
    // may occur with several models.
    line->Control->ControlID = runList_[std::size_t(i)].ControlID;
    line->Control->ModelID = runList_[std::size_t(i)].InitialModelID;
    state_.reloadCentralLine();
}

std::optional<std::string> InversionController::InversionProgram()
{
    // A variable that is set but empty counts as not set, and the search goes on to the setting.
    if (const char *variable = std::getenv(InversionProgramVariable); variable && *variable)
        return std::string(variable);
    RegistryKey key("Korvel");
    const RegistryValue value = key.Read(InversionProgramSetting);
    // A value of another type, or an empty text, is treated like a missing setting and leads to
    // the file dialog.
    if (value.type == RegistryValueType::String && !value.text.empty())
        return value.text;
    FileDialogOptions options;
    options.caption = "Choose the inversion program";
    options.filter = "Programs (*)";
    const std::optional<std::string> chosen = UserInteraction().OpenFile(options);
    if (!chosen || chosen->empty())
        return std::nullopt;
    // Failing to keep the choice does not stop the job: the path is still returned, and the user
    // is asked again next time.
    if (key.WriteString(InversionProgramSetting, *chosen) != RegistryStatus::Ok)
        ShowMessage("The inversion program \"" + *chosen +
                        "\" is used now but could not be kept in the settings (\"" + key.FilePath() + "\").",
                    Caption, MessageKind::Warning);
    return chosen;
}
