#include "tables/workspacecheck.h"

#include "core/myutils_files.h"
#include "tables/filegrid.h"
#include "tables/stringgrid.h"
#include "tables/textcase.h"

#include <cctype>
#include <filesystem>

namespace {

std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// The regular file at the path as named on disk (letter case ignored).
std::optional<std::string> ExistingFile(const std::string &path)
{
    auto onDisk = ResolvePathCase(path);
    std::error_code ec;
    if (onDisk && !std::filesystem::is_regular_file(*onDisk, ec))
        onDisk.reset();
    return onDisk;
}

bool HasControlCharacter(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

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
    const std::string relative =
        std::filesystem::path(path).relative_path().lexically_normal().generic_string();
    if (relative == "." || relative.empty())
        return std::string();
    if (relative == ".." || relative.starts_with("../"))
        return std::nullopt;
    return relative.back() == '/' ? relative : relative + "/";
}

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

std::string ShellQuote(const std::string &text)
{
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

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
            check.refused.push_back(number + ": it holds a control character");
            check.script.push_back("# refused: " + number + " holds a control character");
        } else if (!sub) {
            check.refused.push_back(number + " " + row[8] + ": its folder lies outside the destination");
            check.script.push_back("# refused: " + number + " lies outside the destination folder");
        } else {
            const std::string target = "\"$DESTDIR\"" + ShellQuote(*sub);
            check.script.push_back("mkdir -p -- " + target);
            const std::string stem = CopyLines(entry, base, row[0], check.script);
            if (!stem.empty())
                check.script.push_back("cp -- " + ShellQuote(stem) + ".* " + target);
        }
        check.script.push_back("# - ");
        if (!row[15].empty())
            ++check.resolved;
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

// The line opens a table: its second word is "table" (any case).
bool IsTableLine(std::string_view line)
{
    size_t at = 0;
    const auto word = [&]() {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        const size_t from = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '"')
            ++at;
        return line.substr(from, at - from);
    };
    word();
    return SameText(word(), "table");
}

// Replaces the whole paths in the line equal to from (case ignored): quoted, or a word of its own.
void ReplacePath(std::string &line, const std::string &from, const std::string &to)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    for (size_t at = 0; at + from.size() <= line.size();) {
        if (!SameText(std::string_view(line).substr(at, from.size()), from)) {
            ++at;
            continue;
        }
        const size_t end = at + from.size();
        const bool quoted = at > 0 && line[at - 1] == '"' && end < line.size() && line[end] == '"';
        const bool word = (at == 0 || isBlank(line[at - 1])) && (end == line.size() || isBlank(line[end]));
        if (quoted || word) {
            line.replace(at, from.size(), to);
            at += to.size();
        } else {
            ++at;
        }
    }
}

} // namespace

std::string FixWorkspaceText(const std::string &text, const std::vector<WorkspaceCheck::Row> &rows)
{
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(from, end - from);
        if (IsTableLine(line))
            for (const auto &row : rows)
                if (!row[0].empty() && !row[8].empty())
                    ReplacePath(line, row[0], row[8]);
        out += line;
        from = end;
    }
    return out;
}
