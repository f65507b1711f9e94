/*
 * Makes the viewer's small decisions from plain values: whether to ask before a load, what an
 * argument or file name stands for, which columns play a role, where labels and data begin, how
 * far a font or bar goes. The functions do not depend on each other and can be called in any
 * order. ChosenColumns is the part with state: Note stores a slot's column by name and rank, and
 * Find turns that back into an index for the names it is given.
 */
#include "tables/viewerrules.h"

#include "core/myutils_files.h"
#include "tables/filegrid.h"
#include "tables/textcase.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

const char *const FileRecordHeader = "Link,Drive,Path,File,FileNoExt,Ext,Date,Size";

LargeFileQuestion LargeFileGuard(int64_t bytes, const std::string &sizeText)
{
    LargeFileQuestion q;
    if (bytes <= LargeFileBytes)
        return q;
    q.ask = true;
    q.direct = bytes > DirectLoadBytes;
    q.text = "File size is: " + sizeText + "\nDo you want to load Large File?" + "\n\n\t'Yes' - Load file" +
             "\n\t'No'  - Load first 10 lines only" + "\n\t'Cancel' - Do not load";
    if (q.direct)
        q.text += "\n\n\t(on 'Yes' loading will be direct! Some functions may not work)";
    return q;
}

ViewerArgument ClassifyArgument(const std::string &text)
{
    // Anything on disk under that name is opened, so that a folder or a pipe is refused with its reason.
    std::error_code ec;
    // The disk is asked before the switches, so an existing file named like a switch is opened.
    // symlink_status does not follow a link, so one whose target is gone still counts as existing,
    // and the error code keeps a failed lookup from throwing.
    if (AnsiFileExists(text) || std::filesystem::exists(std::filesystem::symlink_status(text, ec)))
        return ViewerArgument::File;
    if (ContainsLowered(text, "/header"))
        return ViewerArgument::HeaderOnly;
    if (SameText(text, "/clipboard"))
        return ViewerArgument::Clipboard;
    if (SameText(text, "/last"))
        return ViewerArgument::Last;
    return ViewerArgument::Nothing;
}

std::string CommandLineText(const std::vector<std::string> &arguments)
{
    std::string text;
    for (size_t i = 0; i < arguments.size(); ++i)
        text += (i ? " " : "") + arguments[i];
    return text;
}

std::vector<std::string> GeneratedColumnNames(int count)
{
    std::vector<std::string> names;
    if (count <= 0)
        return names;
    // One digit more than count has, so that even the last number gets a leading zero: 12 gives 1
    // + 2 = 3 digits, from "Column: 001" to "Column: 012". The early return keeps log10 away from
    // zero and negative counts.
    const int digits = static_cast<int>(std::floor(std::log10(static_cast<double>(count)))) + 2;
    names.reserve(static_cast<size_t>(count));
    for (int c = 1; c <= count; ++c) {
        const std::string number = std::to_string(c);
        names.push_back(
            "Column: " +
            std::string(static_cast<size_t>(std::max(digits - static_cast<int>(number.size()), 0)), '0') +
            number);
    }
    return names;
}

ColourChoice ColourChoiceOfTag(int column, int tag)
{
    // Tags 1, 2, 3 and 6 cover the four combinations: 1 sets both flags, 2 only the last, 3 only
    // the middle one, 6 neither.
    return {column, tag % 2 == 1, tag % 3 != 0};
}

int ChosenColumns::Find(Slot slot, const std::vector<std::string> &names) const
{
    const Choice &c = chosen_[slot];
    return c.rank < 0 ? -1 : ColumnOfName(names, c.name, c.rank);
}

void ChosenColumns::Note(Slot slot, const std::vector<std::string> &names, int column)
{
    // When the stored name is not among these names, Find answers -1, and noting -1 then leaves
    // the choice alone, so it is found again in a table that has the column. Clearing happens only
    // when a column was found before.
    if (column == Find(slot, names))
        return;
    Choice &c = chosen_[slot];
    if (column < 0 || column >= static_cast<int>(names.size())) {
        c = Choice();
        return;
    }
    c.name = names[static_cast<size_t>(column)];
    c.rank = RankOfColumn(names, column);
}

ColumnRoles DetectColumnRoles(const FileGrid &table)
{
    struct Pair {
        const char *x;
        const char *y;
        bool startsWith;
        bool headerRow;
    };
    static constexpr Pair pairs[] = {{"east", "north", true, true},
                                     {"east", "north", false, true},
                                     {"x", "y", true, true},
                                     {"x", "y", false, false},
                                     {"lon", "lat", false, false}};
    ColumnRoles roles;
    const int header = std::max(table.HeaderRow, 0);
    for (const Pair &p : pairs) {
        ++roles.pairTried;
        const int row = p.headerRow ? header : 0;
        roles.x = roles.y = -1;
        const bool foundX = table.FindText(p.x, roles.x, row, p.startsWith);
        const bool foundY = table.FindText(p.y, roles.y, row, p.startsWith);
        if (!foundX)
            roles.x = -1;
        if (!foundY)
            roles.y = -1;
        // One half is enough to end the search: a table with "east" but no "north" keeps y at -1
        // and the later pairs are not tried. The order of the pairs is therefore their priority.
        if (foundX || foundY)
            break;
    }
    roles.line = table.FindTextColumn("line", 0);
    roles.link = table.FindTextColumn("link", 0);
    roles.command = table.FindTextColumn("cmd", 0);
    return roles;
}

FileTypeRule RuleForFile(const std::string &fullName)
{
    std::string folder, name, base, ext;
    SplitPath(fullName, folder, name, base, ext);
    if (SameText(ext, ".wor"))
        return FileTypeRule::Workspace;
    if (SameText(ext, ".bi^"))
        return FileTypeRule::Testing;
    if (fullName.find(".fullwave_SHRED.csv") != std::string::npos)
        return FileTypeRule::Shred;
    if (SameText(ext, ".out"))
        return FileTypeRule::Out;
    if (SameText(ext, ".cdi"))
        return FileTypeRule::Cdi;
    // The order of the tests decides: catalog.lst contains "log" and is Logging, not FileList,
    // while an .out or .cdi file has already been answered above.
    if (ContainsLowered(name, "log"))
        return FileTypeRule::Logging;
    if (SameText(ext, ".des"))
        return FileTypeRule::Description;
    if (SameText(ext, ".hst"))
        return FileTypeRule::Histogram;
    if (SameText(ext, ".lst"))
        return FileTypeRule::FileList;
    return FileTypeRule::None;
}

LabelRows AdjustLabelRows(int label, int firstData, int previousHeaderRow)
{
    LabelRows rows{label, firstData};
    // A label row at or above the previous header pulls the data up to it: label 3, data 10,
    // previous header 5 gives data 4. With previous header 1 the data stays at 10. The second test
    // covers data at or above the label, so firstData ends up below the label row in every case.
    if (label <= previousHeaderRow && firstData >= label)
        rows.firstData = label + 1;
    if (rows.firstData <= label)
        rows.firstData = label + 1;
    return rows;
}

bool GuessTabDelimited(std::string_view text)
{
    // No tab is looked for: a text without a comma in its first 100 bytes counts as tab delimited,
    // an empty one too.
    return text.substr(0, 100).find(',') == std::string_view::npos;
}

std::string FileRecordsText(const std::vector<std::string> &paths)
{
    std::string text = std::string(FileRecordHeader) + "\r\n";
    for (const std::string &path : paths) {
        AFile file(path, "");
        text += file.CsvLine(true);
    }
    return text;
}

std::optional<int> ZoomedFontSize(int points, bool larger)
{
    const int next = points + (larger ? 1 : -1);
    // Sizes 6 to 49 are answered; a step outside them gives nothing, so the caller can keep its
    // size.
    if (next < 6 || next >= 50)
        return std::nullopt;
    return next;
}

std::optional<double> DataBarFraction(double value, double minimum, double maximum, double tableNull)
{
    const double range = maximum - minimum;
    // A zero range would divide by zero. Otherwise 15 between 10 and 30 gives 5 / 20 = 0.25, and
    // 40 is held at 1.
    if (value == -99999.0 || value == tableNull || !(range != 0) || !std::isfinite(value))
        return std::nullopt;
    return std::clamp((value - minimum) / range, 0.0, 1.0);
}
