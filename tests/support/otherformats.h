#pragma once
// The texts of small section files in the formats of other programs, for tests.

#include <string>
#include <vector>

// The lines of an ".mtm" table: 28 lines of preamble, the titles, a line of units, then the rows.
inline std::vector<std::string> MtmLines(const std::string &titles, const std::vector<std::string> &rows)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 28; ++i)
        lines.push_back("/ preamble " + std::to_string(i));
    lines.push_back(titles);
    lines.push_back("units");
    lines.insert(lines.end(), rows.begin(), rows.end());
    return lines;
}

// The title row of an ".awb" file: "Line" first, "TOPO" in column 3.
inline std::string AwbTitles()
{
    std::string row = "Line";
    for (int c = 1; c < 37; ++c)
        row += c == 3 ? ",TOPO" : ",c" + std::to_string(c);
    return row;
}

// An ".awb" row: line, East, North, terrain RL in column 3, the resistivities of layers 1 to 5 from
// column 17, the depths of the tops of layers 2 to 5 from column 33.
inline std::string AwbRow(const std::string &line, float east, float north, float terrain,
                          const std::vector<float> &res, const std::vector<float> &tops)
{
    std::vector<std::string> cells(37, "0");
    cells[0] = line;
    cells[1] = std::to_string(east);
    cells[2] = std::to_string(north);
    cells[3] = std::to_string(terrain);
    for (size_t k = 0; k < res.size(); ++k)
        cells[17 + k] = std::to_string(res[k]);
    for (size_t k = 0; k < tops.size(); ++k)
        cells[33 + k] = std::to_string(tops[k]);
    std::string row;
    for (const std::string &c : cells)
        row += (row.empty() ? "" : ",") + c;
    return row;
}
