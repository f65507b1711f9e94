/*
 * Turns a press and a release on a grid into a profile line, and builds the file name for a
 * profile. A press only notes the start; the line is replaced in one step at a valid release.
 */
#include "gridtool/profiledrag.h"

#include "core/inlines.h"

void ProfileDrag::Press(double east, double north, bool inside)
{
    if (inside)
        start_.emplace(east, north);
    else
        start_.reset();
}

bool ProfileDrag::Release(double east, double north, bool inside)
{
    const std::optional<std::pair<double, double>> start = start_;
    // Cleared whatever the outcome, so a second release without a new press draws nothing.
    start_.reset();
    if (!start || !inside)
        return false;
    VECTOR line;
    line.spacing = 10.0;
    line.Set(start->first, start->second, east, north);
    line.Compute();
    line_ = line;
    return true;
}

std::string ProfileCsvName(const std::string &label, const std::string &gridPath)
{
    std::string safe = SanitiseFileNameFrom(label, 1);
    for (char &ch : safe) {
        // Unsigned, so bytes from 128 up, as in UTF-8 letters, are not taken for control
        // characters.
        const unsigned char u = static_cast<unsigned char>(ch);
        if (u < 32 || u == 127 || ch == '\\' || ch == '"')
            ch = '_';
    }
    const size_t cut = gridPath.find_last_of('/');
    const std::string folder = cut == std::string::npos ? std::string() : gridPath.substr(0, cut + 1);
    const std::string fileName = cut == std::string::npos ? gridPath : gridPath.substr(cut + 1);
    // A label cleaned to "L1" and the grid "data/mag.ers" give "data/L1_mag.ers_profile.csv".
    return folder + safe + "_" + fileName + "_profile.csv";
}
