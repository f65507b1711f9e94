#pragma once
// Summaries of induced-polarisation receiver headers (".bi^" beside their ".bin" recordings): one
// comma-separated row per transmitter electrode and per receiver.

#include <string>

class FileGrid;

// With headerOnly the summary's header line; else the rows of the table when its file is a ".bi^"
// header (the empty text for any other), or the file and a marker naming the section that is missing.
std::string SummariseIPHeaders(const FileGrid &table, bool headerOnly);
