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

// The program's 8-bit text as Windows-1252 bytes, for files that declare that code page: UTF-8 is
// recoded, other bytes are taken to be Windows-1252 already. A character the code page lacks becomes
// '?' and is counted in unmapped.
std::string ToWindows1252(std::string_view text, size_t *unmapped = nullptr);
// Windows-1252 bytes as UTF-8, whatever they look like.
std::string FromWindows1252(std::string_view bytes);
