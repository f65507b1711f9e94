#pragma once
// Writing tables out: CSV, ASEG-GDF data with its definition lines, and the MapInfo definition that
// opens a space-delimited ".dat" directly.

#include <string>

// The MapInfo field type of an ASEG-GDF format: 'A8' gives "    String (8)", 'I10' "    Integer",
// 'F12.4' "    Decimal (12, 4)"; any other format is returned unchanged.
std::string FormatToTabFieldType(const std::string &format);
