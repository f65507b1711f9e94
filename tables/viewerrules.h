#pragma once
// The table viewer's decisions that need no window: the large-file question, the opening argument, the
// names and roles of a table's columns, the actions chosen by a file's type, the label rows, the
// delimiter guess for pasted text, file records, font zoom limits and the data bars of the grid.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FileGrid;

// Files up to this size load without a question; above the direct limit "Yes" fills the grid straight
// from the file.
constexpr int64_t LargeFileBytes = 50000000;
constexpr int64_t DirectLoadBytes = 120000000;

struct LargeFileQuestion {
    bool ask = false;
    bool direct = false; // "Yes" loads direct
    std::string text;
};
// sizeText: the size as FormatByteSize writes it.
LargeFileQuestion LargeFileGuard(int64_t bytes, const std::string &sizeText);

enum class ViewerArgument { File, HeaderOnly, Clipboard, Last, Nothing };
// An existing file, else the options "/header" (anywhere in the text), "/clipboard", "/last", case
// ignored.
ViewerArgument ClassifyArgument(const std::string &text);
// One argument as it is; several joined with one blank; nothing gives the empty text.
std::string CommandLineText(const std::vector<std::string> &arguments);

// "Column: 01" ... for a table without a label row; the number has int(log10(count)) + 2 digits.
std::vector<std::string> GeneratedColumnNames(int count);

// How many columns before the one at index have its name: its place among the columns of that name.
template <class Names> int RankOfColumn(const Names &names, int index)
{
    int rank = 0;
    for (int i = 0; i < index; ++i)
        rank += names[i] == names[index] ? 1 : 0;
    return rank;
}

// The index in names of the column of that name at that place among them, the last of them when fewer
// remain; -1 when no column has the name.
template <class Names, class Name> int ColumnOfName(const Names &names, const Name &name, int rank)
{
    int last = -1;
    for (int i = 0, seen = 0; i < static_cast<int>(names.size()); ++i)
        if (names[i] == name) {
            if (seen++ == rank)
                return i;
            last = i;
        }
    return last;
}

// The index in names of the column that oldNames[oldIndex] named, after the columns changed: the same
// name, and of several columns of one name the same one by its place among them (the last, when fewer
// remain); -1 when no column has that name any more. Names is any list of texts with size() and [].
template <class Names> int FollowColumnName(const Names &oldNames, const Names &names, int oldIndex)
{
    if (oldIndex < 0 || oldIndex >= static_cast<int>(oldNames.size()))
        return -1;
    return ColumnOfName(names, oldNames[oldIndex], RankOfColumn(oldNames, oldIndex));
}

// The roles whose column the viewer's XY PLOT pickers hold (a picker's chosen item is the column).
enum class ColumnRole { X, Y, Line, Link };

// Columns found by their names; -1 where none was.
struct ColumnRoles {
    int x = -1;
    int y = -1;
    int line = -1;
    int link = -1;
    int command = -1;
    int pairTried = 0; // 1 to 5: the last X/Y pair searched
    bool xyFound() const { return x >= 0 && y >= 0; }
};
ColumnRoles DetectColumnRoles(const FileGrid &table);

// The colour column (-1 for none) and how its values become colours: one colour per distinct value,
// and the colour table inverted.
struct ColourChoice {
    int column = -1;
    bool distinct = false;
    bool inverted = false;
    bool operator==(const ColourChoice &) const = default;
};
// The colour commands' Tag: distinct for an odd Tag, inverted for a Tag that is not a multiple of 3.
ColourChoice ColourChoiceOfTag(int column, int tag);

// The columns the user chose for the roles and the colouring, kept by their names while a window shows
// one file. A reload whose table lacks a chosen column leaves that role without one; the choice waits,
// and a later reload that brings a column of that name back gives it to the role again.
class ChosenColumns {
public:
    enum Slot { X, Y, Line, Link, Colour, Command, SlotCount };
    // The slot's column among names: the chosen name's, the same one of several of that name (the last
    // when fewer remain); -1 when none is chosen or no column has the name.
    int Find(Slot slot, const std::vector<std::string> &names) const;
    bool Chosen(Slot slot) const { return chosen_[slot].rank >= 0; }
    // The slot holds the column of names now. A column other than the one the choice finds becomes the
    // choice, -1 meaning none; a slot left without a column while its name is missing keeps waiting.
    void Note(Slot slot, const std::vector<std::string> &names, int column);
    // None chosen for the slot, or for any.
    void Forget(Slot slot) { chosen_[slot] = Choice(); }
    void Forget() { *this = ChosenColumns(); }

private:
    struct Choice {
        std::string name;
        int rank = -1; // its place among the columns of that name; -1: none chosen
    };
    Choice chosen_[SlotCount];
};

// What a file's type asks for after it is loaded (the first rule that matches).
enum class FileTypeRule {
    None,
    Workspace,
    Testing,
    Shred,
    Out,
    Cdi,
    Logging,
    Description,
    Histogram,
    FileList
};
FileTypeRule RuleForFile(const std::string &fullName);

// The label row (1-based, 0 none) and first data row (1-based) after either spin edit changed;
// previousHeaderRow is the table's header row (0-based) before the change.
struct LabelRows {
    int label = 1;
    int firstData = 2;
};
LabelRows AdjustLabelRows(int label, int firstData, int previousHeaderRow);

// Pasted text whose first 100 characters hold no comma is read as tab-delimited.
bool GuessTabDelimited(std::string_view text);

// The header "Link,Drive,Path,File,FileNoExt,Ext,Date,Size" and one record per path, CR LF ends.
std::string FileRecordsText(const std::vector<std::string> &paths);
extern const char *const FileRecordHeader;

// The next font size one point up or down; nothing below 6 points or at 50 and above.
std::optional<int> ZoomedFontSize(int points, bool larger);

// How much of a cell's width the data bar covers (0 to 1); nothing for a null value or a column whose
// minimum equals its maximum.
std::optional<double> DataBarFraction(double value, double minimum, double maximum, double tableNull);
