/*
 * Reads a raster described by a text header beside a raw file of cells. The header text is split
 * into keys, ParseErsHeader checks them and fills an ErsHeader, CheckErsData compares the claimed
 * size with the data file, and ReadErsCells converts the first band to floats. The later steps
 * trust the fields set by the earlier ones, so that order has to be kept. Failures come back as a
 * text, and an empty string means success.
 */
#include "grids/ermapper.h"

#include "core/myutils_files.h"
#include "platform/uitext.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

namespace {

// The cast matters: std::tolower is undefined for a negative char, which a byte above 127 can be.
std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// The header's "Key = Value" lines by key name (case ignored), the first of each name. Values keep
// their quotes off; '#' starts a comment outside quotes; braces and quotes may run over lines.
std::map<std::string, std::string> Keys(std::string_view text)
{
    std::map<std::string, std::string> keys;
    std::string line;
    bool quoted = false, comment = false;
    int depth = 0;
    // Block lines such as "Name Begin" have no '=' and drop out, so the nesting is flattened;
    // emplace keeps the first value of a repeated key.
    auto finish = [&] {
        const std::string_view l = Trim(line);
        const size_t eq = l.find('=');
        if (eq != std::string_view::npos) {
            std::string value(Trim(l.substr(eq + 1)));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            keys.emplace(Lower(Trim(l.substr(0, eq))), value);
        }
        line.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The newline that ends a comment goes on to the code below and ends the line as well, so
        // "a = 1 # x" still yields a.
        if (comment) {
            if (c == '\n')
                comment = false;
            else
                continue;
        }
        if (quoted) {
            line += c;
            // An escaped quote does not close the text; the backslash itself stays in the value.
            if (c == '\\' && i + 1 < text.size())
                line += text[++i];
            else if (c == '"')
                quoted = false;
            continue;
        }
        if (c == '#') {
            comment = true;
            continue;
        }
        if (c == '"')
            quoted = true;
        else if (c == '{')
            ++depth;
        else if (c == '}' && depth > 0)
            --depth;
        // Inside braces a line break is kept as part of the value. With "\r\n" the second
        // character finishes an empty line, which has no '=' and adds nothing.
        if ((c == '\n' || c == '\r') && depth == 0) {
            finish();
            continue;
        }
        line += c;
    }
    finish();
    return keys;
}

// The whole text has to be a finite number, so "12 m" and "inf" are refused. from_chars takes no
// leading '+', hence its removal. On failure, value may already hold what was parsed.
bool Number(std::string_view text, double &value)
{
    text = Trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Parsed as a double, so "512.0" and "1e3" pass too. The limit of 9e15 stays below 2^53, up to
// which a double holds whole numbers exactly.
bool Whole(std::string_view text, int64_t &value)
{
    double d = 0;
    if (!Number(text, d) || d != std::floor(d) || std::fabs(d) > 9e15)
        return false;
    value = static_cast<int64_t>(d);
    return true;
}

// Degrees as "d:m:s" (the sign on the degrees) or a plain number.
bool Degrees(std::string_view text, double &value)
{
    text = Trim(text);
    if (text.find(':') == std::string_view::npos)
        return Number(text, value);
    // The sign is read from the text because "-0:30:0" has degrees of -0, which a test for less
    // than zero would miss; the result is -0.5.
    const bool negative = !text.empty() && text.front() == '-';
    double parts[3] = {0, 0, 0};
    for (int k = 0; k < 3 && !text.empty(); ++k) {
        const size_t colon = text.find(':');
        if (!Number(text.substr(0, colon), parts[k]))
            return false;
        text = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    }
    if (!text.empty())
        return false;
    // "12:30:36" gives 12 + 0.5 + 0.01 = 12.51.
    value = std::fabs(parts[0]) + parts[1] / 60 + parts[2] / 3600;
    if (negative)
        value = -value;
    return true;
}

// 0 marks a type that is not read. The names have to agree with Decode, which takes an unlisted
// one for an 8-byte real.
int CellBytes(const std::string &type)
{
    static const std::map<std::string, int> sizes{{"unsigned8bitinteger", 1},  {"signed8bitinteger", 1},
                                                  {"unsigned16bitinteger", 2}, {"signed16bitinteger", 2},
                                                  {"unsigned32bitinteger", 4}, {"signed32bitinteger", 4},
                                                  {"ieee4bytereal", 4},        {"ieee8bytereal", 8}};
    const auto it = sizes.find(Lower(type));
    return it == sizes.end() ? 0 : it->second;
}

// A file in the header's folder, by its name alone, letter case ignored.
std::string Beside(const std::string &headerPath, const std::string &name)
{
    const QFileInfo header(ToUi(headerPath));
    const QDir folder = header.dir();
    // An exact name wins; the folder is searched ignoring case when there is none.
    if (folder.exists(ToUi(name)) && QFileInfo(folder.filePath(ToUi(name))).isFile())
        return FromUi(folder.filePath(ToUi(name)));
    const QStringList all = folder.entryList(QDir::Files);
    for (const QString &f : all)
        if (f.compare(ToUi(name), Qt::CaseInsensitive) == 0)
            return FromUi(folder.filePath(f));
    return {};
}

template <typename T> T Swapped(T v)
{
    uint8_t b[sizeof(T)];
    std::memcpy(b, &v, sizeof v);
    std::reverse(b, b + sizeof(T));
    std::memcpy(&v, b, sizeof v);
    return v;
}

// NaN and infinities go on as they are, for the reader to count and set aside.
float ClampToFloat(double v)
{
    if (!std::isfinite(v))
        return static_cast<float>(v);
    // A double such as 1e300 lies beyond float and casting it would be undefined, so it becomes
    // the largest float.
    return static_cast<float>(
        std::clamp<double>(v, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max()));
}

template <typename T> void DecodeAs(const uint8_t *raw, size_t n, bool swap, float *out)
{
    for (size_t i = 0; i < n; ++i) {
        T v;
        std::memcpy(&v, raw + i * sizeof(T), sizeof v);
        if (swap)
            v = Swapped(v);
        if constexpr (std::is_same_v<T, float>)
            out[i] = v;
        else
            out[i] = ClampToFloat(static_cast<double>(v));
    }
}

void Decode(const std::string &type, const uint8_t *raw, size_t n, bool swap, float *out)
{
    const std::string t = Lower(type);
    if (t == "unsigned8bitinteger")
        DecodeAs<uint8_t>(raw, n, false, out);
    else if (t == "signed8bitinteger")
        DecodeAs<int8_t>(raw, n, false, out);
    else if (t == "unsigned16bitinteger")
        DecodeAs<uint16_t>(raw, n, swap, out);
    else if (t == "signed16bitinteger")
        DecodeAs<int16_t>(raw, n, swap, out);
    else if (t == "unsigned32bitinteger")
        DecodeAs<uint32_t>(raw, n, swap, out);
    else if (t == "signed32bitinteger")
        DecodeAs<int32_t>(raw, n, swap, out);
    else if (t == "ieee4bytereal")
        DecodeAs<float>(raw, n, swap, out);
    else
        DecodeAs<double>(raw, n, swap, out);
}

} // namespace

// Fields are filled as the checks go on, so h is partly written when a reason is returned.
// Optional keys that are absent leave what h held before, so h should come in fresh.
std::string ParseErsHeader(std::string_view text, const std::string &headerPath, ErsHeader &h)
{
    const auto keys = Keys(text);
    auto get = [&](const char *key) -> const std::string * {
        const auto it = keys.find(key);
        return it == keys.end() ? nullptr : &it->second;
    };
    // Tested first, since the lines below dereference these three without asking.
    if (!get("nroflines") || !get("nrofcellsperline") || !get("celltype"))
        return "it is no ER Mapper raster header (NrOfLines, NrOfCellsPerLine or CellType missing)";
    if (!Whole(*get("nroflines"), h.rows) || !Whole(*get("nrofcellsperline"), h.columns) || h.rows < 1 ||
        h.columns < 1 || h.rows > std::numeric_limits<int32_t>::max() ||
        h.columns > std::numeric_limits<int32_t>::max())
        return "its size (" + *get("nrofcellsperline") + " x " + *get("nroflines") + " cells) is not usable";
    h.cellType = *get("celltype");
    h.cellBytes = CellBytes(h.cellType);
    if (h.cellBytes == 0)
        return "its cells are of type " + h.cellType + ", which is not read";
    if (const auto *b = get("nrofbands"); b && (!Whole(*b, h.bands) || h.bands < 1 || h.bands > 65535))
        return "its number of bands (" + *b + ") is not usable";
    if (const auto *o = get("headeroffset"); o && (!Whole(*o, h.headerOffset) || h.headerOffset < 0))
        return "its HeaderOffset (" + *o + ") is not usable";
    if (const auto *order = get("byteorder"))
        h.bigEndian = Lower(Trim(*order)) == "msbfirst";
    if (!get("xdimension") || !get("ydimension") || !Number(*get("xdimension"), h.xdim) ||
        !Number(*get("ydimension"), h.ydim) || h.xdim <= 0 || h.ydim <= 0)
        return "its cell size (Xdimension, Ydimension) is missing or not usable";
    // Eastings and northings win over longitude and latitude; with neither, the registration
    // position stays as h had it.
    const std::string *east = get("eastings") ? get("eastings") : get("longitude");
    const std::string *north = get("northings") ? get("northings") : get("latitude");
    if (east && !Degrees(*east, h.registrationX))
        return "its registration coordinate " + *east + " is not a number";
    if (north && !Degrees(*north, h.registrationY))
        return "its registration coordinate " + *north + " is not a number";
    if (const auto *cx = get("registrationcellx"); cx && !Number(*cx, h.registrationCellX))
        return "its RegistrationCellX (" + *cx + ") is not a number";
    if (const auto *cy = get("registrationcelly"); cy && !Number(*cy, h.registrationCellY))
        return "its RegistrationCellY (" + *cy + ") is not a number";
    // A null value that is no number is not an error: the grid then counts as having none.
    if (const auto *n = get("nullcellvalue"))
        h.hasNull = Number(*n, h.nullValue);
    std::string name;
    if (const auto *d = get("datafile"); d && !Trim(*d).empty()) {
        // The name alone: the cells stay in the header's folder.
        name = std::string(Trim(*d));
        // Both separators are looked for, so "C:\data\mag" gives "mag" on any platform.
        const size_t slash = name.find_last_of("/\\");
        if (slash != std::string::npos)
            name = name.substr(slash + 1);
    } else {
        // Without a data file key, the header's own name loses its last four characters: "mag.ers"
        // points to "mag".
        name = FromUi(QFileInfo(ToUi(headerPath)).fileName());
        name = name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
    }
    h.dataFile = name.empty() ? std::string() : Beside(headerPath, name);
    if (h.dataFile.empty())
        return "its data file \"" + name + "\" is not beside it";
    return {};
}

std::string CheckErsData(const ErsHeader &h, uint64_t size)
{
    const uint64_t rowBytes = static_cast<uint64_t>(h.columns) * h.cellBytes;
    // The last row needs its first band alone, so the other bands may be missing there. For 10
    // rows, 3 bands and rows of 400 bytes this is (9 * 3 + 1) * 400 = 11200 bytes, not 12000.
    const uint64_t need =
        static_cast<uint64_t>(h.headerOffset) + (static_cast<uint64_t>(h.rows - 1) * h.bands + 1) * rowBytes;
    if (need > size)
        return "its header claims " + std::to_string(h.columns) + " x " + std::to_string(h.rows) +
               " cells of " + std::to_string(h.cellBytes) + " bytes, but the data file " + h.dataFile +
               " holds only " + std::to_string(size) + " bytes";
    return {};
}

// out must have room for rows x columns floats. The sizes in h are used unchecked here, so
// ParseErsHeader and CheckErsData have to succeed first.
std::string ReadErsCells(int fd, const ErsHeader &h, float *out)
{
    const size_t columns = static_cast<size_t>(h.columns);
    const uint64_t rowBytes = static_cast<uint64_t>(columns) * h.cellBytes;
    const uint64_t stride = rowBytes * static_cast<uint64_t>(h.bands);
    // Whole runs of rows at a time when there is one band; row by row otherwise.
    const uint64_t rowsPerRead = h.bands == 1 ? std::max<uint64_t>(1, (uint64_t{4} << 20) / rowBytes) : 1;
    std::vector<uint8_t> raw(static_cast<size_t>(std::min<uint64_t>(rowsPerRead, h.rows) * rowBytes));
    for (uint64_t r = 0; r < static_cast<uint64_t>(h.rows);) {
        const uint64_t n = std::min<uint64_t>(rowsPerRead, h.rows - r);
        // With several bands the read covers the first band's row and stride skips the others:
        // with 3 bands of 400 bytes, row 2 starts 2400 bytes past headerOffset.
        const uint64_t bytes = h.bands == 1 ? n * rowBytes : rowBytes;
        if (!ReadWholeAt(fd, raw.data(), bytes, h.headerOffset + r * stride))
            return "the cells could not be read from " + h.dataFile;
        // bigEndian serves as the swap flag, which assumes a little-endian machine.
        Decode(h.cellType, raw.data(), static_cast<size_t>(n * columns), h.bigEndian, out + r * columns);
        r += n;
    }
    return {};
}
