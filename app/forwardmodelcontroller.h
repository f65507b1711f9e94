#pragma once
// The forward-model edits of the central line's inversion database: DTM and HeliZ set to one
// constant, a synthetic model built from the seed model and the surfaces, and a layer's resistivity
// set from annotation points. Each asks first, writes through the central-line write sequence in one
// transaction, and ends the program only when rows changed, so that the next start reads them.

#include "app/sectionhost.h"
#include "model/inversionrecords.h"
#include "model/linewrite.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class ForwardModelGroup;

// The seed model as the set-up page offers it.
struct SeedModelChoice {
    std::int32_t ID = -1;       // the chosen model's ID; below 0 when none is chosen
    std::int32_t NumLayers = 0; // "Number of Layers"
    std::string Name;
    std::optional<Model> Seed; // the layer grid as a model; none when the grid does not make one
};

struct ForwardModelHostState {
    std::function<LineWriteResult(const DatabaseWriter &)> writeCentralLine;
    std::function<SeedModelChoice()> seedModel;
    std::function<void()> closeProgram;
};

class ForwardModelController : public QObject {
    Q_OBJECT
public:
    // The group is made here; the caller places it (ForwardModelController::Group).
    ForwardModelController(SectionHost &host, const ForwardModelHostState &state, QObject *parent);

    void ButtonDTMConstantClick();
    void ButtonHeliZConstantClick();
    void ButtonBuildSyntheticClick();
    void ButtonAlterModelResClick();
    void ButtonAddNoiseClick();

    ForwardModelGroup *Group = nullptr;

private:
    // The central line's data file; empty when no line is shown.
    std::string CentralFile() const;
    // The seed model when it can be used; otherwise says why and gives nothing.
    std::optional<SeedModelChoice> UsableSeed(bool forSynthetic) const;
    // The message after a write: the rows changed and the close, or why nothing changed.
    void Finish(const LineWriteResult &result, const std::string &done, const std::string &notes);

    SectionHost &host_;
    ForwardModelHostState state_;
};
