// One annotation and the annotations of one line with their file.
#include "model/annotline.h"

#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "core/replacingfiledevice.h"
#include "model/modelsection.h"
#include "model/rownumbers.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/commatext.h"
#include "tables/polygon.h"

#include <QFile>

#include <algorithm>
#include <cstdio>

// The order fixes the cell numbers LoadText reads by: Line is cell 0, Stn cell 1, TYPE cell 5,
// Comment cell 16. Moving or adding a column here means changing AnnotRowText and LoadText with
// it.
const char *const AnnotationCSVHeader =
    "Line, Stn, RL, East, North, TYPE, Dip, Azimuth, Index, Width, DipExtent, "
    "StrikeLength, Trans, LineWidth, BGColour, FGColour, Comment";

namespace {

// The comment as a CSV cell: always in double quotes, its own quotes doubled, so a comment with
// quotes or commas reads back whole.
std::string QuotedComment(const std::string &text)
{
    std::string out = "\"";
    for (char c : text) {
        // The extra quote goes in before the character itself: 5" pipe becomes "5"" pipe".
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

// A line name that would split into cells (blanks, commas, quotes) is quoted; others stand as they are.
std::string AnnotLineCell(const std::string &text)
{
    if (text.find_first_of(" ,\"\t") == std::string::npos)
        return text;
    return QuotedComment(text);
}

// One row of an annotation file: the per-line file pads the line and station columns and the index
// to two digits; the combined file does not.
std::string AnnotRowText(const std::string &line, int32_t station, const annot &a, bool padded)
{
    std::string lineCell = AnnotLineCell(line);
    // The padding comes after the quoting, so quotes count towards the five characters: L1 gets
    // three leading blanks. LoadText does not use this cell, so the blanks cannot change a line's
    // name.
    if (padded && lineCell.size() < 5)
        lineCell.insert(0, 5 - lineCell.size(), ' ');
    // Only numbers and the type letter go through the fixed buffer. The line name and the comment,
    // which have no length limit, are joined on as strings so that they are not cut.
    char buf[320];
    // Both formats take the same arguments in the same order, so a change to one needs the same
    // change in the other. East and North are written as whole numbers; a fraction does not
    // survive saving and loading.
    std::snprintf(buf, sizeof buf,
                  padded ? ",%5d,%4d,%6d,%7d,%c,%03d,%03d,%02d,%5d,%5d,%5d,%1d,%1d,%d,%d,"
                         : ",%d,%4d,%6d,%7d,%c,%03d,%03d,%0d,%5d,%5d,%5d,%1d,%1d,%d,%d,",
                  station, a.RL, TruncSaturated<int32_t>(a.East), TruncSaturated<int32_t>(a.North),
                  a.TypeLetter(), a.Dip, a.Azimuth, a.Index, a.Width, a.DipExtent, a.StrikeLength, a.Trans,
                  a.LineWidth, a.BGColour, a.FGColour);
    return lineCell + buf + QuotedComment(a.Comment);
}

// Fifteen significant digits without trailing zeros, so 512345.25 keeps its fraction here, unlike
// in the CSV rows.
std::string AnnotNumberText(double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return buf;
}

// A cell as a whole number, or the default when it is none.
int AnnotCellInt(const std::vector<std::string> &cells, size_t i, int fallback)
{
    int value = 0;
    // A missing cell and an unreadable one are treated alike, which lets rows shorter than the
    // header load with defaults.
    return i < cells.size() && TryParseInt(cells[i], value) ? value : fallback;
}

// A 16-bit field from a cell: numbers past the field's range stop at its ends.
int16_t AnnotCell16(const std::vector<std::string> &cells, size_t i, int fallback)
{
    // The clamp must come before the cast: 40000 becomes 32767, where the cast alone would wrap it
    // to -25536.
    return static_cast<int16_t>(std::clamp(AnnotCellInt(cells, i, fallback), -32768, 32767));
}

// An extent keeps -99999 as its null, the value a file written from a null extent may hold either way.
int16_t AnnotExtentCell(const std::vector<std::string> &cells, size_t i)
{
    // Both null forms are tested before the clamp, which would turn -99999 into -32768. A missing
    // or unreadable extent becomes 100, not null.
    const int value = AnnotCellInt(cells, i, 100);
    if (value == -99999 || value == AnnotNullExtent)
        return AnnotNullExtent;
    return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

// The inverse of TypeLetter, looking at the first character only and in either case. The ellipse
// is C, not E; P, an empty or missing cell and unknown letters all give 0, the point.
uint8_t AnnotTypeOfCell(const std::vector<std::string> &cells)
{
    const char c = cells.size() > 5 && !cells[5].empty() ? cells[5][0] : ' ';
    switch (c) {
    case 'F':
    case 'f': return 1;
    case 'C':
    case 'c': return 2;
    case 'R':
    case 'r': return 3;
    default: return 0;
    }
}

} // namespace

// ---- annot ----

annot::annot(std::string line, int32_t stn, int32_t rl, double east, double north, bool selected,
             uint8_t type, int16_t dip, int16_t azimuth, int16_t index, int16_t width, int16_t dipExtent,
             int16_t strikeLength, int16_t trans, int16_t lineWidth, int32_t bgColour, int32_t fgColour,
             std::string comment)
    : Line(std::move(line)), Stn(stn), RL(rl), East(east), North(north), Selected(selected),
      TYPE(static_cast<uint8_t>(type & 3)), Dip(dip), Azimuth(azimuth), Index(index), Width(width),
      DipExtent(dipExtent), StrikeLength(strikeLength), Trans(trans), LineWidth(lineWidth),
      BGColour(bgColour), FGColour(fgColour), Comment(std::move(comment))
{
}

// Copies an edit into this annotation. Line, RL, Stn, East and North each have a value meaning
// "leave as it is" (NOLINE, -99999 or NullValue), so one edit can serve several annotations that
// keep their own positions. Selected is not touched.
void annot::UpdateFrom(const annot &edit, bool full)
{
    if (edit.Line != "NOLINE")
        Line = edit.Line;
    if (edit.RL != -99999)
        RL = edit.RL;
    if (edit.Stn != -99999)
        Stn = edit.Stn;
    if (edit.East != NullValue)
        East = edit.East;
    if (edit.North != NullValue)
        North = edit.North;
    // These two have no "leave as it is" value and are taken even when full is false, so the
    // caller has to fill them in with what is wanted.
    Index = edit.Index;
    Deleted = edit.Deleted;
    if (!full)
        return;
    // The remaining fields are copied without a test, so an edit passed with full set must hold a
    // real value in each of them.
    TYPE = edit.TYPE;
    Dip = edit.Dip;
    Azimuth = edit.Azimuth;
    Width = edit.Width;
    DipExtent = edit.DipExtent;
    StrikeLength = edit.StrikeLength;
    Trans = edit.Trans;
    LineWidth = edit.LineWidth;
    BGColour = edit.BGColour;
    FGColour = edit.FGColour;
    Comment = edit.Comment;
}

char annot::TypeLetter() const
{
    // The mask keeps the index within the four letters whatever TYPE holds. The order has to match
    // the codes in AnnotTypeOfCell.
    return "PFCR"[TYPE & 3];
}

const char *annot::TypeName() const
{
    static const char *const names[] = {"Point", "Fault", "Ellipse", "Rectangle"};
    return names[TYPE & 3];
}

std::string annot::GroupKey() const
{
    // No separator stands between the type's code and the index; annotations of the same type and
    // index share a key.
    return AnnotGroupCodes[TYPE & 3] + std::to_string(Index);
}

std::string annot::ToCSVLine() const
{
    // A deleted annotation gives an empty string, so callers joining rows should test for it
    // before adding a line break.
    if (Deleted)
        return {};
    return AnnotRowText(Line, Stn, *this, false);
}

std::string annot::ToMIDLine() const
{
    // Text values are quoted with their own quotes doubled, as MID files quote them.
    const std::vector<std::string> v = FieldValues();
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i > 0)
            out += ',';
        // Columns 0, 1 and 6 are the comment, the line name and the type name, the only texts
        // among the fields. The numbers are tied to the order in FieldValues.
        out += i == 0 || i == 1 || i == 6 ? QuotedComment(v[i]) : v[i];
    }
    return out;
}

// The table holds the comment as typed: a TAB field is no quoted text.
std::vector<std::string> annot::FieldValues() const
{
    // The comment comes first here but last in the CSV. ToMIDLine and ToPolygon both rely on this
    // order.
    return {Comment,
            Line,
            std::to_string(Stn),
            std::to_string(RL),
            AnnotNumberText(East),
            AnnotNumberText(North),
            TypeName(),
            std::to_string(Dip),
            std::to_string(Azimuth),
            std::to_string(Index),
            std::to_string(Width),
            std::to_string(DipExtent),
            std::to_string(StrikeLength),
            std::to_string(Trans),
            std::to_string(LineWidth),
            std::to_string(BGColour),
            std::to_string(FGColour)};
}

std::string annot::MIFPoint() const
{
    char buf[96];
    // The widths are minimums, so longer coordinates are not cut; the values are rounded to whole
    // units.
    std::snprintf(buf, sizeof buf, "%6.0f %7.0f", East, North);
    return buf;
}

std::string annot::MIFBounds() const
{
    // The position is the centre and the size is spread half to each side: East 1000, North 2000,
    // Width 100 and StrikeLength 40 give the corners 950 1980 and 1050 2020.
    const double e = East, n = North;
    char buf[160];
    std::snprintf(buf, sizeof buf, "%6.0f %7.0f %6.0f %7.0f", e - Width / 2, n - StrikeLength / 2,
                  e + Width / 2, n + StrikeLength / 2);
    return buf;
}

// MapInfo styles take colours as 0xRRGGBB; the annotation holds the drawing colour (0x00BBGGRR).
std::string annot::MIFPen() const
{
    char buf[96];
    // The mask drops the top byte before the swap: a drawing colour of 0x0000FF, red, is written
    // as 0xFF0000, which is 16711680.
    std::snprintf(buf, sizeof buf, "    Pen (%d,2,%u) ", LineWidth, SwapRedBlue(FGColour & 0xFFFFFF));
    return buf;
}

std::string annot::MIFBrush() const
{
    char buf[96];
    // The foreground colour goes before the background colour; a non-zero Trans only changes the
    // pattern number, and both colours are still written.
    std::snprintf(buf, sizeof buf, "    Brush (%d,%u,%u)", Trans != 0 ? 1 : 2,
                  SwapRedBlue(FGColour & 0xFFFFFF), SwapRedBlue(BGColour & 0xFFFFFF));
    return buf;
}

std::string annot::MIFObject() const
{
    // Types 0 and 1 both come out as point symbols, without their extents and with the foreground
    // colour alone. The ellipse and the rectangle carry their pen and brush on the lines after the
    // shape.
    switch (TYPE & 3) {
    case 2: return "Ellipse " + MIFBounds() + '\n' + MIFPen() + '\n' + MIFBrush();
    case 3: return "Rect " + MIFBounds() + '\n' + MIFPen() + '\n' + MIFBrush();
    default:
        return "Point " + MIFPoint() + "\n    Symbol (41," +
               std::to_string(SwapRedBlue(FGColour & 0xFFFFFF)) + ",8,\"MapInfo Cartographic\",0,0) ";
    }
}

std::unique_ptr<POLYGON> annot::ToPolygon() const
{
    auto p = std::make_unique<POLYGON>();
    p->texts = FieldValues();
    // The shape has a single point, the annotation's position; its size travels in the style
    // fields instead of as corners.
    p->AddPoint(East, North);
    // Points and faults share class 5, so the type name in the texts is what still tells them
    // apart.
    p->style.FeatureClass = TYPE == 2 ? PolygonStyle::Ellipse : TYPE == 3 ? PolygonStyle::Rectangle : 5;
    p->style.XSize = Width;
    p->style.Third = DipExtent;
    p->style.YSize = StrikeLength;
    p->style.Fifth = Trans;
    p->style.Sixth = LineWidth;
    p->style.Seventh = BGColour;
    p->style.OutlineColour = FGColour;
    // The pen takes the low 24 bits, while OutlineColour above keeps the whole value.
    p->penColour = FGColour & 0xFFFFFF;
    p->penWidth = LineWidth;
    return p;
}

// ---- AnnotLine ----

void AnnotLine::Add(const std::string &, int32_t station, int32_t rl, double east, double north,
                    bool selected, uint8_t type, int16_t dip, int16_t azimuth, int16_t index, int16_t width,
                    int16_t dipExtent, int16_t strikeLength, int16_t trans, int16_t lineWidth,
                    int32_t bgColour, int32_t fgColour, const std::string &comment)
{
    // The map holds one annotation per station, so an earlier one there is destroyed, deleted or
    // not, and pointers to it become invalid. The unnamed first argument is ignored: the
    // annotation gets this object's LineName.
    annotations[station] = std::make_unique<annot>(LineName, station, rl, east, north, selected, type, dip,
                                                   azimuth, index, width, dipExtent, strikeLength, trans,
                                                   lineWidth, bgColour, fgColour, comment);
    Modified = true;
}

void AnnotLine::AddCopy(const annot &a)
{
    // The copy is complete before the old entry at that station is released, so the argument may
    // itself be that entry.
    annotations[a.Stn] = std::make_unique<annot>(a);
    Modified = true;
}

void AnnotLine::DeleteAll()
{
    // Entries are marked, not erased. The map stays non-empty, so SaveCSV still writes a file with
    // just the header, and that is how deleting everything reaches the disk.
    for (auto &[station, a] : annotations)
        a->Deleted = true;
    Modified = true;
}

bool AnnotLine::SelectAt(int32_t station, int32_t rl)
{
    // Selects what lies near a clicked position, dropping the earlier selection even when nothing
    // is hit. Several annotations can be selected at once; the result tells whether there was at
    // least one.
    bool any = false;
    for (auto &[key, a] : annotations) {
        a->Selected = false;
        // The differences are taken in 64 bits, since two 32-bit values far apart could overflow.
        // Both tests are strict: a distance equal to the tolerance is a miss.
        if (!a->Deleted && std::abs(int64_t{key} - station) < StationTolerance &&
            std::abs(int64_t{a->RL} - rl) < RLTolerance) {
            a->Selected = true;
            any = true;
        }
    }
    return any;
}

void AnnotLine::SelectInRect(int32_t fromStation, int32_t toStation, int32_t topRL, int32_t bottomRL)
{
    // The rectangle is widened by the tolerances on each side, and the selection is replaced, not
    // added to. It expects fromStation not above toStation and bottomRL not above topRL. With
    // stations 100 to 200, one at 200 + StationTolerance is just outside.
    for (auto &[key, a] : annotations) {
        const int64_t k = key, rl = a->RL;
        a->Selected = !a->Deleted && k + StationTolerance > fromStation && k - StationTolerance < toStation &&
                      rl + RLTolerance > bottomRL && rl - RLTolerance < topRL;
    }
}

int AnnotLine::Count(bool selectedOnly) const
{
    int n = 0;
    for (const auto &[key, a] : annotations)
        n += !a->Deleted && (!selectedOnly || a->Selected);
    return n;
}

int AnnotLine::DeleteSelected()
{
    int n = 0;
    for (auto &[key, a] : annotations)
        if (a->Selected && !a->Deleted) {
            // The entry stays in the map with its mark, so it is left out of FileText and Count
            // but its station can be filled again by Add.
            a->Deleted = true;
            ++n;
        }
    Modified = true;
    return n;
}

// The returned annotation still belongs to this object; the pointer ends when its station is
// filled again or the annotations are taken. Null means nothing is selected.
annot *AnnotLine::FirstSelected()
{
    for (auto &[key, a] : annotations)
        if (a->Selected)
            return a.get();
    return nullptr;
}

void AnnotLine::SelectAll(bool on)
{
    for (auto &[key, a] : annotations)
        if (!a->Deleted)
            a->Selected = on;
}

void AnnotLine::UpdateSelected(const annot &edit, bool full)
{
    // The same edit goes to every selected annotation, so fields to be kept must hold their "leave
    // as it is" value. Index and Deleted are applied to them all.
    for (auto &[key, a] : annotations)
        if (a->Selected && !a->Deleted) {
            a->UpdateFrom(edit, full);
            Modified = true;
        }
}

// Reads a file and decides whether it may later be saved over. There are four outcomes: a file
// that does not exist returns false without a message; one that cannot be opened is reported; one
// read with problems is reported but its rows are kept; a clean one is simply loaded. The two
// reported cases put the name in UnreadFile, which SaveCSV refuses to write to.
bool AnnotLine::LoadCSV(const std::string &fileName, ModelSection **section)
{
    std::string problem;
    const bool read = ReadFile(fileName, section ? *section : nullptr, problem);
    if (!read && !problem.empty()) {
        ShowError("Error reading annotation file: " + fileName + "\r\nError: " + problem);
        UnreadFile = fileName;
    } else if (!problem.empty()) {
        ShowError("Error reading annotation file: " + fileName + "\r\n" + problem +
                  "\r\nThe file is left as it is: these annotations are not saved over it.");
        UnreadFile = fileName;
        // Nothing changed by the user yet, so there is nothing to say at the next save.
        Modified = false;
    } else if (read && UnreadFile == fileName) {
        // Only a clean read of the same file lifts the block; loading another one leaves it in
        // place.
        UnreadFile.clear();
    }
    return read;
}

bool AnnotLine::ReadFile(const std::string &fileName, ModelSection *section, std::string &problem)
{
    PositionsCompleted = false;
    QFile file(ToUi(fileName));
    bool read = false;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            problem = FromUi(file.errorString());
        } else {
            // The old annotations are marked only after the file has opened, so a failed open
            // leaves them as they were.
            DeleteAll();
            const QByteArray bytes = file.readAll();
            problem =
                LoadText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), section);
            read = true;
        }
    }
    // DeleteAll and Add have both set Modified, so it is settled last: loading counts as a change
    // only when positions were worked out that the file did not have.
    Modified = PositionsCompleted;
    return read;
}

// Calls back once per line without its line break, taking \r\n, \r and \n each as one break.
// "a\r\n\nb" gives "a", "" and "b"; a break at the very end adds no empty line. The views point
// into the text and must not outlive it.
void ForEachAnnotTextLine(std::string_view text, const std::function<void(std::string_view line)> &each)
{
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end;
        if (pos < text.size() && text[pos] == '\r')
            ++pos;
        if (pos < text.size() && text[pos] == '\n')
            ++pos;
        each(line);
    }
}

std::string AnnotLine::LoadText(std::string_view text, ModelSection *section)
{
    // The rows split by the program's table rules; the table's width is its widest row.
    std::vector<std::vector<std::string>> rows;
    size_t widest = 0;
    ForEachAnnotTextLine(text, [&](std::string_view line) {
        rows.push_back(SplitCells(line, CommaText));
        widest = std::max(widest, rows.back().size());
    });
    // No row reaches the thirteenth column, so nothing is loaded. The second pass separates an
    // empty file from a wrong one and checks whether semicolons would have given enough columns,
    // to name that in the message.
    if (widest <= 12) {
        bool blank = true;
        size_t bySemicolons = 0;
        ForEachAnnotTextLine(text, [&](std::string_view line) {
            blank = blank && line.find_first_not_of(" \t") == std::string_view::npos;
            bySemicolons = std::max(bySemicolons, SplitCells(line, SplitRule{';', false}).size());
        });
        // Text of nothing but blanks is a valid file without annotations, so it is no problem and
        // does not block saving.
        if (blank)
            return {};
        return "No annotation was read: the rows have " + std::to_string(widest) +
               " columns separated by commas" +
               (bySemicolons > 12 ? " (their fields are separated by \";\")" : std::string()) +
               ", and an annotation row needs at least 13.";
    }
    // Rows whose columns would not all be written back, and rows that a later row at the same station
    // replaces (rows without a place on the line all land on one).
    std::vector<size_t> wide, replaced;
    std::map<int32_t, size_t> rowAt;
    // Row 0 is taken as the header whatever it holds.
    for (size_t r = 1; r < rows.size(); ++r) {
        const std::vector<std::string> &cells = rows[r];
        // A blank line is no row.
        if (cells.empty() || (cells.size() == 1 && cells[0].empty()))
            continue;
        int32_t station = AnnotCellInt(cells, 1, -99999);
        int32_t rl = -99999;
        double east = NullValue, north = NullValue;
        if (station != -99999) {
            rl = AnnotCellInt(cells, 2, -99999);
            east = AnnotCellInt(cells, 3, -99999);
            north = AnnotCellInt(cells, 4, -99999);
        } else if (!section) {
            continue;
        } else {
            // Tells ReadFile to leave Modified set, so that the next save writes the positions
            // found here.
            PositionsCompleted = true;
            auto real = [&](size_t i) {
                const double v = i < cells.size() ? StrToCoordinateDefault(cells[i], NullValue) : NullValue;
                // The null is passed through unchanged so the comparisons below still recognise
                // it; other values are cut to whole units, like those of rows that have a station.
                return v == NullValue ? v : TruncSaturated<int32_t>(v);
            };
            east = real(3);
            north = real(4);
            // With both coordinates only the station is looked up; with one, the other coordinate
            // is passed along to be filled too. A row with neither keeps station -99999, gets no
            // RL and is still added.
            if (east != NullValue && north != NullValue)
                section->StationAtEastNorth(east, north, station);
            else if (north != NullValue)
                section->StationAtNorth(north, station, east);
            else if (east != NullValue)
                section->StationAtEast(east, station, north);
            if (station != -99999)
                rl = TruncSaturated<int32_t>(section->SurfaceRLAtStation(station));
        }
        // Row numbers in the messages count from 1 with the header included, so r = 1 is reported
        // as row 2.
        if (cells.size() > 17)
            wide.push_back(r + 1);
        // Follows what Add does to the map: when a station returns, the row held so far is noted
        // as replaced and the new one takes its place. Rows 2, 5 and 9 at one station report 2 and
        // 5, and row 9 stays.
        if (const auto [at, fresh] = rowAt.try_emplace(station, r + 1); !fresh) {
            replaced.push_back(at->second);
            at->second = r + 1;
        }
        const std::string comment = cells.size() > 16 ? std::string(cells[16]) : std::string();
        Add("", station, rl, east, north, false, AnnotTypeOfCell(cells), AnnotCell16(cells, 6, 90),
            AnnotCell16(cells, 7, 0), AnnotCell16(cells, 8, 0), AnnotExtentCell(cells, 9),
            AnnotExtentCell(cells, 10), AnnotExtentCell(cells, 11), AnnotCell16(cells, 12, 1),
            AnnotCell16(cells, 13, 1), AnnotCellInt(cells, 14, 0), AnnotCellInt(cells, 15, 0), comment);
    }
    std::string problem;
    if (!wide.empty())
        problem += "Rows with more than 17 columns (the columns after the comment are not kept): " +
                   RowNumbers(wide) + ".";
    if (!replaced.empty()) {
        // Rows are noted when they are replaced, not in file order: if row 4 replaces row 3 and
        // then row 5 replaces row 2, the list holds 3, 2.
        std::sort(replaced.begin(), replaced.end());
        problem += std::string(problem.empty() ? "" : "\r\n") +
                   "Rows replaced by a later row at the same station (rows without a station or a place "
                   "on the line share one): " +
                   RowNumbers(replaced) + ".";
    }
    return problem;
}

std::string AnnotLine::FileText() const
{
    std::string text;
    // Without entries there is no text at all, while entries that are all deleted still give the
    // header.
    if (annotations.empty())
        return text;
    text = std::string(AnnotationCSVHeader) + "\r\n";
    for (const auto &[station, a] : annotations)
        if (!a->Deleted)
            text += AnnotRowText(LineName, station, *a, true) + "\r\n";
    return text;
}

bool AnnotLine::SaveCSV(const std::string &fileName)
{
    // False here means there was nothing to write, and no message is shown; a caller cannot tell
    // it from a failed save by the result alone.
    if (fileName.empty() || !Modified || annotations.empty())
        return false;
    if (fileName == UnreadFile) {
        ShowError("Error saving annotation file: " + fileName +
                  "\r\nIt did not read cleanly and is left as it is; the annotations edited here are kept "
                  "until it reads.");
        return false;
    }
    const std::string text = FileText();
    // The new file takes the old one's place only at the commit, so a short write or a failed
    // commit leaves the earlier file. Modified is cleared after that, which lets a failed save be
    // tried again.
    ReplacingFileDevice out(fileName);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !out.commit()) {
        ShowError("Error saving annotation file: " + fileName + "\r\nError: " + FromUi(out.errorString()));
        return false;
    }
    Modified = false;
    return true;
}

bool AnnotLine::Save()
{
    return SaveCSV(FileName);
}

std::vector<std::unique_ptr<annot>> AnnotLine::TakeAnnotations()
{
    // Hands the live annotations over to the caller; the deleted ones are destroyed by the clear.
    // The clear is also needed because the moved entries are null, and the other methods use them
    // without a test.
    std::vector<std::unique_ptr<annot>> out;
    for (auto &[station, a] : annotations)
        if (!a->Deleted)
            out.push_back(std::move(a));
    annotations.clear();
    return out;
}
