/*
 * A projection list is turned into rows and categories, and the current selection into a CoordSys
 * clause. Construction loads the list first and the history second, because selecting a history
 * entry searches the loaded rows. LoadProjectionFile and LoadProjectionText both end in ParseList,
 * and a selection by index passes through SelectMember to BuildClause, while SelectCoordSys
 * searches by text and sets the clause from the row it found. Settings carry the file, the indices
 * and the history between sessions: ConfirmOk stores the indices, Close the history.
 */
#include "tables/projectionchoice.h"

#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "core/myutils_registry.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/commatext.h"
#include "tables/filegrid.h"
#include "tables/textcase.h"

#include <QStandardPaths>

#include <algorithm>
#include <utility>

const char *const DefaultCoordSys =
    "CoordSys Earth Projection 8, 74, \"m\", -111, 0, 0.9996, 500000, 0 Bounds (-7745844.29605, "
    "-9997964.94315) (8745844.29605, 9997964.94315)";
const char *const ShippedProjectionListName = "Korvel DB projection list (built in)";

namespace {

const char *const SettingsKey = "ProjectionChooser";
const char *const ListFileName = "MAPINFOW.PRJ";
constexpr int StoredHistory = 5;

bool IsCategoryCell(const std::string &cell)
{
    return cell.find("---") != std::string::npos;
}

// Blanks around the dashes stay: "--- A ---" becomes " A ". SelectCoordSys passes its heading
// through here too, so both sides of its comparison are stripped alike.
std::string CategoryName(std::string cell)
{
    for (size_t at; (at = cell.find("---")) != std::string::npos;)
        cell.erase(at, 3);
    return cell;
}

std::string HistoryValueName(int i)
{
    return "History." + std::to_string(i);
}

// A missing or non-numeric setting reads as 0, the first entry.
int StoredIndex(const char *name)
{
    return StrToIntDefault(RegReadString(name, SettingsKey), 0);
}

std::string UserDataFolder()
{
    return FromUi(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) + "/TRV";
}

// A file of that name in the folder, its letter case ignored; empty when there is none.
std::string FileInFolder(const std::string &folder, const std::string &name)
{
    // Without this an empty folder would turn the path into "/" plus the name, a lookup in the
    // root.
    if (folder.empty())
        return {};
    const auto path = ResolvePathCase(folder + "/" + name);
    return path && AnsiFileExists(*path) ? *path : std::string();
}

} // namespace

std::string MapInfoUnitsName(const std::string &code)
{
    static const std::pair<int, const char *> names[] = {
        {0, "mi"}, {1, "km"},        {2, "in"},  {3, "ft"},  {4, "yd"},  {5, "mm"},  {6, "cm"},
        {7, "m"},  {8, "survey ft"}, {9, "nmi"}, {30, "li"}, {31, "ch"}, {32, "rd"},
    };
    int value = 0;
    if (TryParseInt(code, value))
        for (const auto &[number, name] : names)
            if (number == value)
                return name;
    return "m";
}

// Cell 0, the name, is left out and cells past the tenth are dropped. The cells {name, 8, 104, 7,
// -111} give "8,104, "m",-111" after the prefix; a row that ends at the datum gets no units at
// all.
std::string CoordSysFromCells(const std::vector<std::string> &cells)
{
    std::string clause = "  CoordSys Earth Projection ";
    const size_t n = std::min<size_t>(cells.size(), 10);
    for (size_t i = 1; i < n; ++i) {
        if (i == 3) {
            clause += ", \"" + MapInfoUnitsName(cells[3]) + "\"";
            continue;
        }
        if (i > 1)
            clause += ",";
        clause += cells[i];
    }
    return clause;
}

ProjectionChoice::ProjectionChoice(Interaction &interaction) : ProjectionChoice(interaction, Sources{}) {}

ProjectionChoice::ProjectionChoice(Interaction &interaction, Sources sources)
    : interaction_(interaction), sources_(std::move(sources))
{
    // Has to be settled before LoadProjectionFile, which searches this folder.
    if (sources_.DataFolder.empty())
        sources_.DataFolder = UserDataFolder();
    LoadProjectionFile();
    LoadHistory();
}

bool ProjectionChoice::LoadProjectionFile()
{
    std::string file = RegReadString("ProjectionFile", SettingsKey);
    // A stored path whose file has gone is treated like no setting, so the search moves on to the
    // data folder.
    if (file.empty() || !AnsiFileExists(file))
        file = FileInFolder(sources_.DataFolder, ListFileName);
    if (file.empty() && sources_.Shipped) {
        LoadProjectionText(ShippedProjectionList(), ShippedProjectionListName);
    } else {
        if (file.empty())
            file = ChooseProjectionFile();
        // Emptied even when the user cancels, which leaves no list and makes the result false.
        categories_.clear();
        lines_.clear();
        rows_.clear();
        if (!file.empty() && AnsiFileExists(file)) {
            RegWriteString("ProjectionFile", file, SettingsKey);
            FileGrid table(file);
            lines_.reserve(table.Lines.Count());
            for (size_t i = 0; i < table.Lines.Count(); ++i)
                lines_.push_back(table.Lines.Get(i));
            listFile_ = file;
            ParseList();
        }
    }
    // A stored -1, meaning nothing was selected, is raised to the first category; an index past
    // the end of a shorter list selects nothing.
    SelectCategory(std::max(StoredIndex("CatIndex"), 0));
    // Must follow SelectCategory, which resets the member to the first one.
    SelectMember(StoredIndex("CatMemberIndex"));
    return HasList();
}

std::string ProjectionChoice::ChooseProjectionFile()
{
    FileDialogOptions options;
    options.caption = "Select MapInfo Projection File";
    options.fileName = ListFileName;
    options.filter = "MapInfo projection list (*.prj *.PRJ);;All files (*)";
    options.defaultExtension = "PRJ";
    return interaction_.OpenFile(options).value_or(std::string());
}

bool ProjectionChoice::UseProjectionFile(const std::string &fileName)
{
    // The name travels through the setting: LoadProjectionFile reads it back, and falls to its
    // usual search when the name is empty or the file does not exist.
    RegWriteString("ProjectionFile", fileName, SettingsKey);
    return LoadProjectionFile();
}

// Leaves the settings alone: the file name is not stored and the stored indices are not applied,
// so the first category ends up selected.
void ProjectionChoice::LoadProjectionText(const std::string &text, const std::string &name)
{
    categories_.clear();
    lines_.clear();
    LineList lines;
    lines.AssignText(text);
    for (size_t i = 0; i < lines.Count(); ++i)
        lines_.push_back(lines.Get(i));
    listFile_ = name;
    ParseList();
}

// Keeps rows_ parallel to lines_, one row per line, blank ones included; SelectCoordSys relies on
// this when it uses a line number as a row number.
void ProjectionChoice::ParseList()
{
    rows_.clear();
    rows_.reserve(lines_.size());
    for (const std::string &line : lines_)
        rows_.push_back(SplitCells(line, CommaText));
    const auto firstCell = [this](size_t row) { return rows_[row].empty() ? std::string() : rows_[row][0]; };
    // The inner loop moves the same counter and stops on the blank row, which the outer increment
    // then skips. With rows "---A", "P", "", "---B", category A gets row 1 and the scan resumes at
    // row 3.
    for (size_t row = 0; row < rows_.size(); ++row) {
        if (!IsCategoryCell(firstCell(row)))
            continue;
        Category category{CategoryName(firstCell(row)), {}};
        // Members run to the first row with an empty first cell; category rows before it are members too.
        for (++row; row < rows_.size() && !firstCell(row).empty(); ++row)
            category.Members.push_back(row);
        categories_.push_back(std::move(category));
    }
    category_ = member_ = -1;
    if (!categories_.empty())
        SelectCategory(0);
}

// The clause is rebuilt only through SelectMember, so callers that may pass an index without a
// category follow up with that call.
void ProjectionChoice::SelectCategory(int index)
{
    category_ = index >= 0 && static_cast<size_t>(index) < categories_.size() ? index : -1;
    member_ = -1;
    if (category_ >= 0 && !categories_[static_cast<size_t>(category_)].Members.empty())
        SelectMember(0);
}

void ProjectionChoice::SelectMember(int index)
{
    member_ = -1;
    if (category_ >= 0 && index >= 0 &&
        static_cast<size_t>(index) < categories_[static_cast<size_t>(category_)].Members.size())
        member_ = index;
    BuildClause();
}

void ProjectionChoice::BuildClause()
{
    // Without a member the default clause stands, while ProjectionName keeps its last value.
    CoordSys = DefaultCoordSys;
    if (member_ < 0)
        return;
    const auto &cells =
        rows_[categories_[static_cast<size_t>(category_)].Members[static_cast<size_t>(member_)]];
    ProjectionName = cells.empty() ? std::string() : cells[0];
    CoordSys = CoordSysFromCells(cells);
}

// Names come in the order of Members, with an empty text for a row without cells, so a position
// here is also a valid index for SelectMember.
std::vector<std::string> ProjectionChoice::MemberNames() const
{
    std::vector<std::string> names;
    if (category_ < 0)
        return names;
    for (size_t row : categories_[static_cast<size_t>(category_)].Members)
        names.push_back(rows_[row].empty() ? std::string() : rows_[row][0]);
    return names;
}

std::string ProjectionChoice::SelectCoordSys(const std::string &text)
{
    if (!HasList())
        return CoordSys;
    const std::string lowered = LowerCase(text);
    size_t found = lines_.size();
    for (size_t i = 0; i < lines_.size(); ++i)
        if (ContainsLowered(lines_[i], lowered)) {
            found = i;
            break;
        }
    // Only the first matching line is considered. If it is a heading, the result is empty even
    // when a later member line matches too.
    if (found == lines_.size() || rows_[found].empty() || IsCategoryCell(rows_[found][0]))
        return {};
    const std::string &memberName = rows_[found][0];
    std::string category;
    // Counts down from the row above the match to row 0 without the unsigned index wrapping, and
    // stops at the nearest heading.
    for (size_t row = found; row-- > 0;)
        if (!rows_[row].empty() && IsCategoryCell(rows_[row][0])) {
            category = CategoryName(rows_[row][0]);
            break;
        }
    int catIndex = -1;
    for (size_t i = 0; i < categories_.size(); ++i)
        if (SameText(categories_[i].Name, category)) {
            catIndex = static_cast<int>(i);
            break;
        }
    SelectCategory(catIndex);
    const std::vector<std::string> members = MemberNames();
    int memberIndex = -1;
    for (size_t i = 0; i < members.size(); ++i)
        if (SameText(members[i], memberName)) {
            memberIndex = static_cast<int>(i);
            break;
        }
    SelectMember(memberIndex);
    // Set from the matched row itself, since SelectMember picks the first member of that name, or
    // leaves the default clause when the row lies after a blank one and belongs to no category.
    ProjectionName = memberName;
    CoordSys = CoordSysFromCells(rows_[found]);
    return CoordSys;
}

// With [A, B], adding "b" gives [b, A] and adding C gives [A, B, C]. The name must not refer to an
// entry of history_, because the erase shifts the entries before the name is inserted.
void ProjectionChoice::AddHistory(const std::string &name)
{
    const auto same = std::find_if(history_.begin(), history_.end(),
                                   [&name](const std::string &entry) { return SameText(entry, name); });
    if (same == history_.end()) {
        history_.push_back(name);
        return;
    }
    history_.erase(same);
    history_.insert(history_.begin(), name);
}

void ProjectionChoice::LoadHistory()
{
    history_.clear();
    for (int i = 0; i < StoredHistory; ++i) {
        const std::string name = RegReadMultiString(HistoryValueName(i), SettingsKey);
        // Skips unused slots; a name stored twice collapses into one entry, moved to the top.
        if (!name.empty())
            AddHistory(name);
    }
    if (!history_.empty())
        SelectHistory(0);
}

// Changes the list in memory only; Close makes the removal permanent.
void ProjectionChoice::RemoveHistory(int index)
{
    if (index >= 0 && static_cast<size_t>(index) < history_.size())
        history_.erase(history_.begin() + index);
}

void ProjectionChoice::SelectHistory(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= history_.size())
        return;
    const std::string clause = SelectCoordSys(std::string(commatext::TrimBlanks(history_[size_t(index)])));
    // A name the current list does not hold leaves the previous clause in place.
    if (!clause.empty())
        CoordSys = clause;
}

void ProjectionChoice::ConfirmOk()
{
    RegWriteString("CatIndex", std::to_string(category_), SettingsKey);
    RegWriteString("CatMemberIndex", std::to_string(member_), SettingsKey);
    // Close adds the name again, which lifts it to the top: after OK with a new C, [A, B] becomes
    // [A, B, C] here and [C, A, B] there.
    if (!ProjectionName.empty())
        AddHistory(ProjectionName);
}

void ProjectionChoice::Close()
{
    if (!ProjectionName.empty())
        AddHistory(ProjectionName);
    // Slots beyond the history are written as empty texts, otherwise removed entries would return
    // at the next load.
    for (int i = 0; i < StoredHistory; ++i)
        RegWriteMultiString(HistoryValueName(i),
                            static_cast<size_t>(i) < history_.size() ? history_[size_t(i)] : std::string(),
                            SettingsKey);
}

// The temporary chooser is never closed, so the lookup leaves the stored history unchanged.
std::string CoordSysForProjection(const std::string &name)
{
    QuietInteraction quiet;
    ProjectionChoice choice(quiet);
    return choice.SelectCoordSys(name);
}
