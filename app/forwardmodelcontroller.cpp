/*
 * Runs the edits of the central line's database that the group's buttons start. An edit checks its
 * input, asks for confirmation and gives writeCentralLine a function that does the work on the
 * database handed to it. Finish then tells the outcome from the LineWriteResult. An edit that
 * changed something ends by closing the program, while one refused or without effect leaves it
 * running.
 */
#include "app/forwardmodelcontroller.h"

#include "app/forwardmodelgroup.h"
#include "app/sectionview.h"
#include "model/aeminterpdata.h"
#include "model/aeminterpdb.h"
#include "model/annotline.h"
#include "model/forwardmodel.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <filesystem>

namespace {

// The two confirmations every edit asks: a yes/no question (when there is one), then a warning
// with Cancel as its default. Anything else is "Nothing done!".
bool Confirmed(const std::string &question, const std::string &warning)
{
    // An empty question counts as yes without a dialog, so the two constant edits show only the
    // warning.
    const bool yes = question.empty() || UserInteraction().Ask(question, "Are you sure you want to continue?",
                                                               Buttons::YesNo, Answer::No) == Answer::Yes;
    if (yes && UserInteraction().Ask(warning, "Warning", Buttons::OkCancel, Answer::Cancel) == Answer::Ok)
        return true;
    ShowMessage("Nothing done!");
    return false;
}

// Makes a block to append to a message, empty when there are no items, so callers add it without a
// test. At most ten items are written out: 13 give ten lines and "... and 3 more", which keeps the
// message box to a usable height.
std::string Listed(const std::vector<std::string> &items, const std::string &title)
{
    std::string text;
    if (!items.empty())
        text += "\r\n" + title + ":";
    for (size_t i = 0; i < items.size() && i < 10; ++i)
        text += "\r\n  " + items[i];
    if (items.size() > 10)
        text += "\r\n  ... and " + std::to_string(items.size() - 10) + " more";
    return text;
}

} // namespace

ForwardModelController::ForwardModelController(SectionHost &host, const ForwardModelHostState &state,
                                               QObject *parent)
    : QObject(parent), host_(host), state_(state)
{
    setObjectName(QStringLiteral("ForwardModelController"));
    Group = new ForwardModelGroup;
    connect(Group->ButtonDTMConstant, &QPushButton::clicked, this,
            &ForwardModelController::ButtonDTMConstantClick);
    connect(Group->ButtonHeliZConstant, &QPushButton::clicked, this,
            &ForwardModelController::ButtonHeliZConstantClick);
    connect(Group->ButtonBuildSynthetic, &QPushButton::clicked, this,
            &ForwardModelController::ButtonBuildSyntheticClick);
    connect(Group->ButtonAlterModelRes, &QPushButton::clicked, this,
            &ForwardModelController::ButtonAlterModelResClick);
    connect(Group->ButtonAddNoise, &QPushButton::clicked, this, &ForwardModelController::ButtonAddNoiseClick);
}

// The data file's full path, to which the edits append the suffixes of the surface and annotation
// files. It is empty when the central line's index isn't valid.
std::string ForwardModelController::CentralFile() const
{
    const AEMData &data = host_.LineData();
    const int central = host_.DisplayView().CentralLine();
    return data.IsValid(central) ? data.FullPath(data.ItemText(central)) : std::string();
}

// Tells the user itself why a choice is refused, so a caller just returns on nullopt. Only the
// synthetic build needs the seed's own layers; altering resistivities uses no more than its ID and
// name, and so passes false.
std::optional<SeedModelChoice> ForwardModelController::UsableSeed(bool forSynthetic) const
{
    SeedModelChoice choice = state_.seedModel();
    if (choice.ID < 0 || choice.NumLayers == 0 || (forSynthetic && !choice.Seed)) {
        ShowMessage("Something is wrong with the seed model\r\nNothing Done!");
        return std::nullopt;
    }
    if (forSynthetic && choice.NumLayers > MaxSyntheticLayers) {
        ShowMessage(
            "The seed model has " + std::to_string(choice.NumLayers) +
            " layers: a synthetic model takes its layer tops from the five interpretation surfaces, so "
            "it can have at most " +
            std::to_string(MaxSyntheticLayers) + ".\r\nNothing Done!");
        return std::nullopt;
    }
    return choice;
}

// The caller builds the text in done before the outcome is known; it is shown only if something
// changed. Otherwise the reason given by the write stands in its place, or a general one when that
// is empty. The notes are shown either way.
void ForwardModelController::Finish(const LineWriteResult &result, const std::string &done,
                                    const std::string &notes)
{
    if (result.Changed()) {
        ShowMessage(done + notes + "\r\nCLOSE AND RESTART NOW");
        // Comes after the message, so the user has read the result before the program closes.
        state_.closeProgram();
        return;
    }
    const std::string reason =
        !result.Reason.empty() ? result.Reason : "no row of the line's database changed";
    ShowMessage("0 Records Updated: " + reason + "." + notes + "\r\nThe database is unchanged.", "Korvel DB",
                MessageKind::Warning);
}

void ForwardModelController::ButtonDTMConstantClick()
{
    const auto value = ParseConstant(FromUi(Group->EditDTMConstant->text()));
    // -99999 is turned away just like text that isn't a number, before any confirmation is asked,
    // so it can't be written to the whole line.
    if (!value || *value == -99999) {
        ShowMessage("Enter a valid value for DTM first.");
        return;
    }
    if (!Confirmed({}, "THIS WILL PERMANENTLY ALTER ALL RESULTS!!"))
        return;
    // The row count is read from the result afterwards, so the write has to be finished when
    // writeCentralLine returns. The function also refers to locals of this handler.
    const LineWriteResult result = state_.writeCentralLine([&](AEMDB &db) { return db.SetAllDTM(*value); });
    Finish(result, std::to_string(result.Count.Rows) + " Records Updated", {});
}

void ForwardModelController::ButtonHeliZConstantClick()
{
    const auto value = ParseConstant(FromUi(Group->EditHeliZConstant->text()));
    if (!value || *value == -99999) {
        ShowMessage("Enter a valid value for HeliZ first.");
        return;
    }
    if (!Confirmed({}, "THIS WILL PERMANENTLY ALTER ALL RESULTS!!"))
        return;
    // Same course as the DTM edit; only the function that does the writing differs.
    const LineWriteResult result =
        state_.writeCentralLine([&](AEMDB &db) { return WriteConstantHeliZ(db, *value); });
    Finish(result, std::to_string(result.Count.Rows) + " Records Updated", {});
}

void ForwardModelController::ButtonBuildSyntheticClick()
{
    if (!Confirmed(
            "Do you want to create synthetic model?\r\nThis will use the above selected model definition and "
            "the interpretation layers\r\n\r\nTHIS WILL DESTROY EXISTING INVERSION RESULTS!!",
            "THIS WILL DESTROY EXISTING INVERSION RESULTS!!"))
        return;
    const auto choice = UsableSeed(true);
    if (!choice)
        return;
    // A copy, so that setting the ID and cutting or extending the layers doesn't touch the chosen
    // model.
    Model seed = *choice->Seed;
    seed.ID = choice->ID;
    seed.NumLayers = choice->NumLayers;
    // Makes the layer list agree with NumLayers: with 3, a list of five loses its last two, and a
    // list of two gains a default one.
    seed.Layers.resize(static_cast<size_t>(seed.NumLayers));
    const std::string file = CentralFile();
    AEMDataSet *set = host_.LineData().GetDataSet(host_.DisplayView().CentralLine());
    int kept = 0;
    const LineWriteResult result = state_.writeCentralLine([&](AEMDB &db) {
        // Fetched inside the function, because the line is read afresh for the write and stations
        // taken earlier could be out of date.
        ModelSection &section = *set->Section();
        // Surfaces A to E as their files hold them, on the line read afresh.
        std::array<InterpLine, 5> surfaces;
        // Starts as all null. A surface that doesn't load leaves its place null, so the others
        // keep their index: with only A and C loaded, places 0 and 2 are set.
        std::array<const InterpLine *, 5> read{};
        for (size_t s = 0; s < surfaces.size(); ++s) {
            surfaces[s].LineName = section.LineName;
            if (surfaces[s].LoadCSV(file + std::string(InterpFileSuffixes[s]), &section, false))
                read[s] = &surfaces[s];
        }
        return WriteSyntheticModels(db, section, seed, read, kept);
    });
    // The write fills kept through the reference, so the note can only be put together now. It is
    // left out when nothing changed, as no station then got a model.
    Finish(result, "Completed OK: " + std::to_string(result.Count.Rows) + " Records Updated",
           kept > 0 && result.Changed()
               ? "\r\n" + std::to_string(kept) +
                     " stations kept the seed model: the surfaces they need are missing there or cross."
               : std::string());
}

void ForwardModelController::ButtonAlterModelResClick()
{
    if (!Confirmed(
            "Do you want to alter model layer res values?\r\nThis will use the annotation points\r\n\r\nTHIS "
            "WILL PERMANENTLY CHANGE INVERSION RESULTS!!",
            "THIS WILL PERMANENTLY ALTER EXISTING INVERSION RESULTS!!"))
        return;
    const auto choice = UsableSeed(false);
    if (!choice)
        return;
    const std::string file = CentralFile();
    if (file.empty()) {
        ShowMessage("0 Records Updated: no line is shown.", "Korvel DB", MessageKind::Warning);
        return;
    }
    const std::string annotationFile = file + std::string(AnnotationFileSuffix);
    AnnotLine annotations;
    std::string problem;
    annotations.ReadFile(annotationFile, nullptr, problem);
    // A file read in part stops the whole edit: going on with the points that were read would
    // alter some layers and silently miss others.
    if (!problem.empty()) {
        ShowMessage("0 Records Updated: the annotation file " + annotationFile +
                        " could not be read whole (" + problem + ").\r\nThe database is unchanged.",
                    "File Error", MessageKind::Error);
        return;
    }
    const AlterationGroups groups = GroupAlterationPoints(annotations);
    // Made before the test for empty groups, so the points left out are named both when none is
    // usable and after a write.
    const std::string unusable = Listed(groups.Unusable, "Annotation points left out");
    if (groups.Groups.empty()) {
        ShowMessage("Completed OK, Record Updated: 0\r\n" + annotationFile +
                        " holds no annotation point to use." + unusable + "\r\nThe database is unchanged.",
                    "Korvel DB", MessageKind::Warning);
        return;
    }
    const bool logVary = Group->CheckBoxLogResVary->isChecked();
    AEMDataSet *set = host_.LineData().GetDataSet(host_.DisplayView().CentralLine());
    std::vector<std::string> tooFew;
    const LineWriteResult result = state_.writeCentralLine([&](AEMDB &db) {
        const ModelSection &section = *set->Section();
        // The station numbers come from the section just read, in its order, and the plan matches
        // the annotation groups against them.
        std::vector<std::int32_t> stations;
        for (const modelStation &s : section.Stations)
            stations.push_back(s.Station);
        return WriteLayerChanges(db, section, PlanLayerChanges(groups, stations, logVary), choice->ID,
                                 choice->Name, tooFew);
    });
    // By now the write has filled tooFew, so the notes name the points dropped beforehand and then
    // the stations passed over.
    Finish(result, "Completed OK, Record Updated: " + std::to_string(result.Count.Rows),
           unusable + Listed(tooFew, "Stations left as they are"));
}

void ForwardModelController::ButtonAddNoiseClick()
{
    ShowMessage("Adding synthetic noise to the observed data is not available: nothing was changed.");
}
