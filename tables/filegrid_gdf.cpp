// ASEG-GDF definitions (".dfn"), column-name files (".nam") and the ".dat" data files that take their
// column names from them.

#include "tables/filegrid.h"

#include "core/myutils_convert.h"
#include "platform/interaction.h"
#include "tables/commatext.h"
#include "tables/textcase.h"

#include <algorithm>
#include <cstdio>

namespace {

// More columns than any survey holds; a definition beyond it is corrupt and would only exhaust memory.
constexpr size_t MaxDefinedColumns = 100000;
// A repeat count lets a few bytes declare any number of columns. The columns a file may declare are
// bounded by the bytes that could hold them: those of its data file (a value and a separator each),
// or of the definition file itself, but never fewer than this.
constexpr size_t FewestColumnsAllowed = 1024;
constexpr size_t ColumnsPerDefinitionByte = 4;
// Every column a count declares holds its own copy of the name and format: the texts made are bounded as
// the columns are, by what columns of ordinary names could hold, so that a long name or format under a
// large count costs no more than ordinary ones (and reading stays linear in the file).
constexpr size_t TextBytesPerColumn = 64;

// Where the field list of a data-record definition starts: after "RT=;" (the data records' empty type)
// or "RT=DATA;", which some deliveries write for the same records.
size_t FieldStart(std::string_view line, bool &emptyType)
{
    size_t at = line.find("RT=;");
    emptyType = at != std::string_view::npos;
    if (emptyType)
        return at + 4;
    at = UpperCase(line).find("RT=DATA;");
    return at == std::string_view::npos ? std::string_view::npos : at + 8;
}

// A repeat count in front of a format: '20F12.4' is 20 columns of 'F12.4'. With every character but
// digits, '.' and '-' blanked, the count is the number before the first blank.
int RepeatCount(std::string &format)
{
    const std::string numeric = NumericCharsOnly(format, false);
    const size_t blank = numeric.find(' ');
    if (numeric.size() != format.size() || blank == std::string::npos)
        return 1;
    const int count = StrToIntDefault(std::string_view(numeric).substr(0, blank), 1);
    format.erase(0, blank);
    return count;
}

std::string ColumnName(const std::string &name, int k, int count)
{
    if (count == 1)
        return name;
    char text[32];
    std::snprintf(text, sizeof text, count >= 100 ? "_%03d" : count >= 10 ? "_%02d" : "_%d", k);
    return name + text;
}

} // namespace

void FileGrid::ParseDefinitions()
{
    // Names are gathered afresh at every parse, so that parsing again does not repeat them.
    ColumnNames.clear();
    ColumnFormats.clear();
    const size_t limit =
        std::min(MaxDefinedColumns,
                 DefinedColumnLimit > 0
                     ? DefinedColumnLimit
                     : std::max<size_t>(FewestColumnsAllowed, ColumnsPerDefinitionByte * File.GetSize()));
    const size_t textLimit = limit * TextBytesPerColumn;
    size_t textBytes = 0;
    bool tooMany = false;
    const auto define = [&](std::string_view field, bool emptyType) {
        const size_t colon = field.find(':');
        if (colon == std::string_view::npos)
            return;
        // Blanks around the name and format are layout ('RT=; Flight : I8 : ...').
        const std::string name(commatext::TrimBlanks(field.substr(0, colon)));
        if (name.find('=') != std::string::npos)
            return; // an attribute, not a field
        std::string format(
            commatext::TrimBlanks(field.substr(colon + 1, field.find(':', colon + 1) - colon - 1)));
        // The record-type field of records whose type is empty holds nothing, so it is no column.
        if (emptyType && SameText(name, "RT"))
            return;
        const int count = RepeatCount(format);
        for (int k = 1; k <= count && !tooMany; ++k) {
            tooMany = ColumnNames.size() >= limit || textBytes >= textLimit;
            if (!tooMany) {
                ColumnNames.push_back(ColumnName(name, k, count));
                textBytes += ColumnNames.back().size() + format.size();
                ColumnFormat column{format, FieldType()};
                column.Type.SetName(ColumnNames.back());
                column.Type.SetFormat(format);
                ColumnFormats.push_back(std::move(column));
            }
        }
    };
    for (size_t i = 0; i < Lines.Count() && !tooMany; ++i) {
        const std::string_view line = Lines.View(i);
        bool emptyType = false;
        size_t start = FieldStart(line, emptyType);
        // Fields after the record type are separated by ';' ('RT=;RT:A4;FLTLINE:F10.1', '...;END DEFN').
        while (start != std::string_view::npos && start <= line.size()) {
            const size_t end = line.find(';', start);
            define(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start),
                   emptyType);
            start = end == std::string_view::npos ? end : end + 1;
        }
    }
    if (tooMany)
        ShowMessage("More than " + std::to_string(ColumnNames.size()) + " columns are defined in " +
                    FileName + ": the rest are left out.");
    if (SameText(Ext, ".nam"))
        for (size_t i = 0; i < Lines.Count(); ++i)
            ColumnNames.emplace_back(Lines.View(i));
}

void FileGrid::ReadDatDefinitions()
{
    if (!SameText(Ext, ".dat") || IsDefinitionFile)
        return;
    for (const char *ext : DefinitionExtensions) {
        const std::string companion = Companion(Name + ext);
        if (companion.empty())
            continue;
        FileGrid definitions;
        definitions.DefinedColumnLimit = std::max<size_t>(FewestColumnsAllowed, File.GetSize() / 2 + 1);
        definitions.LoadFile(companion);
        if (definitions.ColumnNames.empty())
            continue;
        HasDefinitions = true;
        Lines.Insert(0, JoinCommaText(definitions.ColumnNames));
        ColumnNames = std::move(definitions.ColumnNames);
        ColumnFormats = std::move(definitions.ColumnFormats);
        return;
    }
}

void FileGrid::CheckDefinedColumns() const
{
    // Columns added to the table (Add Lat/Long) stand after the defined ones, named in the header row:
    // a row holding them as well still holds its defined values in place.
    const int defined = static_cast<int>(ColumnNames.size());
    const int columns = std::max(defined, CellCount(HeaderRow));
    int bad = 0, firstBad = -1;
    for (int row = FirstDataRow; row < RowCount; ++row) {
        const int cells = CellCount(row);
        // A short row given empty cells up to an added column lacks its last defined value.
        const bool misplaced =
            cells < defined || cells > columns || (cells > defined && GetCell(defined - 1, row).empty());
        if (misplaced && ++bad == 1)
            firstBad = row;
    }
    if (bad > 0)
        ShowMessage(std::to_string(bad) + " data rows of " + FileName +
                    " do not hold one value per defined column (" + std::to_string(defined) +
                    " columns; first at row " + std::to_string(firstBad) +
                    "): their values may stand in the wrong columns.");
}
