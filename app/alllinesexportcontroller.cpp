/*
 * Runs the exports that read every line of the project and tells the user how they ended. A
 * command gathers its options from a page, checks them, asks for an output file where it needs
 * one, and hands the model's export as a lambda to RunWithProgress. That shows the hourglass, the
 * progress bar and a caption per line, and returns an ExportResult. Report turns the result into
 * at most one message, and its return value decides whether a command goes on to offer the file or
 * close the window. The constructor creates the pages and groups whose signals start these
 * commands.
 */
#include "app/alllinesexportcontroller.h"

#include "app/conductancepage.h"
#include "app/datarangegroup.h"
#include "app/exportgroup.h"
#include "app/filesetuppage.h"
#include "app/filetoolspage.h"
#include "app/sectionview.h"
#include "app/slicespage.h"
#include "app/taupage.h"
#include "app/windowtitle.h"
#include "core/myutils_files.h"
#include "core/ui/hourglass.h"
#include "model/aeminterpdata.h"
#include "model/alllinesexports.h"
#include "model/emprofile.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "platform/progress.h"
#include "platform/uitext.h"

#include <QAction>
#include <QTabWidget>

#include <cstdio>
#include <filesystem>

namespace {

// The window's progress bar for a run of the model.
class BarProgress : public Progress {
public:
    // Keeps a reference, not a copy, so the state must outlive it. RunWithProgress passes the
    // controller's own member, which does.
    explicit BarProgress(const AllLinesExportHostState &state) : state_(state) {}
    void Start(int maximum) override
    {
        if (state_.startProgress)
            state_.startProgress(maximum);
    }
    // The value is dropped: the host is only told that a step was made, so the bar's position
    // depends on how often this is called.
    void Set(int) override
    {
        if (state_.stepProgress)
            state_.stepProgress();
    }
    void Finish() override {}

private:
    const AllLinesExportHostState &state_;
};

// The line break goes in only once something has been written, so "a" and "b" give "a\nb" and an
// empty list gives an empty string, which Report relies on when it puts the parts together.
std::string Joined(const std::vector<std::string> &texts)
{
    std::string all;
    for (const std::string &text : texts)
        all += (all.empty() ? "" : "\n") + text;
    return all;
}

// The format must take two integers and then a string, in that order, since nothing checks it
// against the arguments. A long name is cut: at most 511 characters and the closing zero fit.
std::string Counted(const char *format, int done, int count, const std::string &name)
{
    char text[512];
    std::snprintf(text, sizeof text, format, done, count, name.c_str());
    return text;
}

} // namespace

AllLinesExportController::AllLinesExportController(SectionHost &host, const AllLinesExportControls &controls,
                                                   const AllLinesExportHostState &state, QObject *parent)
    : QObject(parent), host_(host), c_(controls), state_(state)
{
    // Created without a parent: addTab hands a page to the tab widget, which then owns it, so the
    // members are plain pointers.
    TabSheetTau = new TauPage;
    TabSheetTau->setObjectName(QStringLiteral("TabSheetTau"));
    c_.toolPages->addTab(TabSheetTau, QStringLiteral("Tau"));
    TabSheetConductance = new ConductancePage;
    TabSheetConductance->setObjectName(QStringLiteral("TabSheetConductance"));
    c_.toolPages->addTab(TabSheetConductance, QStringLiteral("Conductance"));
    GroupBoxExport = new ExportGroup;
    GroupBoxExport->setObjectName(QStringLiteral("GroupBoxExport"));
    c_.fileTools->AddGroup(GroupBoxExport);
    GroupBoxAWB = new DataRangeGroup;
    GroupBoxAWB->setObjectName(QStringLiteral("GroupBoxAWB"));
    // The folder is read at each call through the host's string, so the group sees a change of
    // folder without being told.
    GroupBoxAWB->SetFolderSource([this] { return state_.currentFolder; });
    c_.fileSetup->AddGroup(GroupBoxAWB);

    connect(c_.pages, &QTabWidget::currentChanged, this, [this] {
        if (c_.pages->currentWidget() == c_.toolsPage)
            TabSheetToolsShow();
    });
    // Connected after both addTab calls, so a change of the current page that they cause does not
    // run TabSheetToolsShow during construction.
    connect(c_.toolPages, &QTabWidget::currentChanged, this, [this] {
        if (c_.toolPages->currentWidget() == TabSheetTau)
            TabSheetToolsShow();
    });
    connect(TabSheetTau, &TauPage::ToChannelOptionChanged, this,
            &AllLinesExportController::RadioGroupTau_ToChannelClick);
    connect(TabSheetTau, &TauPage::TimeConstantClicked, this,
            &AllLinesExportController::ButtonTimeConstantClick);
    connect(c_.slices, &SlicesPage::ExecuteInMemoryClicked, this,
            &AllLinesExportController::ButtonExecuteRLSliceClick);
    connect(c_.slices, &SlicesPage::ExecuteOnDiskClicked, this, &AllLinesExportController::Button6Click);
    connect(GroupBoxExport, &ExportGroup::ExportAllLinesClicked, this,
            &AllLinesExportController::ButtonExportAllLinesClick);
    connect(GroupBoxExport, &ExportGroup::SavePCDiffClicked, this,
            &AllLinesExportController::ButtonSavePCDiffClick);
    connect(TabSheetConductance, &ConductancePage::OneSurfaceClicked, this,
            &AllLinesExportController::ButtonConductance_oneSurfaceClick);
    connect(TabSheetConductance, &ConductancePage::TwoSurfacesClicked, this,
            &AllLinesExportController::ButtonConductance_twoSurfacesClick);
}

// ---- Shared steps ----

std::vector<std::string> AllLinesExportController::LinePaths() const
{
    // Built anew at each call and in the order of the line data's texts, so a run works on the
    // lines listed at that moment.
    const AEMData &data = host_.LineData();
    std::vector<std::string> paths;
    for (const std::string &name : data.ItemTexts())
        paths.push_back(data.FullPath(name));
    return paths;
}

std::string AllLinesExportController::AskOutputFile(const std::string &suggested,
                                                    const std::string &caption) const
{
    FileDialogOptions options;
    options.caption = caption;
    options.folder = state_.currentFolder;
    options.fileName = suggested;
    options.filter = "Comma Separated Values (*.csv);;All Files (*)";
    options.defaultExtension = "csv";
    options.confirmOverwrite = true;
    return UserInteraction().SaveFile(options).value_or(std::string());
}

// Does nothing unless the host gave both the callback and the action. The slice and line-model
// commands do not call it and leave the sections as they are.
void AllLinesExportController::SwitchToOneSection()
{
    if (state_.switchSections && c_.oneSection)
        state_.switchSections(c_.oneSection);
}

void AllLinesExportController::ResetCaption()
{
    c_.window->setWindowTitle(ToUi(MainWindowTitle(state_.currentFolder)));
}

// Uses repaint() because it paints at once. The export is a single call that returns only at its
// end, so a painting left to the event loop could come too late to show the current line.
void AllLinesExportController::ShowLineCaption(const std::string &text)
{
    c_.window->setWindowTitle(ToUi(text));
    c_.window->repaint();
}

// The run is synchronous: the lambdas given here may capture the caller's locals by reference,
// because they are finished with when this returns.
ExportResult AllLinesExportController::RunWithProgress(const ExportRun &run, const CaptionText &caption)
{
    ExportResult result;
    {
        // The inner block destroys the hourglass and the progress object before the caption is
        // reset, and so before the caller's Report can open a message box.
        HourGlass hourGlass;
        BarProgress progress(state_);
        result = run(&progress, [&](int done, int count, const std::string &name) {
            ShowLineCaption(caption(done, count, name));
            return true;
        });
    }
    ResetCaption();
    return result;
}

// Only entries in Errors make the outcome false. With no errors, no closing text and no notes,
// nothing is shown and the result is still true; this is how the tau and conductance commands go
// straight on to offering their file.
bool AllLinesExportController::Report(const ExportResult &result, const std::string &closing)
{
    std::vector<std::string> notes;
    // A skipped line is a note, not an error, so the output counts as written even when lines were
    // left out.
    for (const auto &[line, reason] : result.Lines.Skipped)
        notes.push_back("Line " + line + " skipped: " + reason);
    notes.insert(notes.end(), result.Warnings.begin(), result.Warnings.end());
    if (!result.Errors.empty()) {
        ShowError(Joined(result.Errors) + (notes.empty() ? "" : "\n\n" + Joined(notes)));
        return false;
    }
    // The blank line appears only between two parts that both exist. A closing "Done" with one
    // note gives "Done", an empty line and the note; a note alone stands without a leading gap.
    if (!closing.empty() || !notes.empty())
        ShowMessage(closing + (closing.empty() || notes.empty() ? "" : "\n\n") + Joined(notes));
    return true;
}

// ---- Time constants ----

void AllLinesExportController::TabSheetToolsShow()
{
    const AEMData &data = host_.LineData();
    const int central = host_.DisplayView().CentralLine();
    // With no lines, or a central line that is not valid, the channel lists and the index limits
    // stay as they were.
    if (data.LineCount() == 0 || !data.IsValid(central))
        return;
    // The section or its profile may be null. The channel lists then keep their old content, while
    // the index limits below are still brought up to date.
    const ModelSection *section = data.GetDataSet(central)->Section();
    if (section && section->EMProfile)
        TabSheetTau->FillChannelLists(section->EMProfile->ChannelCount);
    // The file indices count lines: none past the last.
    TabSheetTau->SpinEdit1->setMaximum(data.LineCount());
    TabSheetTau->SpinEdit2->setMaximum(data.LineCount());
}

// Only stores the choice. It reaches the export through the pointer to Globals that
// ButtonTimeConstantClick puts in its options.
void AllLinesExportController::RadioGroupTau_ToChannelClick(int index)
{
    Globals.TauChannelChoice = index;
}

// Checks in two stages. A missing channel is told before the file dialog; a channel pair in the
// wrong order or an empty range is refused after it, but before the export is called, so the
// chosen file is not written.
void AllLinesExportController::ButtonTimeConstantClick()
{
    const int fromIndex = TabSheetTau->ComboBoxTauFrom->currentIndex();
    const int toIndex = TabSheetTau->ComboBoxTauTo->currentIndex();
    // Told before the file is asked for: without both channels nothing can be computed.
    if (fromIndex < 0 || toIndex < 0) {
        ShowMessage(std::string("Nothing saved: choose a channel in ") +
                    (fromIndex < 0 && toIndex < 0 ? "From Ch and To Ch"
                     : fromIndex < 0              ? "From Ch"
                                                  : "To Ch") +
                    " first!");
        return;
    }
    const std::vector<std::string> lines = LinePaths();
    const LineRange range = TauLineRange(TabSheetTau->SpinEdit1->value(), TabSheetTau->SpinEdit2->value(),
                                         static_cast<int>(lines.size()));
    // The list rows count from 0 and the name takes channel numbers. The To list starts one
    // channel later, hence the different offsets: From row 4 and To row 9 give 5 and 11.
    const std::string file = AskOutputFile(TauFileName(fromIndex + 1, toIndex + 2, range));
    if (file.empty()) {
        ShowMessage("Nothing done!");
        return;
    }
    SwitchToOneSection();
    TauExportOptions options;
    options.FromChannel = TabSheetTau->FromChannel();
    options.ToChannel = TabSheetTau->ToChannel();
    // Equal channels are refused as well as reversed ones. When the range is empty too, the
    // channels are what is told.
    const char *refusal = options.FromChannel >= options.ToChannel
                              ? "Please make a sensible selection of channels!"
                          : range.Empty() ? "No lines between the start and end file index!"
                                          : nullptr;
    if (refusal) {
        ShowMessage(refusal);
        ResetCaption();
        return;
    }
    options.Range = range;
    options.Read = ReadOptionsFrom(Globals);
    options.Settings = &Globals;
    const int count = static_cast<int>(lines.size());
    const ExportResult result = RunWithProgress(
        [&](Progress *progress, const LineCaption &caption) {
            return ExportTimeConstants(state_.currentFolder, lines, options, file, progress, caption);
        },
        [&](int done, int, const std::string &name) {
            // The run counts within the chosen range, so the range's start is added to give the
            // place among all lines: with First 5 and done 1 the caption says file 6. The total is
            // that of all lines, not of the range.
            return Counted("Calculating Tau File %d of %d: Datbase: %s  - Done", range.First + done, count,
                           name);
        });
    // The offer is made only when no error was reported. The host must supply offerOpen, which is
    // called without the test that the progress callbacks get.
    if (Report(result, ""))
        state_.offerOpen(file, true);
}

// ---- Slices ----

void AllLinesExportController::ButtonExecuteRLSliceClick()
{
    RunSlices(true);
}

void AllLinesExportController::Button6Click()
{
    RunSlices(false);
}

// Serves both slice commands, which differ only in the flag passed to the range reading and to the
// options.
void AllLinesExportController::RunSlices(bool inMemory)
{
    const SlicesPage &page = *c_.slices;
    SliceRange range;
    // An empty text means that the range was filled; any other text is shown and ends the command
    // before a line is read.
    if (const std::string error =
            ReadSliceRange(page.MinText(), page.MaxText(), page.IntervalText(), inMemory, range);
        !error.empty()) {
        ShowMessage(error);
        return;
    }
    SliceOptions options;
    // Type 1 selects depth; any other type leaves Depth false.
    options.Depth = page.SliceType() == 1;
    options.TypeCaption = page.SliceTypeCaption();
    options.InMemory = inMemory;
    options.Folder = state_.currentFolder;
    options.Read = ReadOptionsFrom(Globals);
    options.Pick = PickOptionsFrom(Globals);
    // Made from the texts as typed, not from the parsed numbers, so the captions and the closing
    // message repeat what the user entered.
    const std::string span = options.TypeCaption + ": From " + page.MinText() + " to " + page.MaxText() +
                             " by " + page.IntervalText();
    SliceSteps steps;
    steps.ValueDone = [&](int value, const std::string &line) {
        if (state_.showStatus)
            state_.showStatus("Done " + options.TypeCaption + " Value: " + std::to_string(value) + ": " +
                              line);
    };
    // Writes to the window's caption, as the per-line text does, so the reset at the end of
    // RunWithProgress clears it too.
    steps.Saving = [&](int value) {
        ShowLineCaption("Saving " + options.TypeCaption + ": " + std::to_string(value));
    };
    const ExportResult result = RunWithProgress(
        [&](Progress *progress, const LineCaption &caption) {
            return ExportSlices(state_.currentFolder, LinePaths(), options, range, progress, caption, steps);
        },
        [&](int done, int count, const std::string &name) {
            return "Done " + std::to_string(done) + " of " + std::to_string(count) + " " + span +
                   ", LINE: " + name;
        });
    // The program ends only after its files are written; a failed write leaves it running.
    if (Report(result, "Completed ALL Lines: " + span))
        c_.window->close();
}

// ---- Line models and percent differences ----

void AllLinesExportController::ButtonExportAllLinesClick()
{
    // Comes before the dialog, so the settings are saved even when the export is then cancelled.
    if (state_.saveSettings)
        state_.saveSettings();
    const std::string file = AskOutputFile("", "Export All Line Models to CSV");
    if (file.empty())
        return;
    LineModelOptions options;
    options.Long = GroupBoxExport->CheckBox1ColumnExport->isChecked();
    options.IncludeFileName = GroupBoxExport->CheckBoxIncludeFileName->isChecked();
    options.Read = ReadOptionsFrom(Globals);
    const ExportResult result = RunWithProgress(
        [&](Progress *progress, const LineCaption &caption) {
            return ExportLineModels(state_.currentFolder, LinePaths(), options, file, progress, caption);
        },
        [](int done, int count, const std::string &name) {
            return "Done " + std::to_string(done) + " of " + std::to_string(count) + " LINE: " + name;
        });
    Report(result, "Completed ALL Lines Export to: " + file);
}

void AllLinesExportController::ButtonSavePCDiffClick()
{
    const std::string file = AskOutputFile("");
    if (file.empty()) {
        ShowMessage("Nothing done!");
        ResetCaption();
        return;
    }
    SwitchToOneSection();
    const ExportResult result = RunWithProgress(
        [&](Progress *progress, const LineCaption &caption) {
            return ExportPercentDiffs(state_.currentFolder, LinePaths(), ReadOptionsFrom(Globals), file,
                                      progress, caption);
        },
        [](int done, int count, const std::string &name) {
            return Counted("Exporting Percent Diff Values, File %d of %d: Datbase: %s  - Done", done, count,
                           name);
        });
    Report(result, "Completed Pecent Diff output");
}

// ---- Conductance ----

void AllLinesExportController::ConductanceTo(const std::string &file, ConductanceOptions options)
{
    // The options arrive by value with the surfaces set by the caller; the reading options are
    // added here, the same way for both conductance commands.
    SwitchToOneSection();
    options.Read = ReadOptionsFrom(Globals);
    const ExportResult result = RunWithProgress(
        [&](Progress *progress, const LineCaption &caption) {
            return ExportConductance(state_.currentFolder, LinePaths(), options, file, progress, caption);
        },
        [](int done, int count, const std::string &name) {
            return Counted("Calculating Conductance File %d of %d: Datbase: %s  - Done", done, count, name);
        });
    if (Report(result, ""))
        state_.offerOpen(file, true);
}

void AllLinesExportController::ButtonConductance_oneSurfaceClick()
{
    // A path that ends in a separator has an empty file name, and normalising keeps that
    // separator. For "data/North/" the name is therefore empty, the parent path "data/North" gives
    // "North", and the suggestion becomes "North_Conductance.csv".
    const std::string folderName =
        std::filesystem::path(state_.currentFolder).lexically_normal().filename().string();
    const std::string file = AskOutputFile(
        (folderName.empty() ? std::filesystem::path(state_.currentFolder).parent_path().filename().string()
                            : folderName) +
        "_Conductance.csv");
    if (file.empty()) {
        ShowMessage("Nothing done!");
        ResetCaption();
        return;
    }
    ConductanceOptions options;
    // Only Top is set, to the current layer of InterpLayer; Bottom keeps the default of
    // ConductanceOptions.
    options.Top = InterpLayer.Current;
    ConductanceTo(file, options);
}

void AllLinesExportController::ButtonConductance_twoSurfacesClick()
{
    const int top = TabSheetConductance->TopSurface();
    const int bottom = TabSheetConductance->BottomSurface();
    // Surfaces count from 0 to 4. Any other value, such as -1, skips the dialog and ends in the
    // same notice as a cancelled one.
    const std::string file =
        top < 0 || top > 4 || bottom < 0 || bottom > 4 ? std::string() : AskOutputFile("");
    if (file.empty()) {
        ShowMessage("Nothing done!");
        ResetCaption();
        return;
    }
    ConductanceOptions options;
    options.Top = top;
    options.Bottom = bottom;
    ConductanceTo(file, options);
}
