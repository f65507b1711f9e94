#pragma once
// Settings kept one string value at a time under the program's key "TRV" and an optional sub key
// ("Korvel", "Mosvane", "Tabrix", "TRVUtils", "ProjectionChooser"). A missing value reads as the
// empty text, which callers take as "use the built-in default".

#include "core/constants.h"

#include <string>
#include <utility>
#include <vector>

void RegWriteString(const AnsiString &name, const AnsiString &value, const AnsiString &subKey = "");
// Many values of one sub key written at once (a save of a whole window's options).
void RegWriteStrings(const std::vector<std::pair<AnsiString, AnsiString>> &values, const AnsiString &subKey);
AnsiString RegReadString(const AnsiString &name, const AnsiString &subKey = "");
// A multi-string value holding the text (up to its first NUL) as its one string.
void RegWriteMultiString(const AnsiString &name, const AnsiString &value, const AnsiString &subKey);
// The first string of a multi-string value, or the text of a string value.
AnsiString RegReadMultiString(const AnsiString &name, const AnsiString &subKey);

// The outcome of a write of a settings file (the registry's, or a name=value file of settings): an
// empty cause when it went through, else the system's reason, with the message that tells it. A failure
// is shown once per file and cause, and again after a write of the file has gone through.
void SettingsWritten(const std::string &file, const std::string &cause, const std::string &message);
