#pragma once
// Flattens a block-structured text file into one comma-separated table. Lines before the first block
// are comments; each block is header lines that begin with a header character and carry named values,
// a title line, data lines and a block-end line. Every data line is written with the current values of
// the mapped header keys before it.

#include <string>
#include <vector>

class FileGrid;

struct BlockSettings {
    std::string starter = "$Rx";  // its first occurrence marks the first block
    std::string headerChar = "$"; // only the first character counts
    std::string blockEnd = " ";   // a line equal to this ends a block
    std::string stripEnd = " m";  // cut off the end of a header value
};

// A header key and the output column that receives its value.
struct BlockMapRow {
    std::string key;
    std::string column;
};

// One row per entry of the shared header-key list.
std::vector<BlockMapRow> DefaultBlockMap();

struct BlockShredResult {
    std::vector<std::string> lines;    // the output table
    std::vector<std::string> comments; // "COMM " and each line before the first block
    bool starterFound = false;
};

// The table's lines are read as they stand; a line's first field is its text before the first comma.
// The header character must not be empty.
BlockShredResult ShredBlocks(const FileGrid &table, const BlockSettings &settings,
                             const std::vector<BlockMapRow> &map);
