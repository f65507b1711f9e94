#pragma once
// The workspace checker without a window: the table references of a MapInfo workspace (".wor") tested
// on disk as they stand and after find/replace pairs, the counts and status text of a check, the
// workspace text with its table paths rewritten, and a POSIX shell script that copies every referenced
// table into a new folder tree. Windows paths ("C:\GIS\roads") are accepted; look-ups ignore case.

#include "core/myutils_convert.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class FileGrid;
class StringGrid;

// The headers of the 16 result columns, as comma text.
inline constexpr const char *WorkspaceResultHeaders =
    "Entry,File,.Tab,relative,rel_.tab,dir,OK,OKtext,F_Entry,F_File,F.Tab,Frelative,Frel_.tab,Fdir,FOK,"
    "FOKtext";
inline constexpr int WorkspaceResultColumns = 16;

enum class WorkspaceCheckForm { CheckFilePaths, TestRelativePaths };

// The pairs of a two-column list from its first non-fixed row (a row with an empty "From" changes
// nothing); nothing for a list that has not exactly two columns.
std::optional<std::vector<ReplacementPair>> PairsFromGrid(const StringGrid &list);

struct WorkspaceCheck {
    using Row = std::array<std::string, WorkspaceResultColumns>;
    std::vector<Row> rows;           // one per table reference, in file order
    std::vector<std::string> script; // the copy script's lines
    int found = 0;
    int ok = 0;       // entries found on disk as they stand
    int resolved = 0; // entries whose rewritten path names an existing file
    // The status text of "Check file paths"; empty when there is nothing to say.
    std::string status;
    // References the script leaves out, each with its reason.
    std::vector<std::string> refused;
    // References whose names hold characters a shell treats specially: the script copies them by their
    // literal names.
    std::vector<std::string> shellSpecial;
};

// Checks the table references of the loaded workspace table: rows whose second field is "table" (any
// case), their entry the third field. Entries are tested as they stand and under the workspace's folder,
// then rewritten by the pairs (nothing: every rewritten entry is empty) and tested again. The script copies
// into destinationFolder.
WorkspaceCheck CheckWorkspace(const FileGrid &table, const std::string &workspaceFile,
                              const std::optional<std::vector<ReplacementPair>> &pairs,
                              WorkspaceCheckForm form, const std::string &destinationFolder);

// The workspace text with the table paths rewritten: in the lines that open a table only, the path (in
// quotes, or the bare third word) when it equals an entry, case ignored, becomes the entry's rewritten
// text; rows in order. A bare path whose rewrite holds a blank or a control character is put in quotes,
// so that the line stays one statement. An empty rewrite leaves its path alone. Everything else stays
// byte for byte. A
// rewrite holding a double quote or a line break would close the path's quotes or its line and put text
// of the pair list's making into the workspace as a statement of its own: it is not applied, and
// "entry -> rewrite" of its row goes to refused.
std::string FixWorkspaceText(const std::string &text, const std::vector<WorkspaceCheck::Row> &rows,
                             std::vector<std::string> *refused = nullptr);

// The text in single quotes for a POSIX shell, each quote inside written as '\''.
std::string ShellQuote(const std::string &text);
