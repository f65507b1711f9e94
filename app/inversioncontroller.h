#pragma once
// The inversion set-up and jobs: the "Setup Inversion" page's writes of models and controls (the
// central line or every line), queueing stations for a run, the script that completes a run later,
// starting the inversion program, and the run the sections show (the tool bar's run list).

#include "app/sectionhost.h"
#include "model/inversionrecords.h"
#include "model/linewrite.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class AEMDataSet;
class QComboBox;
class SetupInversionPage;

// The setting that names the inversion program, and the environment variable that overrides it.
inline constexpr const char *InversionProgramSetting = "Inversion.Program";
inline constexpr const char *InversionProgramVariable = "KORVEL_INVERSION_PROGRAM";

struct InversionHostState {
    // The window's central-line write sequence (TMainForm::WriteCentralLine).
    std::function<LineWriteResult(const DatabaseWriter &)> writeCentralLine;
    // The central line read again and drawn.
    std::function<void()> reloadCentralLine;
    // Ends the program after a model write, as the user is told.
    std::function<void()> closeWindow;
    std::function<void(const std::string &)> setCaption;
    std::function<void(int)> startProgress;
    std::function<void()> stepProgress;
};

class InversionController : public QObject {
    Q_OBJECT
public:
    InversionController(SectionHost &host, SetupInversionPage *page, QComboBox *modelRuns,
                        InversionHostState state, QObject *parent);

    SetupInversionPage *Page() const { return page_; }
    QComboBox *ComboBoxModelRuns() const { return runs_; }

    // The page's lists and the run list refilled from a line's set-up; the run the line shows is
    // the one chosen.
    void FillInversionSetup(const ModelControl &control);
    // Tag 0 updates the chosen record, Tag 1 saves a new one.
    void LCButtonUpdateModelClick(int tag);
    void Button4Click(int tag);
    void IDButtonNewClick(int tag);
    void ButtonSetupInversionJobClick();
    void ButtonSetupRemainingInversionsClick();
    void ButtonRunInversionJobClick();
    void ComboBoxModelRunsChange();

    // The inversion program: the environment variable, else the setting, else chosen by the user
    // (and kept in the setting); nothing when none is chosen.
    std::optional<std::string> InversionProgram();

private:
    // The central line's data set; null when no valid line is central.
    AEMDataSet *CentralLine() const;
    // The file the central line's data is written to: its writable copy when there is one.
    std::string CentralStore() const;
    // The writer run through the central line; nothing, said with the text given, without one.
    std::optional<LineWriteResult> WriteCentral(const std::string &nothing, const DatabaseWriter &write);
    // True when rows changed; otherwise says why nothing was written (the record that is missing).
    bool Written(const LineWriteResult &result, const std::string &record);
    // The count of queued stations in the page's label; none says why nothing was queued.
    bool ShowQueued(const std::optional<LineWriteResult> &result, const std::string &none);

    SectionHost &host_;
    SetupInversionPage *page_;
    QComboBox *runs_;
    InversionHostState state_;
    std::vector<ModelRun> runList_;
};
