#pragma once
// The table viewer's mesh tools without a window: the bounds file of a variable-cell mesh (one line per
// cell, chosen by each cell's top against an RL surface under the topography) and the floored copy of
// a model file.

#include "tables/filegrid.h"

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

class GridDataDB;

// A surface under the mesh: the grid's value where it holds one, else the default.
struct MeshSurface {
    const GridDataDB *grid = nullptr; // none, or a grid that holds no cells: the default everywhere
    double fallback = 0;
};

// The bounds of every cell of the mesh, y outermost (south to north), then x (west to east), then z
// (top down): topText when the cell's top lies above the separator, else bottomText (a top exactly at the
// separator is below). A column's surfaces are sampled at its corner nearest the origin. False, with the
// reason in error, when the mesh is refused (MeshFault against MaxMeshCells) or the file cannot be
// written; the file of that name then stays as it was.
bool WriteMeshBounds(const mesh &m, const MeshSurface &topography, const MeshSurface &separator,
                     const std::string &topText, const std::string &bottomText, const std::string &fileName,
                     int64_t &lines, std::string &error);

// What "Create Bounds File" reads from its edits.
struct MeshBoundsJob {
    std::string meshFile;
    std::string topoGrid;
    std::string rlGrid;
    std::string topText;
    std::string bottomText;
    std::string defaultTopo; // 0 when not a number
    std::string defaultRl;   // -80 when not a number
};

struct MeshBoundsOutcome {
    bool written = false;
    int64_t lines = 0;
    std::string error;              // why nothing was written
    std::vector<std::string> notes; // a surface that fell back to its default, and why
};

// Reads the mesh and the two grids and writes the bounds file; a grid that is not given or cannot be read
// leaves its default in use, and says so in the notes.
MeshBoundsOutcome CreateMeshBounds(const MeshBoundsJob &job, const std::string &fileName);

// "<bare name>_<floor text><extension>" beside the model file; empty, with the reason in error, when the
// floor text would leave that folder or make no file name.
std::string FlooredModelName(const std::string &modelFile, const std::string &floorText, std::string &error);

// Copies the model file with every line whose first field is a number at or below the floor replaced by
// the replacement text; lines that do not start with a number (headers) are copied unchanged. False, with
// the reason in error, when the input cannot be read or the output cannot be written.
bool FloorModelFile(const std::string &modelFile, double floor, const std::string &replacement,
                    const std::string &outputFile, int64_t &replaced, std::string &error);

enum class MeshTabKind {
    Outline,  // the whole mesh ("Total") and its core; field "Region"
    PlanCells // one rectangle per plan cell; fields "X" and "Y"
};

// Writes the rectangles of the mesh file as a MapInfo table in the coordinate system. False, with the
// reason in error, when the mesh is refused or the table cannot be written (the writer shows its reason).
bool ExportMeshTab(const std::string &meshFile, MeshTabKind kind, const std::string &coordSys,
                   const std::string &fileName, std::string &error);

// Draws the mesh of the file on the three images: the plan cells with the outline over them (the core in
// red), the x-z section and the y-z section. False, with the reason in error, when the mesh is refused.
bool DrawMeshViews(const std::string &meshFile, QImage &xy, QImage &xz, QImage &yz, std::string &error);
