#pragma once
// Choosing a MapInfo coordinate system from a projection list: the list file read into categories and
// their members, the CoordSys clause of a member, a text search, and the five most recently used
// projections kept in the "ProjectionChooser" settings. The dialog shows this state; MakeTab and the
// exports use it without a window.
//
// A projection list has the syntax of MapInfo's MAPINFOW.PRJ: a row whose first cell holds "---"
// starts a category, the rows after it up to one with an empty first cell are its members. A member
// row holds the name, the projection type, the datum, the units code and up to six parameters.

#include <cstdint>
#include <string>
#include <vector>

class Interaction;

// The clause that stands until a projection is chosen: UTM zone 12 north on WGS 84.
extern const char *const DefaultCoordSys;

// The program's own list in the projection-list syntax, written from public parameters: latitude and
// longitude on WGS 84, GDA94 and GDA2020, MGA zones 49 to 56 on GDA94 and GDA2020, and the UTM zones
// on WGS 84, north and south.
std::string ShippedProjectionList();
// What the dialog shows as the list file in use when it is the program's own.
extern const char *const ShippedProjectionListName;

// The CoordSys clause of a member row's cells (name, type, datum, units, parameters): two leading
// blanks, the type and datum, the units name of the units code in double quotes, the parameters.
std::string CoordSysFromCells(const std::vector<std::string> &cells);
// MapInfo's name of a units code ("m", "ft", "km", ...); "m" for a code it does not know.
std::string MapInfoUnitsName(const std::string &code);

class ProjectionChoice {
public:
    struct Category {
        std::string Name;
        std::vector<size_t> Members; // rows of the list
    };

    // Where the list file is looked for after the "ProjectionFile" setting: the user's data folder,
    // then the program's own list (when shipped is set), then the user is asked.
    struct Sources {
        std::string DataFolder; // empty: the program's data folder of this user
        bool Shipped = true;
    };

    // Reads the list and the history at once (the same order as the dialog does).
    explicit ProjectionChoice(Interaction &interaction);
    ProjectionChoice(Interaction &interaction, Sources sources);

    // Reads the list file found as Sources says; true when a list was read. The categories are
    // emptied first, so the stored indices always refer to this one list.
    bool LoadProjectionFile();
    // Asks the user for a list file; empty when cancelled.
    std::string ChooseProjectionFile();
    // Reads this list file (empty: look for one) and stores it as the setting, as choosing a file does.
    bool UseProjectionFile(const std::string &fileName);
    // Reads the list from its text; name is what the dialog shows as its file.
    void LoadProjectionText(const std::string &text, const std::string &name);

    // Selection by index; -1 or an index past the end selects nothing.
    void SelectCategory(int index);
    void SelectMember(int index);
    // The clause of the first list line that contains the text, case ignored; the line's category and
    // member become the selection. With no list, CoordSys as it is; with no such member line, the empty
    // text, and the selection and CoordSys stay as they were.
    std::string SelectCoordSys(const std::string &text);

    // A name equal to an entry but for case takes that entry's place at the top; a new one is appended.
    void AddHistory(const std::string &name);
    // The stored history in order; the first entry becomes the selection.
    void LoadHistory();
    // Removes entry i (Shift+Del); nothing for an index out of range.
    void RemoveHistory(int index);
    // Selecting a history entry: the clause of its name.
    void SelectHistory(int index);
    // OK: the category and member indices are stored and the name enters the history.
    void ConfirmOk();
    // Every close, OK or not: the name enters the history and the first five entries are stored.
    void Close();

    const std::vector<Category> &Categories() const { return categories_; }
    // Names of the selected category's members.
    std::vector<std::string> MemberNames() const;
    int CategoryIndex() const { return category_; }
    int MemberIndex() const { return member_; }
    const std::vector<std::string> &History() const { return history_; }
    const std::string &ListFile() const { return listFile_; }
    bool HasList() const { return !rows_.empty(); }

    std::string CoordSys = DefaultCoordSys;
    std::string ProjectionName;

private:
    void ParseList();
    void BuildClause();

    Interaction &interaction_;
    Sources sources_;
    std::string listFile_;
    std::vector<std::string> lines_;
    std::vector<std::vector<std::string>> rows_;
    std::vector<Category> categories_;
    int category_ = -1;
    int member_ = -1;
    std::vector<std::string> history_;
};

// The clause of a projection given by name (or part of a name), looked up in the list the chooser
// would use; DefaultCoordSys when there is no list, the empty text when the list does not hold the
// name. Asks nothing.
std::string CoordSysForProjection(const std::string &name);
