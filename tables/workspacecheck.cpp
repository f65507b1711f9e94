/*
 * Checks the files named by the table rows of a workspace grid, writes the lines of a shell script
 * that would copy them, and rewrites the paths in the workspace text. CheckWorkspace takes each
 * entry through the look-up on disk, the optional rewrite and the script, and leaves one record
 * per reference: the entry in cell 0 with its findings in 1 to 7, the rewrite in cell 8 with its
 * findings in 9 to 15. FixWorkspaceText reads cells 0 and 8 of such records, so it comes after the
 * check. The script is only returned as text; nothing is copied here.
 */
#include "tables/workspacecheck.h"

#include "core/myutils_files.h"
#include "tables/filegrid.h"
#include "tables/stringgrid.h"
#include "tables/textcase.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <unordered_map>

namespace {

// An empty folder stays empty: a slash added to it would turn a relative path into one from the
// root.
std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// The regular file at the path as named on disk (letter case ignored).
std::optional<std::string> ExistingFile(const std::string &path)
{
    // The error code overload keeps a failed look-up from throwing; such a path counts as no
    // regular file, as a folder does.
    auto onDisk = ResolvePathCase(path);
    std::error_code ec;
    if (onDisk && !std::filesystem::is_regular_file(*onDisk, ec))
        onDisk.reset();
    return onDisk;
}

// A line break inside an entry would end the script's comment or command line early, so
// CheckWorkspace tests both texts before it writes either of them.
bool HasControlCharacter(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

// Fills the seven cells after the one at index at, which holds the path itself: 0 fills cells 1 to
// 7, 8 fills 9 to 15. CheckWorkspace reads cell 15 back, so the order matters.
void FillRecord(WorkspaceCheck::Row &row, int at, const AFile &f)
{
    row[static_cast<size_t>(at + 1)] = f.exists ? "FileExists" : "";
    row[static_cast<size_t>(at + 2)] = f.tableExists ? ".Tab" : "";
    row[static_cast<size_t>(at + 3)] = f.inAlternativeFolder ? "relative" : "";
    row[static_cast<size_t>(at + 4)] = f.tableInAlternativeFolder ? "relative .tab" : "";
    row[static_cast<size_t>(at + 5)] = f.isFolder ? "Directory" : "";
    row[static_cast<size_t>(at + 6)] = f.found ? "OK" : "";
    row[static_cast<size_t>(at + 7)] = f.found ? f.resolvedPath : "";
}

// The file as named on disk without its extension: the copy takes every file of that stem.
std::string Stem(const std::optional<std::string> &onDisk)
{
    if (!onDisk)
        return {};
    // Only the last extension goes: "/d/a.tab" gives "/d/a", to which the caller adds ".*" outside
    // the quotes so that the shell expands it.
    const std::filesystem::path p(*onDisk);
    return (p.parent_path() / p.stem()).string();
}

// The folder of the rewritten entry below the destination: without drive or leading '/', ".." resolved;
// nothing when it climbs out.
std::optional<std::string> DestinationSubfolder(const std::string &fixedEntry)
{
    std::string path = LocalPath(fixedEntry);
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        path.erase(0, 2);
    const size_t slash = path.rfind('/');
    path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    // "/logs/../maps/" becomes "maps/", while "../maps/" keeps its leading ".." and is turned down
    // below. A path that cancels out to "." means the destination folder itself.
    const std::string relative =
        std::filesystem::path(path).relative_path().lexically_normal().generic_string();
    if (relative == "." || relative.empty())
        return std::string();
    if (relative == ".." || relative.starts_with("../"))
        return std::nullopt;
    return relative.back() == '/' ? relative : relative + "/";
}

// Picks the source to copy by the first finding that fits and notes the case in the script. The
// order decides when several findings are set: a table beside the full path wins over one below
// the base folder. An empty result, from no fitting case or no regular file on disk, makes the
// caller leave out the cp line.
std::string CopyLines(const AFile &e, const std::string &base, const std::string &entry,
                      std::vector<std::string> &script)
{
    const std::string inBase = WithSlash(base) + LocalPath(entry);
    if (e.tableExists && !e.tableInAlternativeFolder) {
        script.push_back("# A- has no extension and is a direct listing to a tab file");
        return Stem(ExistingFile(e.fullPath + ".tab"));
    }
    if (e.inAlternativeFolder) {
        script.push_back("# B- has no extension and is a relaitive folder to a tab file");
        return Stem(ExistingFile(inBase));
    }
    if (e.tableInAlternativeFolder) {
        script.push_back("# C- has  extension and is a tab file relaitive to base folder ");
        return Stem(ExistingFile(inBase + ".tab"));
    }
    if (e.exists && e.IsExtension(".tab")) {
        script.push_back("# E- has tab extension and is direct listing to a tab file");
        return Stem(ExistingFile(e.fullPath));
    }
    return {};
}

} // namespace

// Within single quotes the shell takes everything literally except the quote itself, which has to
// close the string, stand escaped and open it again: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string &text)
{
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// No value means the grid is no list of pairs, and CheckWorkspace then leaves the rewrites empty;
// a two-column grid without data rows gives an empty list, which still goes through
// ApplyReplacements.
std::optional<std::vector<ReplacementPair>> PairsFromGrid(const StringGrid &list)
{
    if (list.ColCount() != 2)
        return std::nullopt;
    std::vector<ReplacementPair> pairs;
    for (int row = std::max(list.FixedRows, 0); row < list.RowCount(); ++row)
        pairs.emplace_back(list.Cell(0, row), list.Cell(1, row));
    return pairs;
}

WorkspaceCheck CheckWorkspace(const FileGrid &table, const std::string &workspaceFile,
                              const std::optional<std::vector<ReplacementPair>> &pairs,
                              WorkspaceCheckForm form, const std::string &destinationFolder)
{
    WorkspaceCheck check;
    std::string base, name, bare, extension;
    SplitPath(LocalPath(workspaceFile), base, name, bare, extension);
    // set -eu stops the script at the first failed command or unset variable. The slash at the end
    // of DESTDIR lets a subfolder follow it directly.
    check.script = {"#!/bin/sh", "# - COPY SOURCE WORKSPACE FILES TO A NEW FOLDER STRUCTURE", "set -eu",
                    "DESTDIR=" + ShellQuote(WithSlash(LocalPath(destinationFolder))), "# DESTDIR='/tmp/'"};
    for (int r = 0; r < table.RowCount; ++r) {
        if (!SameText(table.CellView(1, r), "table"))
            continue;
        ++check.found;
        WorkspaceCheck::Row row;
        row[0] = table.GetCell(2, r);
        const AFile entry(row[0], base);
        FillRecord(row, 0, entry);
        if (entry.found)
            ++check.ok;
        row[8] = pairs ? ApplyReplacements(row[0], *pairs) : std::string();
        const AFile fixed(row[8], "");
        FillRecord(row, 8, fixed);

        const std::string number =
            "reference " + std::to_string(check.found) + " (row " + std::to_string(r + 1) + ")";
        const std::optional<std::string> sub = DestinationSubfolder(row[8]);
        if (HasControlCharacter(row[0]) || HasControlCharacter(row[8])) {
            // The message gives only the number and the row, since the text itself could break the
            // lines.
            check.refused.push_back(number + ": it holds a control character");
            check.script.push_back("# refused: " + number + " holds a control character");
        } else if (!sub) {
            check.refused.push_back(number + " " + row[8] + ": its folder lies outside the destination");
            check.script.push_back("# refused: " + number + " lies outside the destination folder");
        } else {
            // These entries are only reported; their commands are still written, with the paths
            // quoted.
            if (row[0].find_first_of("'\"$`;&|<>") != std::string::npos ||
                row[8].find_first_of("'\"$`;&|<>") != std::string::npos)
                check.shellSpecial.push_back(number + " " + row[0]);
            // DESTDIR stands in double quotes to be expanded, the subfolder in single quotes to
            // stay literal: "$DESTDIR"'maps/'.
            const std::string target = "\"$DESTDIR\"" + ShellQuote(*sub);
            check.script.push_back("mkdir -p -- " + target);
            const std::string stem = CopyLines(entry, base, row[0], check.script);
            if (!stem.empty())
                check.script.push_back("cp -- " + ShellQuote(stem) + ".* " + target);
        }
        check.script.push_back("# - ");
        // Cell 15 is the resolved path of the rewritten entry, empty when that was not found.
        if (!row[15].empty())
            ++check.resolved;
        // The row is moved from here, so everything that reads it has to come before.
        check.rows.push_back(std::move(row));
    }
    if (form == WorkspaceCheckForm::CheckFilePaths && check.found > 0) {
        if (check.resolved < check.found)
            check.status = "Not all files could be re-mapped";
        if (check.ok < check.found)
            check.status += check.status.empty() ? "WORKSPACE HAS MISSING FILE LINKS!!!"
                                                 : " - WORKSPACE HAS MISSING FILE LINKS!!!";
        if (check.status.empty())
            check.status = "Workspace is good to go";
    }
    return check;
}

namespace {

// The span of a table line's path: its third word, or the text between the quotes that open it there.
// Empty when the line is no table line.
std::pair<size_t, size_t> TablePath(std::string_view line)
{
    // In Open Table "maps/a.tab" the path starts at 12 with length 10, the quotes left out. A word
    // also ends at a quote, so the blank before it may be missing. An unclosed quote gives length
    // 0, and the caller then copies the line unchanged.
    size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
    };
    const auto word = [&] {
        skipBlanks();
        const size_t from = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '"' &&
               line[at] != '\r' && line[at] != '\n')
            ++at;
        return line.substr(from, at - from);
    };
    word();
    if (!SameText(word(), "table"))
        return {0, 0};
    skipBlanks();
    if (at < line.size() && line[at] == '"') {
        const size_t close = line.find('"', at + 1);
        return close == std::string_view::npos ? std::pair<size_t, size_t>{0, 0}
                                               : std::pair<size_t, size_t>{at + 1, close - at - 1};
    }
    const size_t from = at;
    word();
    return {from, at - from};
}

} // namespace

std::string FixWorkspaceText(const std::string &text, const std::vector<WorkspaceCheck::Row> &rows,
                             std::vector<std::string> *refused)
{
    // The rows of each entry, in grid order: a path takes the rewrites of the rows in turn, each applied
    // to what the ones before made of it.
    std::unordered_map<std::string, std::vector<size_t>> byEntry;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i][0].empty() || rows[i][8].empty())
            continue;
        if (rows[i][8].find_first_of("\"\r\n") != std::string::npos) {
            if (refused)
                refused->push_back(rows[i][0] + " -> " + rows[i][8]);
            continue;
        }
        // Indices go in ascending, which the binary search below relies on.
        byEntry[LowerCase(rows[i][0])].push_back(i);
    }
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        // The line keeps its own line end, so the copied pieces reproduce the text exactly.
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string_view line(text.data() + from, end - from);
        const auto [at, length] = TablePath(line);
        std::string path(line.substr(at, length));
        // With row 0 turning a into b and row 1 turning b into c, a ends as c; with the two rows
        // swapped it ends as b. Because next moves past each row used, rewrites that lead back to
        // each other cannot loop forever.
        for (size_t next = 0; length > 0;) {
            const auto hit = byEntry.find(LowerCase(path));
            if (hit == byEntry.end())
                break;
            const auto row = std::lower_bound(hit->second.begin(), hit->second.end(), next);
            if (row == hit->second.end())
                break;
            path = rows[*row][8];
            next = *row + 1;
        }
        if (length > 0) {
            // A bare path ends at a blank or a tab: a rewrite holding one would leave its rest to be read
            // as the statement's next clauses, so it is written in quotes.
            const bool bare = at == 0 || line[at - 1] != '"';
            const bool quote = bare && std::any_of(path.begin(), path.end(), [](char c) {
                                   return static_cast<unsigned char>(c) <= ' ' || c == '\x7f';
                               });
            // Quotes already around the path lie in the parts copied before and after it, so they
            // are kept without being added again.
            out.append(line.substr(0, at));
            out += quote ? '"' + path + '"' : path;
            out.append(line.substr(at + length));
        } else {
            out.append(line);
        }
        from = end;
    }
    return out;
}
