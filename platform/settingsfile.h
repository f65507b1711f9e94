#pragma once
// Values set in a settings file of QSettings' INI format. QSettings writes the file with Qt's saving
// file, which renames "<name>.XXXXXX" over it and locks it with "<name>.lock": a writer killed between
// leaves both in sight, and a flush of it that fails is told to no one. Here QSettings writes a hidden
// copy of the file instead (temporaries.h), and the bytes it wrote take the file's place in a file of
// ours, flushed first with its failure told (platform/replacingfile.h): the file is the old one or the
// new one, its bytes those QSettings writes, and whatever Qt leaves beside the copy carries the copy's
// name, which the next writer in the folder clears.

#include <QString>
#include <QVariant>

#include <string>
#include <utility>
#include <vector>

using SettingsValues = std::vector<std::pair<QString, QVariant>>;

// A path reached through symbolic links stands for the file at the end of their chain
// (linkchain.h): that file is the one read and replaced, its temporaries lie beside it, and the links
// stay as they were.

// The file's bytes copied to a hidden name beside it (an empty file when it has none yet), with the
// file's permissions: a QSettings that gathers values before they are written may write the copy at
// any time, never the file. Empty with errno when it cannot be made.
std::string HiddenSettingsCopy(const std::string &path);

// Sets the values, in their order, over what the file holds now (a value set meanwhile by another
// process is kept, as QSettings keeps it). False with the reason when the file could not be written:
// it is then as it was. A file its owner made read-only is not replaced.
bool WriteSettingsValues(const std::string &path, const SettingsValues &values, std::string &reason);
