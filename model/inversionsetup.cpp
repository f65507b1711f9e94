/*
 * Converts between the texts of the inversion set-up page and the records behind it, and writes
 * the script that completes a run later. GenerateLayerGrid and ShowModel both lay out rows under
 * LayerGridHeader, and ModelFromGrid hands such rows to LayDef by position, so the column order
 * has to stay the same in all of them. Numbers arrive as text and are parsed with a fallback,
 * either a usable default or a value that a later check rejects. No function keeps anything
 * between calls except the constant header.
 */
#include "model/inversionsetup.h"

#include "core/constants.h"
#include "core/myutils_convert.h"
#include "core/replacingfiledevice.h"
#include "model/inversionstore.h"
#include "platform/uitext.h"

#include <QFile>

#include <cmath>
#include <limits>

namespace {

std::string Whole(double value)
{
    return FloatToStr(std::trunc(value));
}

} // namespace

const std::vector<std::string> &LayerGridHeader()
{
    static const std::vector<std::string> header{"",        "Resistivity", "Vary", "Res_Min",
                                                 "Res_Max", "Thickness",   "Vary", "Depth_to_top"};
    return header;
}

std::int32_t ChosenID(const std::string &selectedText)
{
    return StrToIntDefault(selectedText, -1);
}

std::int32_t NextID(const std::optional<std::string> &lastText)
{
    if (!lastText)
        return -1;
    // The fallback of -2 makes an unreadable last item give -2 + 1 = -1, the same answer as an
    // empty list.
    const int last = StrToIntDefault(*lastText, -2);
    // Adding one to the largest int would overflow, so that case also answers -1.
    return last == std::numeric_limits<int>::max() ? -1 : last + 1;
}

LayerGridRows GenerateLayerGrid(const LayerSetup &setup)
{
    const int n = StrToIntDefault(setup.NumLayers, 3);
    const int constant = StrToIntDefault(setup.NumbConst, 1);
    const double top = StrToFloatDefault(setup.TopLayer, 10.0f);
    const double multiplier = StrToFloatDefault(setup.ThickMult, 1.0f);
    const std::string resistivity = FloatToStr(StrToFloatDefault(setup.Res, 10.0f));
    // Tested before any row is built: a count that is too large returns without even the header,
    // while a count below 1 skips the loop and returns the header alone.
    if (n > MaxModelLayers)
        return {};
    LayerGridRows grid{LayerGridHeader()};
    // With 4 layers, 2 of them constant, a top of 10 and a multiplier of 1.5, the thickness cells
    // read 10, 10, 15 and "*", and the depths 0, 10, 20 and 35.
    double thickness = top, depth = 0;
    for (int i = 1; i <= n; ++i) {
        if (i > constant)
            thickness *= multiplier;
        grid.push_back({std::to_string(i), resistivity, "Yes", "0", "0", i == n ? "*" : FloatToStr(thickness),
                        "Yes", FloatToStr(depth)});
        depth += thickness;
    }
    return grid;
}

ModelShown ShowModel(const Model &model)
{
    ModelShown shown;
    const int n = int(model.Layers.size());
    // This count comes from the stored field, while the grid gets one row per element of Layers,
    // so the two can differ for a model whose layers do not match its count.
    shown.Setup.NumLayers = std::to_string(model.NumLayers);
    shown.Grid.push_back(LayerGridHeader());
    auto yesNo = [](float vary) { return vary == 0.0f ? std::string("No") : std::string("Yes"); };
    double depth = 0, top = 0;
    int constant = 1;
    bool counting = true;
    for (int i = 1; i <= n; ++i) {
        const LayDef &layer = model.Layers[std::size_t(i - 1)];
        // The bottom layer is a half-space: its stored thickness means nothing, so it shows twice
        // the one above.
        const double shownThickness =
            i == n && i > 1 ? 2.0 * model.Layers[std::size_t(i - 2)].Thickness : double(layer.Thickness);
        shown.Grid.push_back({std::to_string(i), FloatToStr(layer.Resistivity), yesNo(layer.ResistivityVary),
                              FloatToStr(layer.Res_Min), FloatToStr(layer.Res_Max),
                              FloatToStr(shownThickness), yesNo(layer.ThicknessVary), Whole(depth)});
        // The running depth is cut to a whole number after each layer, so fractions do not add up:
        // two layers of 2.5 put the next ones at 2 and then 4, not 5. The stored Depth_to_top is
        // not consulted.
        depth = std::trunc(depth + double(layer.Thickness));
        // The first layer gives the reference thickness, and the count of constant layers grows
        // until one differs. Thicknesses of 10, 10, 15 and 22.5 give NumbConst 2 and ThickMult
        // 1.5, with the fourth not looked at. A null thickness in the bottom layer is passed over,
        // so it is not taken for a change.
        if (i == 1) {
            top = layer.Thickness;
            shown.Setup.TopLayer = FloatToStr(layer.Thickness);
            shown.Setup.Res = FloatToStr(layer.Resistivity);
        } else if (counting && !(i == n && layer.Thickness == NullValue)) {
            if (double(layer.Thickness) == top) {
                ++constant;
            } else {
                counting = false;
                if (top != 0)
                    shown.Setup.ThickMult = FloatToStr(double(layer.Thickness) / top);
            }
        }
    }
    shown.Setup.NumbConst = std::to_string(constant);
    return shown;
}

std::optional<Model> ModelFromGrid(std::int32_t id, const std::string &name, const std::string &numLayers,
                                   const LayerGridRows &grid)
{
    const int n = StrToIntDefault(numLayers, 0);
    if (id < 0 || n < 1 || n > MaxModelLayers)
        return std::nullopt;
    // The loop below assigns by index and does not grow the list, so it relies on this constructor
    // having made n layers.
    Model model(id, name, n);
    // Row 0 is the header, so row r fills layer r - 1; rows beyond n are ignored.
    for (std::size_t r = 1; r < grid.size() && r <= std::size_t(n); ++r)
        model.Layers[r - 1] = LayDef(grid[r]);
    return model;
}

bool ToggleYesNo(std::string &cell)
{
    if (EqualIgnoringCase(cell, "yes"))
        cell = "No";
    else if (EqualIgnoringCase(cell, "no"))
        cell = "Yes";
    else
        return false;
    return true;
}

std::optional<InvControl> ControlFromPage(std::int32_t id, const std::string &name,
                                          const std::string &iterations, const std::string &smoothness,
                                          std::int32_t modelID)
{
    const int iter = StrToIntDefault(iterations, 0);
    // Unreadable text becomes NullValue, and the test below turns it away only as long as
    // NullValue is negative.
    const float smooth = StrToFloatDefault(smoothness, NullValue);
    if (id < 0 || iter == 0 || smooth < 0 || modelID < 0)
        return std::nullopt;
    return InvControl(id, name, modelID, iter, smooth);
}

std::optional<std::string> CompleteRunScript(const std::string &program, const std::string &database,
                                             std::string &error)
{
    for (const std::string *path : {&program, &database}) {
        for (const char c : *path) {
            // The cast matters where char is signed: a UTF-8 byte of 0x80 or above would otherwise
            // be negative and be refused as a control character. A percent sign is refused because
            // a batch file expands it even inside quotes.
            if (c == '"' || c == '%' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                error = "The name \"" + *path +
                        "\" holds a character that a quoted name in the script cannot carry (a double "
                        "quote, '%', a line end or another control character).";
                return std::nullopt;
            }
        }
    }
    return "\"" + program + "\" EMProcess=\"" + database + "\"\r\n";
}

bool WriteCompleteRunScript(const std::string &folder, const std::string &program,
                            const std::string &database, std::string &error)
{
    const std::optional<std::string> script = CompleteRunScript(program, database, error);
    if (!script)
        return false;
    const std::string path = folder + "/" + CompleteRunScriptName;
    ReplacingFileDevice file(path);
    // The order of these tests matters: commit runs only once the file is open and every byte has
    // been accepted, so a short write ends in the error branch uncommitted.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(script->data(), qint64(script->size())) != qint64(script->size()) || !file.commit()) {
        error = "The script \"" + path + "\" could not be written: " + FromUi(file.errorString());
        return false;
    }
    return true;
}
