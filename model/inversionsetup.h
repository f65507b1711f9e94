#pragma once
// What the inversion set-up page computes without its widgets: the layer grid generated from its
// five numbers, a stored model shown as grid and numbers, the model and control built from what the
// page shows, the IDs read from its lists, and the script that completes a run later.

#include "model/inversionrecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The layer grid, header row first; each layer row has 8 cells (layer number, Resistivity, Vary,
// Res_Min, Res_Max, Thickness, Vary, Depth_to_top).
using LayerGridRows = std::vector<std::vector<std::string>>;

// More layers than any model has; a larger count would only exhaust memory.
constexpr int MaxModelLayers = 4096;

const std::vector<std::string> &LayerGridHeader();

// The ID chosen in a list: its selected item's text as a number, -1 without one.
std::int32_t ChosenID(const std::string &selectedText);
// One above the list's last item, -1 for an empty list.
std::int32_t NextID(const std::optional<std::string> &lastText);

// The texts of the five layer set-up edits.
struct LayerSetup {
    std::string NumLayers, TopLayer, ThickMult, NumbConst, Res;
};

// The grid the five numbers describe: the first NumbConst layers TopLayer thick, each later layer
// ThickMult times the one above, the bottom layer "*". Empty when the count is above MaxModelLayers.
LayerGridRows GenerateLayerGrid(const LayerSetup &setup);

// A stored model as the page shows it: the grid and the set-up edits read back from its layers
// (ThickMult empty when the layers never change thickness).
struct ModelShown {
    LayerGridRows Grid;
    LayerSetup Setup;
};
ModelShown ShowModel(const Model &model);

// The model the page describes; nothing when the ID is below 0 or the layer count is not 1 to
// MaxModelLayers. Layers the grid has no row for stay null.
std::optional<Model> ModelFromGrid(std::int32_t id, const std::string &name, const std::string &numLayers,
                                   const LayerGridRows &grid);

// "Yes" becomes "No" and "No" becomes "Yes", in any case; false for any other text.
bool ToggleYesNo(std::string &cell);

// The control the page describes; nothing when the ID or the model ID is below 0, the iterations
// are 0 or the smoothness is negative or no number.
std::optional<InvControl> ControlFromPage(std::int32_t id, const std::string &name,
                                          const std::string &iterations, const std::string &smoothness,
                                          std::int32_t modelID);

// The script that runs the inversion program on a database later: one line, the program and the
// database in double quotes, CR LF. Nothing (with the reason) when a path holds what quoting cannot carry.
std::optional<std::string> CompleteRunScript(const std::string &program, const std::string &database,
                                             std::string &error);

// The script's name; it is written into the project folder and never run by this program.
inline constexpr const char *CompleteRunScriptName = "CompleteInversionRun.bat";
// Writes the script into folder, replacing one that is there; false with the reason (the file
// named) when the names cannot be quoted or the file cannot be written.
bool WriteCompleteRunScript(const std::string &folder, const std::string &program,
                            const std::string &database, std::string &error);
