// The review windows' panel records: one table of keys per record serves the settings list and the
// page of controls alike, so a key is spelt once.

#include "core/myutils_convert.h"
#include "core/namevaluelist.h"
#include "model/globalobject.h"
#include "model/panelcontrols.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

namespace {

// The member's type picks most of the conversion. The kind is only looked at to tell a number
// shown as a radio position from one typed in an edit, and a text chosen among radio items from
// one typed. RadioIndex keeps the item's position, so reordering the items changes what a stored
// number selects; RadioText keeps the item's wording and survives a reorder.
enum class PanelControlKind { Check, Edit, RadioIndex, RadioText };

// One row of a record's table. The rows are filled by position, so the order of these members is
// part of every table below.
template <typename Record> struct PanelField {
    const char *key;
    // The alternative held decides which branch the visitors compile. Their last branch takes
    // whatever is neither bool nor int16_t as text, so a new member type needs its own branch in
    // each of them.
    std::variant<bool Record::*, int16_t Record::*, std::string Record::*> field;
    PanelControlKind control;
    // An emptied FirstChannel edit gives 1, an emptied MinY edit gives 0.
    int16_t notANumber = 0; // what an edit holding no number gives
    // When false, both writing and reading the list pass the field over, so ShowModel travels only
    // between the record and the page.
    bool stored = true;     // kept in the settings list
    // When false, the control still shows the field but a change made there never reaches the
    // record, as with the Visible flag of GridProfile.
    bool readBack = true;   // read back from the controls
};

using PK = PanelControlKind;

// Profile keys in the order they are written.
const PanelField<Profile> ProfileFields[] = {
    {"Visible", &Profile::Visible, PK::Check},
    {"LinkStationRange", &Profile::LinkStationRange, PK::Check},
    {"AutoScale", &Profile::AutoScale, PK::Check},
    {"FirstChannel", &Profile::FirstChannel, PK::Edit, 1},
    {"LastChannel", &Profile::LastChannel, PK::Edit, 1},
    {"LinearLimit", &Profile::LinearLimit, PK::Edit},
    {"MinY", &Profile::MinY, PK::Edit},
    {"MaxY", &Profile::MaxY, PK::Edit},
    {"ProfileStyle", &Profile::ProfileStyle, PK::RadioIndex},
    {"Components", &Profile::Components, PK::RadioText},
    {"Colour", &Profile::Colour, PK::Check},
    {"Titles", &Profile::Titles, PK::Check},
    {"Legend", &Profile::Legend, PK::Check},
    {"Thick", &Profile::Thick, PK::Check},
    {"MultiStationWidth", &Profile::MultiStationWidth, PK::Edit, 0},
    {"HighlightInterval", &Profile::HighlightInterval, PK::Edit, 0},
    {"Tau", &Profile::Tau, PK::Check},
    {"ShowModel", &Profile::ShowModel, PK::Check, 0, false},
};

// The entries of Grids have no rows here: their keys carry a grid number, so the GridProfile
// methods handle them after the table.
const PanelField<GridProfile> GridProfileFields[] = {
    {"Visible", &GridProfile::Visible, PK::Check, 0, true, false},
    {"LinkStationRange", &GridProfile::LinkStationRange, PK::Check},
    {"AutoScale", &GridProfile::AutoScale, PK::Check},
    {"MinY", &GridProfile::MinY, PK::Edit},
    {"MaxY", &GridProfile::MaxY, PK::Edit},
    {"Colour", &GridProfile::Colour, PK::Check},
    {"Titles", &GridProfile::Titles, PK::Check},
    {"Legend", &GridProfile::Legend, PK::Check},
    {"Thick", &GridProfile::Thick, PK::Check},
};

// Group "Profiles", panel 2 and field "MinY" give "Profiles.2.MinY". The panel number is used as
// given.
std::string PanelFieldKey(const char *group, int panel, const char *field)
{
    return std::string(group) + "." + std::to_string(panel) + "." + field;
}

// A 16-bit number, or none for a text that is not one or does not fit.
std::optional<int16_t> PanelShort(std::string_view text)
{
    // The marker lies outside the 16-bit range, so no acceptable number can be mistaken for it.
    constexpr int none = std::numeric_limits<int>::min();
    const int v = StrToIntDefault(text, none);
    // The test is made on the int, before narrowing: "40000" gives none here, where a bare cast
    // would wrap it to a negative number.
    if (v == none || v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        return std::nullopt;
    return static_cast<int16_t>(v);
}

// Taking the table as an array reference lets the compiler deduce both the record and the row
// count, so a new row is picked up without touching a length.
template <typename Record, size_t N>
void WritePanelFields(const PanelField<Record> (&fields)[N], const Record &r, NameValueList &list,
                      const char *group, int panel)
{
    for (const PanelField<Record> &f : fields) {
        if (!f.stored)
            continue;
        const std::string key = PanelFieldKey(group, panel, f.key);
        std::visit(
            [&](auto member) {
                const auto &value = r.*member;
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>)
                    list.SetValue(key, value ? "1" : "0");
                else if constexpr (std::is_same_v<T, int16_t>)
                    list.SetValue(key, std::to_string(value));
                else
                    list.SetValue(key, value);
            },
            f.field);
    }
}

// A flag or number that is not a number keeps the field; so does an empty text. A number out of its
// field's range takes the default and is added to refused.
template <typename Record, size_t N>
std::vector<std::string> ReadPanelFields(const PanelField<Record> (&fields)[N], Record &r,
                                         const NameValueList &list, const char *group, int panel)
{
    // A freshly built record supplies the fallback for each out-of-range number, so the defaults
    // stay with the record's own initialisers.
    const Record defaults{};
    std::vector<std::string> refused;
    for (const PanelField<Record> &f : fields) {
        if (!f.stored)
            continue;
        const std::string key = PanelFieldKey(group, panel, f.key);
        // Left non-const so that a text field can take it by move.
        std::string value = list.Value(key);
        std::visit(
            [&](auto member) {
                auto &field = r.*member;
                using T = std::decay_t<decltype(field)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    if (!value.empty())
                        field = std::move(value);
                } else {
                    constexpr int none = std::numeric_limits<int>::min();
                    const int v = StrToIntDefault(value, none);
                    if constexpr (std::is_same_v<T, bool>) {
                        // Any number but 0 sets the flag, so "2" reads as true as well as the "1"
                        // that is written.
                        if (v != none)
                            field = v != 0;
                    } else {
                        ReadShortSetting(key, value, field, defaults.*member, refused);
                    }
                }
            },
            f.field);
    }
    return refused;
}

template <typename Record, size_t N>
void PanelFieldsToControls(const PanelField<Record> (&fields)[N], const Record &r, PanelControls &page)
{
    for (const PanelField<Record> &f : fields) {
        std::visit(
            [&](auto member) {
                const auto &value = r.*member;
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>) {
                    page.SetChecked(f.key, value);
                } else if constexpr (std::is_same_v<T, int16_t>) {
                    if (f.control == PK::RadioIndex)
                        page.SetItemIndex(f.key, value);
                    else
                        page.SetText(f.key, std::to_string(value));
                } else if (f.control == PK::RadioText) {
                    // The first item whose text equals the field exactly is selected. If none
                    // does, -1 clears the selection, and a later read of the page then puts the
                    // first item's text in the record.
                    int found = -1;
                    for (int i = 0, n = page.ItemCount(f.key); i < n && found < 0; ++i)
                        if (page.ItemText(f.key, i) == value)
                            found = i;
                    page.SetItemIndex(f.key, found);
                } else {
                    page.SetText(f.key, value);
                }
            },
            f.field);
    }
}

// The page is not const because an unselected RadioText group is given a selection while it is
// read.
template <typename Record, size_t N>
void PanelFieldsFromControls(const PanelField<Record> (&fields)[N], Record &r, PanelControls &page)
{
    for (const PanelField<Record> &f : fields) {
        if (!f.readBack)
            continue;
        std::visit(
            [&](auto member) {
                auto &field = r.*member;
                using T = std::decay_t<decltype(field)>;
                if constexpr (std::is_same_v<T, bool>) {
                    // An empty optional means the page has no such control, and the field keeps
                    // its value.
                    if (const auto on = page.Checked(f.key))
                        field = *on;
                } else if constexpr (std::is_same_v<T, int16_t>) {
                    if (f.control == PK::RadioIndex) {
                        // No selection keeps the scale the panel had.
                        if (const auto index = page.ItemIndex(f.key); index && *index >= 0)
                            field = static_cast<int16_t>(*index);
                    } else if (const auto text = page.Text(f.key)) {
                        // Both "abc" and "40000" end as notANumber. The edit itself is not
                        // rewritten, so it shows the typed text until the record is next sent to
                        // the page.
                        field = PanelShort(*text).value_or(f.notANumber);
                    }
                } else if (f.control == PK::RadioText) {
                    const int n = page.ItemCount(f.key);
                    // This leaves only the visitor; the loop goes on with the next field, and this
                    // one keeps its text.
                    if (n <= 0)
                        return;
                    int index = page.ItemIndex(f.key).value_or(-1);
                    // Covers no selection as well as a position past the items. The first item is
                    // also selected on the page, so that page and record agree.
                    if (index < 0 || index >= n) {
                        index = 0;
                        page.SetItemIndex(f.key, 0);
                    }
                    field = page.ItemText(f.key, index);
                } else if (const auto text = page.Text(f.key)) {
                    field = *text;
                }
            },
            f.field);
    }
}

// Controls count grids from 1, settings keys from 0: grid 0 is "Grid1Axis" on the page but
// "Grid.0.axis" in the list.
std::string GridControlKey(size_t grid, const char *what)
{
    return "Grid" + std::to_string(grid + 1) + what;
}

} // namespace

void Profile::WriteSettings(NameValueList &list, int panel) const
{
    WritePanelFields(ProfileFields, *this, list, "Profiles", panel);
}

// The record is not reset first, so fields the list gives no usable value for keep what they held
// before the call.
std::vector<std::string> Profile::ReadSettings(const NameValueList &list, int panel)
{
    return ReadPanelFields(ProfileFields, *this, list, "Profiles", panel);
}

void Profile::ToControls(PanelControls &page) const
{
    PanelFieldsToControls(ProfileFields, *this, page);
}

void Profile::FromControls(PanelControls &page)
{
    PanelFieldsFromControls(ProfileFields, *this, page);
}

// Channels are numbered from 1 in the record and from 0 here: 3 gives 2, while 1, 0 and negative
// numbers give 0.
int Profile::FirstChannelIndex() const
{
    return std::max(FirstChannel - 1, 0);
}

// The limit n is returned as it is when LastChannel reaches past it: with n = 9, a LastChannel of
// 20 gives 9 and one of 5 gives 4.
int Profile::LastChannelIndex(int n) const
{
    return std::min(n, LastChannel - 1);
}

void GridProfile::WriteSettings(NameValueList &list, int panel) const
{
    WritePanelFields(GridProfileFields, *this, list, "GridProfiles", panel);
    for (size_t g = 0; g < Grids.size(); ++g) {
        // For panel 1 and grid 0 the prefix is "GridProfiles.1.Grid.0."; ReadSettings must build
        // the same one.
        const std::string grid = PanelFieldKey("GridProfiles", panel, "Grid.") + std::to_string(g) + ".";
        list.SetValue(grid + "axis", std::to_string(Grids[g].axis));
        list.SetValue(grid + "file", Grids[g].file);
        list.SetValue(grid + "title", Grids[g].title);
    }
}

void GridProfile::ReadSettings(const NameValueList &list, int panel)
{
    // Its fields are flags and texts only: nothing is out of range.
    ReadPanelFields(GridProfileFields, *this, list, "GridProfiles", panel);
    for (size_t g = 0; g < Grids.size(); ++g) {
        const std::string grid = PanelFieldKey("GridProfiles", panel, "Grid.") + std::to_string(g) + ".";
        // Unlike the table's fields, these are overwritten each time: an axis that is no number
        // becomes 0, and an empty file or title replaces the old one.
        Grids[g].axis = StrToIntDefault(list.Value(grid + "axis"), 0);
        Grids[g].file = list.Value(grid + "file");
        Grids[g].title = list.Value(grid + "title");
    }
}

void GridProfile::ToControls(PanelControls &page) const
{
    PanelFieldsToControls(GridProfileFields, *this, page);
    // The title is not sent to the page, so it changes only through the settings list.
    for (size_t g = 0; g < Grids.size(); ++g) {
        page.SetItemIndex(GridControlKey(g, "Axis"), Grids[g].axis);
        page.SetText(GridControlKey(g, "File"), Grids[g].file);
    }
}

void GridProfile::FromControls(PanelControls &page)
{
    PanelFieldsFromControls(GridProfileFields, *this, page);
    for (size_t g = 0; g < Grids.size(); ++g) {
        // No selection (-1) becomes axis 0 here, whereas a RadioIndex field keeps its old value;
        // only a missing control leaves the axis alone.
        if (const auto axis = page.ItemIndex(GridControlKey(g, "Axis")))
            Grids[g].axis = std::max(*axis, 0);
        if (const auto file = page.Text(GridControlKey(g, "File")))
            Grids[g].file = *file;
    }
}
