#pragma once
// The table viewer's stored options and recent files, and the programs it hands a file or a cell to.
// Settings live under the sub key "Tabrix"; every call that starts a program is an argument list.

#include "platform/shell.h"

#include <optional>
#include <string>
#include <vector>

// One option of the Options page: its control, the setting it is stored under (the control's hint),
// and what the form shows when nothing is stored.
struct ViewerOption {
    const char *control;
    const char *hint;
    bool checkBox;
    const char *formDefault; // "1"/"0" for a check box, else the edit's text
};
const std::vector<ViewerOption> &ViewerOptions();

// A stored check-box value: "true" in any case ticks, any other text unticks, nothing stored gives the
// form's default.
bool CheckedFromStored(const std::string &stored, bool formDefault);
// A stored edit text, or the form's default when nothing is stored.
std::string TextFromStored(const std::string &stored, const std::string &formDefault);
// An integer option read from its edit's text, the fallback when it is not one.
int IntegerOption(const std::string &text, int fallback);
// The decimals of the grid-sample values: 0 to 15, 2 for any other text.
int GridSampleDecimals(const std::string &text);

constexpr int RecentFileLimit = 9;
// The recent list after loading current (empty: none): current first without a duplicate (case
// ignored), at most 9 entries, files that no longer exist dropped.
std::vector<std::string> BuildRecentList(const std::string &storedCommaText, const std::string &current);
std::string RecentCommaText(const std::vector<std::string> &files);

// The file after (or before) current among the sorted names, wrapping around at either end (wrapped
// then true). A name not in the list counts as position -1.
std::optional<std::string> NeighbourFile(const std::vector<std::string> &names, const std::string &current,
                                         bool next, bool &wrapped);

// "Exec Program 1": the configured program with the cell's trimmed text as its one argument.
ProcessCall ExecProgramCall(const std::string &program, const std::string &cellText);
// A command-column cell split into a program and its arguments by the usual quoting rules (no shell
// ever reads it); nothing for a blank cell.
std::optional<ProcessCall> CommandCellCall(const std::string &cellText);
// The question shown before a command cell runs, with the exact program and arguments.
std::string CommandCellQuestion(const ProcessCall &call);

// "Find Directory": the path's folder, or the nearest existing folder above it; empty when none.
std::string NearestExistingFolder(const std::string &path);
