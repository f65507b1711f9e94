#pragma once
// Makes the fonts the program draws with known to Qt. Debian's Tahoma (fonts-wine) lies in a folder
// that fontconfig does not search, so without this every "Tahoma" falls back to another face.
void RegisterProgramFonts();
