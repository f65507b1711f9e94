/*
 * Checks the settings of a survey conversion, completes the ones left open and writes the readings
 * as a MapInfo table. The checks also derive the output name, the kind of table, the coordinate
 * clause and the colour range, so they have to run before a table is written. Flight paths are
 * built as polylines in memory, while points are streamed from the file. The input is opened
 * afresh for each pass, and the settings, the log and the statistics are shared through the
 * maker's own fields.
 */
#include "grids/maketab.h"

#include "core/myfile.h"
#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "grids/colourlut.h"
#include "tables/commatext.h"
#include "tables/mapinfotab.h"
#include "tables/projectionchoice.h"
#include "tables/textcase.h"

#include <cstdio>
#include <memory>

namespace {

// Marks a coordinate that could not be read; a reading whose easting or northing is really -99999
// is skipped as well.
constexpr double Null = -99999;

// The first call only measures, the second writes, with its closing zero landing on the string's
// own terminator. A format with a single %s ignores b.
std::string Format(const char *format, const std::string &a, const std::string &b = {})
{
    const int n = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str());
    std::string out(static_cast<size_t>(std::max(n, 0)), '\0');
    std::snprintf(out.data(), out.size() + 1, format, a.c_str(), b.c_str());
    return out;
}

// An index outside the current line, including -1 for a column not chosen, gives an empty text, so
// short lines need no test by the callers.
std::string_view Field(const MyFile &reader, int32_t index)
{
    const DelimitedFields &fields = reader.Fields();
    return index >= 0 && static_cast<size_t>(index) < fields.size() ? fields[static_cast<size_t>(index)]
                                                                    : std::string_view();
}

// The pen colour and width of a feature from the reading it starts with.
struct Styler {
    const MakeTab &maker;
    COLOURS colours;

    // The colour range is copied here, so ColourStatistics must be complete before a Styler is
    // made. The maker is held by reference and must outlive it.
    explicit Styler(MakeTab &m) : maker(m), colours(0, m.InvertColours)
    {
        if (maker.UseColour)
            colours.SetRange(m.ColourStatistics.GetMin(), m.ColourStatistics.GetMax());
    }
    // ColourOfText takes precedence over the colour table, and without UseColour the pen colour
    // stays as the feature had it. The width is cut to a whole number, so 2.7 gives 2; a width out
    // of range or not a number gives 1.
    void Apply(int32_t &penColour, int32_t &penWidth, const MyFile &reader, float lineWidth) const
    {
        if (maker.UseColour && maker.ColourOfText)
            penColour = static_cast<int32_t>(maker.ColourOfText(Field(reader, maker.ColourField)));
        else if (maker.UseColour)
            penColour = static_cast<int32_t>(colours.ColourForValue(
                TextToFloatOrKey(Field(reader, maker.ColourField), -99999, true), false));
        // A width read from the file may be anything, also too large for a whole number.
        penWidth = lineWidth > -1e6f && lineWidth < 1e6f ? static_cast<int32_t>(lineWidth) : 1;
    }
};

} // namespace

MakeTab::MakeTab()
{
    Init();
}

// A run leaves derived values behind: the output name, the coordinate clause, the link choice and
// the added fields. Call this between jobs, or a second input would be written under the first
// one's output name.
void MakeTab::Init()
{
    InputFile.clear();
    OutputFile.clear();
    Log.clear();
    XField = YField = LineField = LinkField = ColourField = WidthField = -1;
    WidthScale = 1.0f;
    HeaderRow = -1;
    FirstDataRow = 1;
    LineWidth = 1.0f;
    InvertColours = false;
    ProjectionName = "MGA Zone 53";
    CoordSys = "\"MGA Zone 53 (GDA 94)\\p28353\", 8, 33, 7, 135, 0, 0.9996, 500000, 10000000";
    UseLink = UseColour = AllFields = false;
    ColourStatistics.Clear();
    ColourOfText = nullptr;
    FlightPath = true;
    ExtraFields.clear();
}

std::string MakeTab::LogText() const
{
    std::string text;
    for (const std::string &line : Log) {
        text += line;
        text += '\n';
    }
    return text;
}

// Validate comes first because it sets FlightPath from LineField, overwriting what the caller put
// there.
bool MakeTab::Run()
{
    if (!Validate())
        return false;
    if (FlightPath)
        return WriteFlightPath();
    return AllFields ? WriteAllFieldPoints() : WritePoints();
}

// All three checks run even after one has failed, so the log names every kind of problem at once.
bool MakeTab::Validate()
{
    int32_t errors = CheckFileNames();
    errors += CheckFields();
    errors += ChooseProjection();
    return errors == 0;
}

int32_t MakeTab::CheckFileNames()
{
    if (InputFile.empty()) {
        AddLog(Format("Invalid input filename: %s", InputFile));
        return 1;
    }
    if (!AnsiFileExists(InputFile)) {
        AddLog(Format("Invalid input filename - DOES NOT EXISTS: %s", InputFile));
        return 1;
    }
    // The suffix goes after the full input name, extension included: survey.csv becomes
    // survey.csv_Points.tab when no line column is chosen.
    FlightPath = LineField != -1;
    if (OutputFile.empty())
        OutputFile = InputFile + (FlightPath ? "_FlightPath.tab" : "_Points.tab");
    AddLog(Format("Input filename: %s\nOutput filename: %s", InputFile, OutputFile));
    return 0;
}

int32_t MakeTab::CheckFields()
{
    if (XField < 0 || YField < 0) {
        AddLog("Invalid X or Y field references");
        return 1;
    }
    // A column the file does not have would silently give an empty table or empty texts.
    MyFile reader(InputFile);
    // A file that cannot be opened, or that has no line after the skipped ones, passes over the
    // column checks without an error here.
    if (AnsiFileExists(InputFile) && OpenRows(reader) && reader.ReadLine(true)) {
        const auto columns = static_cast<int32_t>(reader.Fields().size());
        const std::pair<const char *, int32_t> used[] = {{"X", XField},           {"Y", YField},
                                                         {"line", LineField},     {"link", LinkField},
                                                         {"colour", ColourField}, {"width", WidthField}};
        // With 5 columns the indexes 0 to 4 pass, and so does -1 for a column not chosen.
        // ExtraFields has no such marker, so there a negative index is refused.
        for (const auto &[name, index] : used)
            if (index >= columns) {
                AddLog(Format("Invalid %s field reference: column %s", name, std::to_string(index)) +
                       " of a file whose first data line has " + std::to_string(columns) + " columns");
                return 1;
            }
        for (int32_t index : ExtraFields)
            if (index < 0 || index >= columns) {
                AddLog(Format("Invalid field reference: column %s", std::to_string(index)) +
                       " of a file with " + std::to_string(columns) + " columns");
                return 1;
            }
    }
    // A caller may ask for links without naming a column; in a flight path the link text is then
    // empty.
    UseLink = LinkField != -1 || UseLink;
    if (ColourField != -1) {
        UseColour = true;
        // Reading the whole file for its range is skipped when ColourOfText supplies the colours,
        // or when the statistics already hold exactly two values, as when a minimum and a maximum
        // were added beforehand.
        if (!ColourOfText && ColourStatistics.Count() != 2)
            ColourStats();
    }
    return 0;
}

void MakeTab::ColourStats()
{
    AddLog("Calculating stats for colour lookup for Index: " + std::to_string(ColourField));
    ColourStatistics.Clear();
    MyFile reader(InputFile);
    if (OpenRows(reader))
        while (reader.ReadLine(true))
            ColourStatistics.AddText(Field(reader, ColourField));
    char text[96];
    // snprintf cuts the message at the buffer's size, so very large values shorten the log text
    // but cannot overrun it.
    std::snprintf(text, sizeof text, "\tStats: Min: %.3f\n\tStats: Max: %.3f",
                  static_cast<double>(ColourStatistics.GetMin()),
                  static_cast<double>(ColourStatistics.GetMax()));
    AddLog(text);
}

// Replaces CoordSys with the clause to write. Empty text falls back to ProjectionName, text
// starting with CoordSys is kept, and the rest is either a list line or a name.
int32_t MakeTab::ChooseProjection()
{
    const std::string given(commatext::TrimBlanks(CoordSys));
    if (given.empty()) {
        CoordSys = CoordSysForProjection(ProjectionName);
    } else if (given[0] != '-' && !StartsWithNoCase(given, "CoordSys")) {
        // A projection-list line gives its own clause; any other text is looked up as a name.
        const std::vector<std::string> cells = SplitCells(given, CommaText);
        int type = 0;
        // A list line is known by having three or more cells with a whole number in the second, as
        // the default text has with its 8.
        if (cells.size() >= 3 && TryParseInt(cells[1], type))
            CoordSys = CoordSysFromCells(cells);
        else
            CoordSys = CoordSysForProjection(given);
    }
    CoordSys = std::string(commatext::TrimBlanks(CoordSys));
    AddLog("Coordinate String: " + CoordSys);
    // A leading minus sign counts as a failed choice just as an empty text does, whether it was
    // given or came from the lookup.
    if (CoordSys.empty() || CoordSys[0] == '-') {
        AddLog("Invalid projection string:");
        AddLog(Format("\tSearched for: %s\n\tFound: %s", given.empty() ? ProjectionName : given, CoordSys));
        return 1;
    }
    return 0;
}

// FirstDataRow is the number of lines to skip, so 1 passes over one header line. A file that ends
// sooner still returns true, and the caller's next read finds the end.
bool MakeTab::OpenRows(MyFile &reader) const
{
    if (!reader.OpenRead())
        return false;
    for (int32_t i = 0; i < FirstDataRow; ++i)
        if (!reader.ReadLine(false))
            break;
    return true;
}

// Lines without two usable coordinates are skipped silently. After a true return the reader still
// stands on the accepted line, which is how callers fetch its other fields. x and y are
// overwritten even by rejected lines.
bool MakeTab::NextReading(MyFile &reader, double &x, double &y) const
{
    while (reader.ReadLine(true)) {
        x = StrToDoubleDefault(Field(reader, XField), Null);
        y = StrToDoubleDefault(Field(reader, YField), Null);
        if (x != Null && y != Null)
            return true;
    }
    return false;
}

// HeaderRow counts from 0, so row 0 reads one line. No header row, or a file too short to reach
// it, gives an empty list.
std::vector<std::string> MakeTab::ReadLabels() const
{
    if (HeaderRow < 0)
        return {};
    MyFile reader(InputFile);
    if (!reader.OpenRead())
        return {};
    for (int32_t i = 0; i <= HeaderRow; ++i)
        if (!reader.ReadLine(false))
            return {};
    return SplitCells(reader.LineText(), CommaText);
}

// The order of the fields here must match the order in which the writers add a feature's texts:
// line, link, extra fields, length.
void MakeTab::SetUpTable(MITAB &table, bool flightPath, const std::vector<std::string> &labels) const
{
    table.CoordSys = CoordSys;
    const auto add = [&table](const std::string &name, int32_t type, int32_t width) {
        table.Fields.push_back(FieldType::Named(name, type, width));
    };
    if (flightPath)
        add("Line", 1, 20);
    // Texts of any length take the width of the longest: ten million short links at the format's
    // widest 254 characters would pass the 2 GiB a table can hold.
    if (UseLink || !flightPath)
        add("Link", 1, FitToValues);
    // A column without a label is named by its index, so column 4 becomes Field4.
    for (int32_t k : ExtraFields)
        add(k >= 0 && static_cast<size_t>(k) < labels.size() ? labels[static_cast<size_t>(k)]
                                                             : "Field" + std::to_string(k),
            1, FitToValues);
    if (flightPath)
        add("Length_km", 5, 0);
}

// WriteError can hold a message even when the table was written; it is then logged ahead of the
// closing line and the result stays true.
bool MakeTab::Finished(const MITAB &table, bool written, const std::string &done)
{
    if (!written) {
        AddLog(table.WriteError);
        return false;
    }
    if (!table.WriteError.empty())
        AddLog(table.WriteError);
    AddLog(done);
    return true;
}

bool MakeTab::WriteFlightPath()
{
    MITAB table;
    const std::vector<std::string> labels = ReadLabels();
    SetUpTable(table, true, labels);
    const Styler styler(*this);
    float lineWidth = LineWidth;
    std::string previous = "OLD_LINE";
    // Points into a polygon owned by table.Features. It stays valid as that list grows, because
    // the list moves only the owning pointers.
    POLYGON *current = nullptr;
    // The length is known only once a line has all its points, so its text is added last: a length
    // of 12340 gives 12.34.
    const auto closeLine = [&current] {
        if (current)
            current->texts.push_back(FloatToStrWidth(current->Length() * 0.001, 0, 2));
    };
    MyFile reader(InputFile);
    double x = 0, y = 0;
    if (OpenRows(reader))
        while (NextReading(reader, x, y)) {
            const std::string_view line = Field(reader, LineField);
            // A change of name starts a new polyline, so the names L1, L1, L2, L1 give three. The
            // test on current makes the first reading start one whatever its name is. Texts,
            // colour and width come from the first reading of each run.
            if (!current || line != previous) {
                closeLine();
                table.Features.push_back(std::make_unique<POLYGON>());
                current = table.Features.back().get();
                current->texts.emplace_back(line);
                if (UseLink)
                    current->texts.emplace_back(Field(reader, LinkField));
                for (int32_t k : ExtraFields)
                    current->texts.emplace_back(Field(reader, k));
                // A width that is not a number counts as 1 before scaling; without a width column
                // LineWidth applies to all lines.
                if (WidthField >= 0)
                    lineWidth = StrToFloatDefault(Field(reader, WidthField), 1.0f) * WidthScale;
                styler.Apply(current->penColour, current->penWidth, reader, lineWidth);
                previous.assign(line);
            }
            current->AddPoint(x, y);
        }
    // The last line has no following name to close it. Without any readings this does nothing.
    closeLine();
    return Finished(table, table.WriteMapInfoTab(OutputFile), "\nPath Completed OK");
}

bool MakeTab::WritePoints()
{
    return WritePointTable(false);
}

bool MakeTab::WriteAllFieldPoints()
{
    return WritePointTable(true);
}

bool MakeTab::WritePointTable(bool withFields)
{
    // A point table needs a link text, so the first column serves when no link was asked for.
    if (!UseLink) {
        UseLink = true;
        LinkField = 0;
    }
    std::vector<std::string> labels;
    if (withFields) {
        labels = ReadLabels();
        // The header's labels decide how many columns are added, so without a header row only
        // fields already in ExtraFields are written.
        if (AllFields)
            for (size_t i = 0; i < labels.size(); ++i)
                ExtraFields.push_back(static_cast<int32_t>(i));
    }
    // Plain points carry the link text alone.
    const std::vector<int32_t> extra = withFields ? ExtraFields : std::vector<int32_t>();
    MITAB table;
    SetUpTable(table, false, labels);
    // SetUpTable adds every extra field; for plain points this cuts the list back to the link,
    // matching the single text per point.
    table.Fields.resize(1 + extra.size());
    const Styler styler(*this);
    // The readings are read twice, for the table's bounds and then as points, and never held together.
    int64_t count = 0;
    MyFile reader(InputFile);
    // The first function restarts the file and the second delivers one point at a time. Resetting
    // count at each start keeps a second pass from doubling it: 500 readings are reported as 500.
    const PointStream readings{[&] {
                                   count = 0;
                                   return OpenRows(reader);
                               },
                               [&](TablePoint &point) {
                                   if (!NextReading(reader, point.X, point.Y))
                                       return false;
                                   // Every text slot is assigned for each point, so nothing from
                                   // the point before remains, even where a line is short.
                                   point.Texts.resize(1 + extra.size());
                                   point.Texts[0].assign(Field(reader, LinkField));
                                   for (size_t k = 0; k < extra.size(); ++k)
                                       point.Texts[k + 1].assign(Field(reader, extra[k]));
                                   styler.Apply(point.PenColour, point.PenWidth, reader, LineWidth);
                                   ++count;
                                   return true;
                               }};
    const bool written = table.WriteMapInfoPoints(OutputFile, readings);
    return Finished(table, written,
                    withFields ? "\nPoints Completed - All Fields - OK : # Points : " + std::to_string(count)
                               : "\nPoints Completed OK");
}
