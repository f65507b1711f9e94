#pragma once
// Interpretation surfaces written for the demo project's lines, for tests of the plan map.

#include "core/myutils_convert.h"
#include "tests/support/tempfolder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A surface for every line of the project: every step-th station of its data file, RL 60 m below
// the ground less a little per line, resistivity rising along the line.
inline void WritePlanDemoSurfaces(const std::string &project, int step,
                                  const std::string &suffix = "-interp1.csv")
{
    for (const auto &entry : std::filesystem::directory_iterator(project)) {
        if (entry.path().extension() != ".cdi")
            continue;
        std::ifstream in(entry.path());
        std::string row;
        std::getline(in, row);
        const std::string name = entry.path().filename().string();
        const int number = std::stoi(name.substr(1, 4));
        std::string out = "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,"
                          "Conductance\r\n";
        for (int k = 0; std::getline(in, row); ++k) {
            if (k % step)
                continue;
            const std::vector<std::string> f = DelimitedToList(row, ",");
            const double east = std::stod(f[6]), north = std::stod(f[7]), ground = std::stod(f[10]);
            char buf[200];
            std::snprintf(buf, sizeof buf, "%d,%d,%.2f,%.1f,%.1f,0,1,0,%.3f,%.2f,1,0.00\r\n", number,
                          static_cast<int>(east), ground - 60 - (number - 1000) * 2.0, east, north,
                          10.0 + 2 * k, 60.0);
            out += buf;
        }
        WriteBytes(project + "/" + name + suffix, out);
    }
}
