#pragma once
// Settings kept one string value at a time under the program's key "TRV" and an optional sub key
// ("Korvel", "Mosvane", "Tabrix", "TRVUtils", "ProjectionChooser"). A missing value reads as the
// empty text, which callers take as "use the built-in default".

#include <string>

void RegWriteString(const std::string &name, const std::string &value, const std::string &subKey = "");
std::string RegReadString(const std::string &name, const std::string &subKey = "");
// A multi-string value holding the text (up to its first NUL) as its one string.
void RegWriteMultiString(const std::string &name, const std::string &value, const std::string &subKey);
// The first string of a multi-string value, or the text of a string value.
std::string RegReadMultiString(const std::string &name, const std::string &subKey);
