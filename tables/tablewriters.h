#pragma once
// Writing a table out: CSV of all or of chosen columns, cells printed in their column's format, ASEG-GDF
// data with its definition lines, and the MapInfo definition that opens a space-delimited ".dat".

#include <string>
#include <vector>

class FileGrid;

// Writes the table as comma text with CR LF line ends, to the file name or, when that is empty, to the
// table's own name + ".csv". A filter ('East,North') keeps the columns named in it, whole names with
// case; with skipNulls it also drops the data rows that hold a null in a kept column. False, with the
// reason shown, when the file cannot be written.
bool SaveCSV(FileGrid &grid, const std::string &fileName, const std::string &filter, bool skipNulls);
// The cell printed with its column's C format: numbers right-aligned to the column's width, a missing
// number as the column's null pattern, texts left-aligned after a blank.
std::string GetCellFormatted(FileGrid &grid, int col, int row);
// Writes the lines, each followed by CR LF, beside the file and puts it in place only when all went well;
// false otherwise, with the reason shown, or put in reason when one is given.
bool WriteLinesCrLf(const std::string &fileName, const std::vector<std::string> &lines,
                    std::string *reason = nullptr);
// ASEG-GDF data: the rows after the header row, each as its formatted cells side by side.
bool SaveGdfData(FileGrid &grid, const std::string &fileName);
// The column's ASEG-GDF definition line, record number col + 1.
std::string ColumnDefnLine(FileGrid &grid, int col);
// The data as SaveGdfData writes it and every column's definition line (given back too), laying the
// table out once.
bool SaveGdfPair(FileGrid &grid, const std::string &dataFile, const std::string &definitionFile,
                 std::vector<std::string> &definitionLines);
// For a ".dat" read with its definitions, writes "<name>.dat_.tab" beside it, which lets MapInfo open the
// data as a space-delimited table. Nothing without definitions.
void WriteTabHeader(const FileGrid &grid);

// The MapInfo field type of an ASEG-GDF format: 'A8' gives "    String (8)", 'I10' "    Integer",
// 'F12.4' "    Decimal (12, 4)"; any other format is returned unchanged.
std::string FormatToTabFieldType(const std::string &format);
