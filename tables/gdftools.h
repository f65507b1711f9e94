#pragma once
// Tools for ASEG-GDF field definitions: the definitions as a list, the names as a ".nam" file, names
// from a companion ".dfn" for a header-less data file, the table saved as a ".DAT" and ".dfn" pair, an
// import template (".i3") made from a ".dfn" text, and the last non-empty cell appended to each line.

#include <cstddef>
#include <string>
#include <vector>

class FileGrid;

// "No,Field,Format,Width,Prec,Start,End,Range" and one row per field definition; start and end
// positions count from 1 and run on from field to field.
std::vector<std::vector<std::string>> DfnFieldRows(const FileGrid &table);
// The field names, one a line, as "<folder><base>.nam"; false with the reason shown when not written.
bool SaveNamFile(const FileGrid &table, std::string &written);
// Column names from the companion "<base>.dfn" (its letter case ignored) put before the first line,
// and the table parsed again. False, the table unchanged, when there is no such file (reason empty) or
// it defines no field (reason says so, naming it).
bool TryDfnLoad(FileGrid &table, std::string &reason);
// The data as datFile and the definition lines as "<folder><base>.dfn" beside it; the definition
// lines come back in defnLines. False with the reason shown when a file was not written.
bool SaveGdf(FileGrid &table, const std::string &datFile, std::vector<std::string> &defnLines);
// The import template's entries for the lines of a ".dfn" text; the first line is never converted.
// An entry may hold a line feed; the entries are written one a line. The first I3HeaderEntries entries
// head every template; one more follows for each field found.
std::vector<std::string> I3Entries(const std::vector<std::string> &dfnLines);
inline constexpr size_t I3HeaderEntries = 4;
// Every row's raw line and, when one of the cells 15 down to 6 is not empty, the first such cell
// quoted after a comma.
std::vector<std::string> LastNonEmptyCellLines(const FileGrid &table);
