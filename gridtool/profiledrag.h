#pragma once
// The profile line dragged across a grid, and the names its profiles are saved under. The line keeps
// its previous ends until a release inside the grid gives both new ones, so a drag that ends off the
// grid never leaves a line with one new end and one old.

#include "core/geomutils.h"

#include <optional>
#include <string>

class ProfileDrag {
public:
    // A press at a world position; one off the grid (inside false) starts nothing.
    void Press(double east, double north, bool inside);
    // The release: true when it was inside the grid after a press inside, and the line now runs
    // from the press to here. Otherwise the line stays as it was.
    bool Release(double east, double north, bool inside);
    // The line, once one has been drawn; spaced samples of 10 map units.
    const VECTOR *Line() const { return line_ ? &*line_ : nullptr; }

private:
    std::optional<std::pair<double, double>> start_;
    std::optional<VECTOR> line_;
};

// "<label>_<grid file name>_profile.csv" in the grid's folder. The typed label becomes part of one
// file name: separators and characters file systems refuse become '_', so it never names a folder.
std::string ProfileCsvName(const std::string &label, const std::string &gridPath);
