#pragma once
// A table written as a spreadsheet (.xlsx): one sheet, one row per table row. Rows are streamed to the
// file as they are written, so a large table needs little memory.

#include <string>

class FileGrid;
class StringGrid;

// At most 31 characters, none of []:*?/\ (each becomes '_'), not empty and not starting or ending with
// an apostrophe.
std::string ValidSheetName(const std::string &name);

// Cells that read wholly as numbers are written as numbers, the others as text. False, with the reason
// in error, when the file could not be written.
bool WriteTableXlsx(const FileGrid &table, const std::string &fileName, const std::string &sheetName,
                    std::string &error);
// The grid as it is shown: its rows in their order, its own texts.
bool WriteGridXlsx(const StringGrid &grid, const std::string &fileName, const std::string &sheetName,
                   std::string &error);
