#pragma once
// The one pair of conversions between the program's 8-bit text and the user interface's QString.

#include <QString>
#include <string>
#include <string_view>

// UTF-8 when the bytes are valid UTF-8, else Windows-1252 (what files from Windows hold).
QString ToUi(std::string_view text);
// Always UTF-8.
std::string FromUi(const QString &text);

bool IsValidUtf8(std::string_view text);
