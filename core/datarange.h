#pragma once
// The range of the East and North columns of text files, file by file and over all of them, so that
// a file with coordinates in another projection or with bad values stands out.

#include <string>
#include <vector>

// The names of the folder's files that match the mask ("*.awb"; several masks separated by ';'),
// sorted ignoring letter case.
std::vector<std::string> FilesMatching(const std::string &folder, const std::string &mask);

// The report: per file its name, the East line, the North line and a line holding one blank; then
// the overall block. Columns are counted from 1. Lines whose fields are no numbers (a header) and
// values of -99999 are left out; a file without any number says so and is left out of the overall
// range. Each name is read from the folder and never leaves it.
std::vector<std::string> CheckDataRange(const std::string &folder, const std::vector<std::string> &names,
                                        int eastColumn, int northColumn, const std::string &mask);
