// Reading and writing the interpretation file of a surface.
#include "model/interpline.h"

#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "model/modelsection.h"
#include "model/rownumbers.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/commatext.h"
#include "tables/textcase.h"

#include <QFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr std::string_view Header =
    "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,Conductance";

// Line names with blanks, commas or quotes are quoted so the row splits back into its columns.
std::string CsvField(const std::string &text)
{
    if (text.find_first_of(" ,\"\t") == std::string::npos && !text.empty())
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

// Numbers written as printf's "%.Nf" and "%d" would write them (to_chars promises the same digits),
// without printf's cost: a surface file of every station is written at each all-lines command.
void PutFixed(std::string &out, double value, int decimals)
{
    // The value times 10, 100 or 1000 is off the exact product by at most half its last place (a
    // float's product is exact): unless it lies that close to a half, the whole number nearest to it
    // is the one printf rounds the decimal expansion to, and the whole number prints far faster.
    static constexpr double Scale[] = {1, 10, 100, 1000};
    const double product = decimals >= 0 && decimals <= 3 ? std::fabs(value) * Scale[decimals] : -1;
    const double scaled = std::nearbyint(product);
    if (std::isfinite(value) && product >= 0 && product < 1e15 &&
        std::fabs(std::fabs(product - scaled) - 0.5) > product * 0x1p-52) {
        char digits[24];
        const auto r = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(scaled));
        const auto count = static_cast<size_t>(r.ptr - digits);
        const auto whole = static_cast<size_t>(decimals);
        // The field is put together aside and added to the row at once.
        char field[48];
        char *p = field;
        *p++ = ',';
        if (std::signbit(value))
            *p++ = '-';
        if (count <= whole) {
            *p++ = '0';
            if (whole > 0) {
                *p++ = '.';
                p = std::fill_n(p, whole - count, '0');
            }
            p = std::copy_n(digits, count, p);
        } else {
            p = std::copy_n(digits, count - whole, p);
            if (whole > 0) {
                *p++ = '.';
                p = std::copy_n(digits + count - whole, whole, p);
            }
        }
        out.append(field, static_cast<size_t>(p - field));
        return;
    }
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    out += ',';
    out.append(buf, r.ec == std::errc{} ? r.ptr : buf);
}

void PutWhole(std::string &out, int32_t value)
{
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out += ',';
    out.append(buf, r.ptr);
}

void AppendRow(std::string &out, const dot &d, bool listForm)
{
    const bool nullRes = d.Resistivity == NullValue && !listForm;
    out += CsvField(d.Line);
    PutWhole(out, d.Station);
    PutFixed(out, d.RL, 2);
    PutFixed(out, d.East, 1);
    PutFixed(out, d.North, 1);
    PutWhole(out, d.EndPoint);
    PutWhole(out, d.Original);
    PutWhole(out, d.EndPointMode);
    PutFixed(out, d.Resistivity, nullRes ? 0 : 3);
    PutFixed(out, d.Depth, 2);
    PutWhole(out, d.Layer);
    PutFixed(out, d.Conductance, 2);
}

std::string Row(const dot &d, bool listForm)
{
    std::string out;
    AppendRow(out, d, listForm);
    return out;
}

// The fields of one row as numbers. A field that is missing or not a number takes its column's
// default; a number outside what its field can hold makes the row unreadable (outOfRange), since
// storing it changed would change the file at the next save.
struct RowReader {
    const DelimitedFields &f;
    bool outOfRange = false;

    // Finite numbers only; false for a missing field or text that is not one.
    bool Number(size_t i, double &value)
    {
        if (i >= f.size())
            return false;
        const std::string_view s = f[i];
        const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
        if (r.ec == std::errc::result_out_of_range && r.ptr == s.data() + s.size()) {
            outOfRange = true;
            return false;
        }
        return r.ec == std::errc{} && r.ptr == s.data() + s.size() && std::isfinite(value);
    }

    // A number within a float's range, to a double's precision: East and North are kept in double.
    double Coordinate(size_t i, double fallback)
    {
        double value = 0;
        if (!Number(i, value))
            return fallback;
        if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
            outOfRange = true;
            return fallback;
        }
        return value;
    }

    float Real(size_t i, float fallback) { return static_cast<float>(Coordinate(i, fallback)); }

    // Truncated: integer columns may have been written with a decimal part by other tools.
    template <typename Int> Int Whole(size_t i, Int fallback)
    {
        // Most cells are plain whole numbers: read as such, without the floating-point parse.
        if (i < f.size()) {
            const std::string_view s = f[i];
            int64_t whole = 0;
            const auto r = std::from_chars(s.data(), s.data() + s.size(), whole);
            if (r.ec == std::errc{} && r.ptr == s.data() + s.size() &&
                whole >= std::numeric_limits<Int>::min() && whole <= std::numeric_limits<Int>::max())
                return static_cast<Int>(whole);
        }
        double value = 0;
        if (!Number(i, value))
            return fallback;
        value = std::trunc(value);
        if (value < static_cast<double>(std::numeric_limits<Int>::min()) ||
            value > static_cast<double>(std::numeric_limits<Int>::max())) {
            outOfRange = true;
            return fallback;
        }
        return static_cast<Int>(value);
    }
};

} // namespace

bool InterpLine::LoadCSV(const std::string &fileName, ModelSection *section, bool recompute)
{
    QFile file(ToUi(fileName));
    if (!file.exists()) {
        Loaded = 0;
        return false;
    }
    // A file that is there but does not read is reported, and kept from being saved over.
    const auto fail = [&](const std::string &reason) {
        ShowError("Error reading file (please check file for valid data): " + fileName + "\n" + reason +
                  "\nThe file is left as it is: this surface is not saved over it.");
        UnreadFile = fileName;
        ReadRows.clear();
        Loaded = 0;
        return false;
    };
    if (!file.open(QIODevice::ReadOnly))
        return fail(FromUi(file.errorString()));
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(FromUi(file.errorString()));
    if (content.contains('\0'))
        return fail("No row holds a line name, station, RL, East and North: the file is not text.");
    // Rows are read aside and stored only when the whole file has read, so a failed read never leaves
    // half a surface behind.
    struct Read {
        std::string line;
        dot node;
    };
    std::vector<Read> rows;
    std::vector<size_t> unread;    // row numbers counted from 1, the header's included
    std::vector<size_t> otherLine; // rows naming a line other than the section's
    std::string otherName;
    // Read against a section, the surface is that line's: only a named line can tell another's rows.
    const bool ownLineOnly = section != nullptr && !LineName.empty() && LineName != NoLineName;
    std::string lineName = LineName;
    bool recognised = false;
    bool blank = true;
    if (section != nullptr)
        section->ComputeExtents();
    DelimitedFields f;
    const std::string_view all(content.constData(), static_cast<size_t>(content.size()));
    size_t lineStart = 0;
    for (size_t i = 0; lineStart < all.size() || (i == 0 && all.empty()); ++i) {
        const size_t lineEnd = std::min(all.find('\n', lineStart), all.size());
        std::string_view text = all.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        const bool blankRow = text.find_first_not_of(" \t") == std::string::npos;
        blank = blank && blankRow;
        // The header is not a node: reading it as one renamed the surface "Line".
        if (i == 0 && text == Header) {
            recognised = true;
            continue;
        }
        f.Split(text, ',');
        // A first row whose station is no number is taken for a header of another form.
        const auto notRead = [&] {
            double number = 0;
            if (i > 0 ||
                (f.size() > 1 && std::from_chars(f[1].data(), f[1].data() + f[1].size(), number).ptr ==
                                     f[1].data() + f[1].size()))
                unread.push_back(i + 1);
        };
        if (f.size() < 5) {
            if (!blankRow)
                notRead();
            continue;
        }
        recognised = true;
        // A cell that is not a number takes its column's default; optional columns are read only
        // when the row reaches them.
        RowReader r{f};
        int32_t station = r.Whole<int32_t>(1, -99999);
        float rl = r.Real(2, NullValue);
        double east = r.Coordinate(3, NullValue), north = r.Coordinate(4, NullValue);
        const bool endPoint = r.Whole<int32_t>(5, 0) == 1;
        const bool original = f.size() <= 6 || r.Whole<int32_t>(6, 0) == 1;
        const int16_t mode = r.Whole<int16_t>(7, 0);
        float res = NullValue, depth = NullValue;
        int16_t layer = 1;
        if (f.size() > 10) {
            res = r.Real(8, NullValue);
            depth = r.Real(9, NullValue);
            // -99999 is the layer's null, kept as 1.
            layer = r.Whole<int32_t>(10, 1) == -99999 ? int16_t{1} : r.Whole<int16_t>(10, 1);
        }
        float conductance = r.Real(11, 0.0f);
        if (r.outOfRange) {
            notRead();
            continue;
        }
        if (ownLineOnly && !SameText(commatext::TrimBlanks(f[0]), commatext::TrimBlanks(LineName))) {
            if (otherLine.empty())
                otherName = std::string(f[0]);
            otherLine.push_back(i + 1);
            continue;
        }
        if (section == nullptr)
            lineName = std::string(f[0]);
        if (section != nullptr) {
            if (station != -99999 && ((east == NullValue && north == NullValue) || recompute))
                section->StationPosition(station, east, north);
            if (station == -99999 && east != NullValue) {
                section->StationAtEast(east, station, north);
                conductance = 0;
            }
            if (station != -99999 && rl != NullValue) {
                int32_t l = 0;
                res = section->ResistivityAtDepth(station, rl, depth, l);
                layer = TruncSaturated<int16_t>(l);
            } else if (station != -99999 && depth != NullValue) {
                // Without a depth the RL stays null rather than 99999 above the surface.
                rl = section->SurfaceRLAtStation(station) - depth;
            }
        }
        if (station == -99999) {
            notRead();
            continue;
        }
        rows.push_back({lineName, dot(lineName, station, rl, east, north, static_cast<uint8_t>(endPoint), 0,
                                      static_cast<uint8_t>(original), mode, res, depth, layer, conductance)});
    }
    // Text without the header or a single row of five fields is some other file.
    if (!blank && !recognised)
        return fail("No row holds a line name, station, RL, East and North.");
    Clear();
    for (const Read &r : rows) {
        LineName = r.line;
        const dot &d = r.node;
        AddNode(LineName, d.Station, d.RL, d.East, d.North, d.EndPoint, 0, d.Original, d.EndPointMode,
                d.Resistivity, d.Depth, d.Layer, d.Conductance);
    }
    LineName = lineName;
    if (!unread.empty() || !otherLine.empty()) {
        // The rows that did read are shown; saving them would drop the others from the file.
        std::string text = "Error reading file (please check file for valid data): " + fileName;
        if (!unread.empty())
            text += "\nRows not read: " + RowNumbers(unread) +
                    ". Each needs a line name, a station (or an East on the line), RL, East and North, with "
                    "numbers that fit their columns.";
        if (!otherLine.empty())
            text += "\nRows of another line than " + LineName + ", not taken: " + RowNumbers(otherLine) +
                    " (the first names line " + otherName + ").";
        ShowError(text + "\nThe file is left as it is: this surface is not saved over it.");
        UnreadFile = fileName;
        ReadRows = RowsText();
    } else if (UnreadFile == fileName) {
        UnreadFile.clear();
    }
    Loaded = 1;
    return true;
}

bool InterpLine::Reload()
{
    return LoadCSV(FileName, nullptr, false);
}

std::string InterpLine::Save()
{
    if (FileName.empty() || Nodes.empty())
        return {};
    if (FileName == UnreadFile) {
        // Unchanged since the read, the surface holds nothing the file lacks.
        if (RowsText() == ReadRows)
            return {};
        return "The surface was not saved to " + FileName +
               ": that file did not read cleanly and is left as it is. The edit is kept here until the "
               "file reads, or the surface is replaced from another file.";
    }
    std::string error;
    WriteCSV(FileName, false, error);
    return error;
}

std::string InterpLine::RowsText() const
{
    std::string rows;
    rows.reserve(Nodes.size() * 96);
    AppendRowsText(rows, false);
    return rows;
}

void InterpLine::AppendRowsText(std::string &out, bool listForm) const
{
    for (const auto &[station, node] : Nodes)
        if (node.Deleted == 0) {
            AppendRow(out, node, listForm);
            out += "\r\n";
        }
}

std::string_view InterpLine::CSVHeader()
{
    return Header;
}

void InterpLine::AppendCSVRows(std::vector<std::string> &rows) const
{
    for (const auto &[station, node] : Nodes) {
        if (rows.empty())
            rows.emplace_back(Header);
        if (node.Deleted == 0)
            rows.push_back(Row(node, true));
    }
}

bool InterpLine::SaveCSV(const std::string &fileName, bool append)
{
    if (fileName.empty() || Nodes.empty())
        return false;
    // The file did not read: what the surface holds is not what the file holds.
    if (!append && fileName == UnreadFile)
        return false;
    std::string error;
    if (!WriteCSV(fileName, append, error)) {
        ShowError(error);
        return false;
    }
    return true;
}

bool InterpLine::WriteCSV(const std::string &fileName, bool append, std::string &error)
{
    QByteArray old;
    std::string_view before = Header, between = "\r\n";
    if (append) {
        before = between = {};
        QFile file(ToUi(fileName));
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly)) {
                error = "Error appending file: " + fileName + "\n" + FromUi(file.errorString());
                return false;
            }
            old = file.readAll();
            before = std::string_view(old.constData(), static_cast<size_t>(old.size()));
            if (!old.isEmpty() && !old.endsWith('\n'))
                between = "\r\n";
        }
    }
    // Written beside the file and renamed over it: the file is the old text or the new, never half.
    std::string reason;
    if (!SaveWholeFile(fileName, {before, between, RowsText()}, reason)) {
        error = "Error saving file: " + fileName + "\n" + reason;
        return false;
    }
    Loaded = 1;
    return true;
}
