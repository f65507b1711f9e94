/*
 * Turns a variable-cell mesh file into a bounds text file, a MapInfo table of rectangles or three
 * images, and copies a model file with its low values replaced. CreateMeshBounds reads the mesh
 * and both surfaces and hands them to WriteMeshBounds, which samples them per column through
 * SurfaceAt. ExportMeshTab and DrawMeshViews both start from the in-memory layer that MeshLayer
 * prepares and let it build its rectangles before writing or drawing them. A mesh has to pass
 * MeshFault before output begins, and failures come back as a text for the caller to show.
 */
#include "model/meshtools.h"

#include "core/constants.h"
#include "core/inlines.h"
#include "core/myfile.h"
#include "core/myutils_convert.h"
#include "grids/griddatadb.h"
#include "tables/mapinfotab.h"

#include <memory>

namespace {

// The grid pointer is tested first, so a surface without a grid goes straight to its fallback.
// Cells that hold no data give the fallback too, so the caller gets a height for each column.
double SurfaceAt(const MeshSurface &s, double x, double y)
{
    if (!s.grid || s.grid->Loaded == 0 || s.grid->CellCount() <= 0)
        return s.fallback;
    const float v = s.grid->ValueAt(x, y);
    // Outside the grid reads as no data too.
    return s.grid->IsValid(v) ? v : s.fallback;
}

// The grid of the edit, or nothing with the reason noted: the surface then takes its default.
std::unique_ptr<GridDataDB> ReadSurface(const std::string &name, const char *what, double fallback,
                                        std::vector<std::string> &notes)
{
    const std::string useDefault = FloatToStr(fallback) + " is used everywhere";
    if (name.empty()) {
        notes.push_back(std::string("No ") + what + " grid is given: " + useDefault + ".");
        return nullptr;
    }
    auto grid = std::make_unique<GridDataDB>(name, false);
    grid->ReportErrors = false;
    if (!grid->ReadGrid(name) || grid->CellCount() <= 0) {
        // A grid that was read but holds no cells can leave LastError empty; the note then
        // supplies its own reason.
        notes.push_back(std::string("The ") + what + " grid " + name + " cannot be read (" +
                        (grid->LastError.empty() ? std::string("it holds no cells") : grid->LastError) +
                        "): " + useDefault + ".");
        return nullptr;
    }
    return grid;
}

} // namespace

bool WriteMeshBounds(const mesh &m, const MeshSurface &topography, const MeshSurface &separator,
                     const std::string &topText, const std::string &bottomText, const std::string &fileName,
                     int64_t &lines, std::string &error)
{
    lines = 0;
    // The mesh is checked before the file is opened, so a refused mesh leaves an existing file of
    // that name untouched. The loops below index the width lists by the three counts without a
    // check of their own.
    if (const std::string fault = MeshFault(m, {MeshAxis::X, MeshAxis::Y, MeshAxis::Z}, MaxMeshCells);
        !fault.empty()) {
        // CreateMeshBounds looks for the leading "the mesh " and cuts exactly those nine
        // characters to put the file name in, so the wording here and there must change together.
        error = "the mesh is refused: " + fault;
        return false;
    }
    const std::string top = topText + "\r\n";
    const std::string bottom = bottomText + "\r\n";
    MyFile file(fileName);
    if (!file.OpenWrite(false)) {
        error = "it cannot be created: " + file.Error();
        return false;
    }
    bool ok = true;
    std::string out;
    // Twice the flush size: a column added to a buffer just under the limit normally fits without
    // a new allocation.
    out.reserve(size_t(1) << 17);
    double y = m.OriginY;
    for (int32_t j = 0; ok && j < m.CountY; ++j) {
        double x = m.OriginX;
        for (int32_t i = 0; i < m.CountX; ++i) {
            const double separatorZ = SurfaceAt(separator, x, y);
            // z is the top of the current cell. With topography 100, OriginZ 0, widths 10, 10, 20
            // and the separator at 85, the tops are 100, 90 and 80, which gives top, top, bottom.
            double z = SurfaceAt(topography, x, y) + m.OriginZ;
            for (int32_t k = 0; k < m.CountZ; ++k) {
                out += z > separatorZ ? top : bottom;
                // Lowered only after the comparison, because the cell's top decides and not its
                // base.
                z -= m.WidthsZ[static_cast<size_t>(k)];
            }
            if (out.size() >= (size_t(1) << 16)) {
                // After a failed write nothing more is written, but the buffer is still emptied so
                // that it does not grow through the rest of the row; the y loop then ends.
                ok = ok && file.Write(out);
                out.clear();
            }
            x += m.WidthsX[static_cast<size_t>(i)];
        }
        y += m.WidthsY[static_cast<size_t>(j)];
    }
    if (!out.empty())
        ok = ok && file.Write(out);
    // Close stands first so that it also runs after a failed write.
    if (!file.Close() || !ok) {
        error = "it cannot be written: " + file.Error();
        return false;
    }
    // Widened before multiplying, so the product of the three counts is formed in 64 bits. On
    // failure lines keeps the 0 set at the start.
    lines = int64_t{m.CountX} * m.CountY * m.CountZ;
    return true;
}

MeshBoundsOutcome CreateMeshBounds(const MeshBoundsJob &job, const std::string &fileName)
{
    MeshBoundsOutcome outcome;
    if (job.topText.empty() || job.bottomText.empty()) {
        outcome.error = "a bounds text is empty";
        return outcome;
    }
    FileGrid table(job.meshFile);
    table.ReadMesh();
    MeshSurface topography{nullptr, StrToDoubleDefault(job.defaultTopo, 0)};
    MeshSurface separator{nullptr, StrToDoubleDefault(job.defaultRl, -80)};
    // topo and rl own the grids until this function returns; the surfaces only borrow the pointers
    // while WriteMeshBounds runs.
    const auto topo = ReadSurface(job.topoGrid, "topography", topography.fallback, outcome.notes);
    const auto rl = ReadSurface(job.rlGrid, "RL separator", separator.fallback, outcome.notes);
    topography.grid = topo.get();
    separator.grid = rl.get();
    outcome.written = WriteMeshBounds(table.Mesh, topography, separator, job.topText, job.bottomText,
                                      fileName, outcome.lines, outcome.error);
    // The reason names the mesh file the user gave.
    if (!outcome.written && outcome.error.starts_with("the mesh "))
        outcome.error = "the mesh " + job.meshFile + " " + outcome.error.substr(9);
    return outcome;
}

std::string FlooredModelName(const std::string &modelFile, const std::string &floorText, std::string &error)
{
    bool bad = floorText.find("..") != std::string::npos;
    // The cast keeps bytes of 0x80 and above, as in UTF-8 text, from being negative and so counted
    // as control characters. A single dot passes, so "0.5" is allowed.
    for (const char c : floorText)
        bad = bad || static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\' ||
              BadFileNameChars.find(c) != std::string_view::npos;
    if (bad) {
        error =
            "the floor text \"" + floorText + "\" cannot be part of a file name (no /, \\, .., : * ? < > |)";
        return {};
    }
    std::string folder, name, base, extension;
    SplitPath(modelFile, folder, name, base, extension);
    // The model file "a.mod" with the floor text "0.5" gives "a_0.5.mod" in the same folder.
    return folder + base + "_" + floorText + extension;
}

bool FloorModelFile(const std::string &modelFile, double floor, const std::string &replacement,
                    const std::string &outputFile, int64_t &replaced, std::string &error)
{
    replaced = 0;
    MyFile in(modelFile);
    if (!in.OpenRead()) {
        error = "it cannot be read";
        return false;
    }
    MyFile out(outputFile);
    if (!out.OpenWrite(false)) {
        error = "the output " + outputFile + " cannot be created: " + out.Error();
        return false;
    }
    bool ok = true;
    // ok is tested before the next line is read, so copying stops at the first failed write.
    while (ok && in.ReadLine(true)) {
        double value = 0;
        // The comparison includes the floor itself: with a floor of 0.001, a line starting with
        // 0.001 is replaced as a whole, later fields included, and one starting with 0.002 is
        // kept.
        if (TryParseDouble(in.GetField(0), value) && value <= floor) {
            ok = out.WriteLine(replacement);
            ++replaced;
        } else {
            ok = out.WriteLine(in.LineText());
        }
    }
    if (!out.Close() || !ok) {
        error = "the output " + outputFile + " cannot be written: " + out.Error();
        return false;
    }
    return true;
}

namespace {

// The mesh file as a layer of rectangles in memory, its fields Char 35.
std::unique_ptr<MITAB> MeshLayer(const std::string &meshFile, std::initializer_list<const char *> fields)
{
    auto layer = std::make_unique<MITAB>();
    layer->LoadTab(meshFile, false);
    layer->ReadMesh();
    for (const char *name : fields)
        layer->Fields.push_back(FieldType::Named(name, 1, 35));
    // The flags are set by hand because the rectangles are built in memory afterwards, by the
    // BuildMesh calls of ExportMeshTab and DrawMeshViews.
    layer->Loaded = layer->Vector = layer->FeaturesInMemory = true;
    return layer;
}

} // namespace

bool ExportMeshTab(const std::string &meshFile, MeshTabKind kind, const std::string &coordSys,
                   const std::string &fileName, std::string &error)
{
    const bool outline = kind == MeshTabKind::Outline;
    const auto layer = outline ? MeshLayer(meshFile, {"Region"}) : MeshLayer(meshFile, {"X", "Y"});
    // Only X and Y are checked, since neither kind of table shows depth. The limit is the one for
    // views, not the one for the bounds file.
    const std::string fault = MeshFault(layer->Mesh, {MeshAxis::X, MeshAxis::Y}, MaxMeshViewCells);
    if (!fault.empty()) {
        error = meshFile + " is refused as a mesh: " + fault;
        return false;
    }
    layer->CoordSys = coordSys;
    if (!(outline ? layer->BuildMeshOutline() : layer->BuildMeshPlanCells())) {
        error = meshFile + " gives no rectangles";
        return false;
    }
    if (!layer->WriteMapInfoTab(fileName)) {
        error = layer->WriteError;
        return false;
    }
    return true;
}

bool DrawMeshViews(const std::string &meshFile, QImage &xy, QImage &xz, QImage &yz, std::string &error)
{
    const auto layer = MeshLayer(meshFile, {"X", "Y"});
    // All three pairs of axes are checked before the first drawing, so a refused mesh leaves the
    // three images as they were.
    for (const auto &axes : {std::pair{MeshAxis::X, MeshAxis::Y}, std::pair{MeshAxis::X, MeshAxis::Z},
                             std::pair{MeshAxis::Y, MeshAxis::Z}})
        if (const std::string fault = MeshFault(layer->Mesh, {axes.first, axes.second}, MaxMeshViewCells);
            !fault.empty()) {
            error = meshFile + " is refused as a mesh: " + fault;
            return false;
        }
    layer->ClearCanvas = true;
    layer->BuildMeshPlanCells();
    layer->DrawTab(&xy);
    // The outline over the cells: drawn without clearing, its core in red.
    layer->BuildMeshOutline();
    // The second feature is the core; the size check covers an outline that has none.
    if (layer->Features.size() > 1)
        layer->Features[1]->penColour = 0x0000FF;
    // One layer serves all the drawings, so each build is followed at once by its draw. Clearing
    // is off only here, where the outline has to join the cells already on the x-y image, and goes
    // back on for the other two.
    layer->ClearCanvas = false;
    layer->DrawTab(&xy);
    layer->ClearCanvas = true;
    layer->BuildMeshSectionXZ();
    layer->DrawTab(&xz);
    layer->BuildMeshSectionYZ();
    layer->DrawTab(&yz);
    return true;
}
