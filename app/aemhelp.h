#pragma once
// The keyboard help: a static table of shortcuts and their functions, and the rows the help grid of
// the main window shows from it.

#include <QDateTime>

#include <string>
#include <vector>

// Texts in (shortcut, function) pairs: entry 0 the product name, entry 1 the place of the build line,
// a pair with an empty function a section heading, and the first pair with an empty shortcut the end.
const std::vector<std::string> &ShortcutHelpTable();

struct HelpRow {
    std::string Shortcut;
    std::string Function;
};
// The grid's rows: headings flush left, shortcuts indented by three blanks.
std::vector<HelpRow> ShortcutHelpRows();
// "v" with the four-part version, a blank and the build's date "yyyy-mm-dd hh:mm:ss".
std::string HelpBuildLine(const std::string &version, const QDateTime &built);
