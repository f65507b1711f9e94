/*
 * Writes the .map, .id and .dat files of a point table directly, without GDAL, in one pass. Open
 * reads the headers of an existing empty table with the same base name, then starts the three
 * files afresh. Add appends a record, a symbol and the symbol's offset for one point, gathering
 * symbols in 512-byte blocks. Finish writes the last block, the index over the blocks and the
 * font, and then puts counts and positions into the headers. The calls have to come in that order,
 * and the files are incomplete until Finish succeeds.
 */
#include "tables/mitabpoints.h"

#include "core/myutils_files.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <locale.h>
#include <unistd.h>
#include <utility>

// Put32, Get32 and the others copy numbers as they lie in memory, which matches the files just on
// such a machine.
static_assert(std::endian::native == std::endian::little, "the table files are little-endian");

namespace {

constexpr int BlockSize = 512;
constexpr int HeaderSize = 1024; // the header takes two blocks
constexpr int ObjectHeaderSize = 20;
// Type, id, symbol number, size, style, colour, three unused bytes, angle, x and y as 32-bit integers,
// font index.
constexpr int FontPointSize = 26;
// (512 - 20) / 26 gives 18 points, with 24 bytes left over.
constexpr int PointsPerBlock = (BlockSize - ObjectHeaderSize) / FontPointSize;
constexpr int IndexHeaderSize = 4;
constexpr int IndexEntrySize = 20;
// (512 - 4) / 20 gives 25 entries, with 8 bytes left over.
constexpr int IndexEntries = (BlockSize - IndexHeaderSize) / IndexEntrySize;
constexpr int ToolHeaderSize = 8;
constexpr int FontNameSize = 32;
constexpr uint8_t FontPointType = 0x29; // with full 32-bit coordinates
constexpr int IndexBlockType = 1, ObjectBlockType = 2, ToolBlockType = 5;
constexpr uint8_t FontDefinition = 3;
constexpr int32_t HeaderCookie = 42424242;
constexpr int32_t IntegerLimit = 1000000000; // stored coordinates stay within plus or minus this

// Offsets in the header block.
constexpr int CookieAt = 0x100, BoundsAt = 0x110, FirstIndexAt = 0x130, FirstGarbageAt = 0x134,
              FirstToolAt = 0x138, PointCountAt = 0x13C, IndexDepthAt = 0x15F, QuadrantAt = 0x161,
              SymbolDefsAt = 0x166, FontDefsAt = 0x167, ToolBlocksAt = 0x168, ScaleAt = 0x170;

// Keeps the low 16 bits. memcpy is used here and below because many offsets, such as 7 or 17
// within a symbol, are not aligned for a direct store.
void Put16(uint8_t *p, int value)
{
    const auto v = static_cast<uint16_t>(value);
    std::memcpy(p, &v, 2);
}

void Put32(uint8_t *p, int32_t value)
{
    std::memcpy(p, &value, 4);
}

int32_t Get32(const uint8_t *p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

double GetDouble(const uint8_t *p)
{
    double v;
    std::memcpy(&v, p, 8);
    return v;
}

// Text to number as GDAL reads a field value: the leading number, in the C locale whatever the
// program's, 0 when there is none.
double Real(const std::string &text)
{
    // Made once and kept for the life of the program. Under a locale with a decimal comma, plain
    // strtod would read "1.5" as 1.
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    return strtod_l(text.c_str(), nullptr, c);
}

// The leading whole number, held to the 32-bit range: "12.7" gives 12, "3000000000" gives
// 2147483647, and text without a number gives 0.
int32_t Integer(const std::string &text)
{
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Starts inside out, so the first point added sets all four sides. Do not add an empty Box to
// another: its extreme values would stretch the other to the whole 32-bit range.
struct Box {
    int32_t minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    void Add(int32_t x, int32_t y)
    {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    void Add(const Box &b)
    {
        Add(b.minX, b.minY);
        Add(b.maxX, b.maxY);
    }
};

// An index entry: a block and the box of everything below it.
struct Entry {
    Box box;
    int32_t offset = 0;
};

// A file written from the front through a large buffer; the first failure is kept.
class Output {
public:
    // Closes the descriptor without writing what is still buffered; a complete file needs Close.
    ~Output()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool Create(const std::string &path)
    {
        path_ = path;
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0)
            error_ = errno;
        buffer_.resize(1 << 20);
        return fd_ >= 0;
    }
    // Returns n bytes of the buffer for the caller to fill before the next call. The buffer does
    // not grow, so n must not exceed its 1 MiB.
    uint8_t *Reserve(size_t n)
    {
        if (used_ + n > buffer_.size())
            Drain();
        uint8_t *p = buffer_.data() + used_;
        used_ += n;
        return p;
    }
    void Put(const void *data, size_t n) { std::memcpy(Reserve(n), data, n); }
    // The offset the next byte will have in the file, counting what is still in the buffer.
    int64_t Position() const { return written_ + static_cast<int64_t>(used_); }
    // Rewrites bytes already written (the counts known at the end).
    void WriteAt(int64_t offset, const void *data, size_t n)
    {
        // The old bytes may still be in the buffer, and draining them later would overwrite the
        // new ones.
        Drain();
        if (!error_)
            error_ = WriteWholeAt(fd_, data, n, offset);
    }
    // Closes the file; false with the reason when anything on the way failed.
    bool Close(std::string &error)
    {
        Drain();
        if (fd_ >= 0 && ::close(fd_) != 0 && !error_)
            error_ = errno;
        fd_ = -1;
        if (error_)
            error = path_ + ": " + std::strerror(error_);
        return !error_;
    }

private:
    // After a failure nothing more is written, yet the buffer is emptied and the position moves
    // on. Callers can therefore keep adding without checking, and learn of the failure from Close.
    void Drain()
    {
        if (!error_)
            error_ = WriteWhole(fd_, buffer_.data(), used_);
        written_ += static_cast<int64_t>(used_);
        used_ = 0;
    }
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
    std::vector<uint8_t> buffer_;
    size_t used_ = 0;
    int64_t written_ = 0;
};

// Reads exactly the first size bytes; a shorter file is an error.
bool ReadStart(const std::string &path, std::vector<uint8_t> &bytes, size_t size, std::string &error)
{
    bytes.assign(size, 0);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const bool whole = ReadWholeAt(fd, bytes.data(), size, 0);
    ::close(fd);
    if (!whole) {
        error = path + ": shorter than its header";
        return false;
    }
    return true;
}

// A field as the record holds it.
struct DatField {
    // The code comes from the caller, the width in bytes and the decimals from the .dat header.
    int code = 1;
    int width = 0;
    int decimals = 0;
};

} // namespace

struct MitabPointFiles::State {
    std::string base;
    std::vector<int> codes;
    std::string font;
    // Both headers are kept in memory because Open truncates the files they came from.
    std::vector<uint8_t> header; // the .map header block
    std::vector<uint8_t> datHeader;
    std::vector<DatField> fields;
    // Includes the one byte in front of the fields.
    size_t recordLength = 0;
    std::vector<uint8_t> record;
    // A stored coordinate is the value times the scale plus the displacement, negated on a flipped
    // axis.
    double xScale = 1, yScale = 1, xDispl = 0, yDispl = 0;
    bool flipX = false, flipY = false;
    Output map, id, dat;
    // The object block being filled.
    std::array<uint8_t, BlockSize> block{};
    // From 0 to 17 between calls of Add, which writes the block out when it reaches 18.
    int inBlock = 0;
    Box blockBox;
    // Its length also tells Add where the block being filled will land in the .map file.
    std::vector<Entry> blocks; // every object block written
    Box all;
    // Also the id of the latest point; ids start at 1.
    int32_t count = 0;

    // With scale 1000 and displacement 500, 12.3456 becomes 12846, or -12846 on a flipped axis.
    // The clamp comes before the cast, so that a far-off coordinate cannot overflow 32 bits.
    int32_t ToInteger(double v, double scale, double displ, bool flip) const
    {
        double t = flip ? -v * scale - displ : v * scale + displ;
        t = std::clamp(t, -double(IntegerLimit), double(IntegerLimit));
        return static_cast<int32_t>(std::lround(t));
    }
    void WriteBlock();
    bool Encode(const std::vector<std::string> &texts);
};

MitabPointFiles::MitabPointFiles(std::string base, std::vector<int> fieldCodes, std::string font)
    : s_(std::make_unique<State>())
{
    s_->base = std::move(base);
    s_->codes = std::move(fieldCodes);
    s_->font = std::move(font);
}

// Defined here because unique_ptr needs the complete State to delete it.
MitabPointFiles::~MitabPointFiles() = default;

// Reports the first code Encode has no form for, leaving code unchanged when there is none. Encode
// itself does not check: it would store a date, code 6, as plain text.
bool MitabPointFiles::Writable(const std::vector<int> &fieldCodes, int &code)
{
    for (int c : fieldCodes)
        if (c != 1 && c != 2 && c != 3 && c != 4 && c != 5 && c != 7) {
            code = c;
            return false;
        }
    return true;
}

// Checks both headers against each other and the caller's fields before the outputs are created,
// because creating them empties the files just read.
bool MitabPointFiles::Open(std::string &error)
{
    State &s = *s_;
    const std::string mapPath = s.base + ".map", datPath = s.base + ".dat";
    if (!ReadStart(mapPath, s.header, HeaderSize, error))
        return false;
    if (Get32(&s.header[CookieAt]) != HeaderCookie) {
        error = mapPath + ": not a table header";
        return false;
    }
    std::vector<uint8_t> start;
    if (!ReadStart(datPath, start, 32, error))
        return false;
    // The header is 32 bytes, then 32 for each field, then one closing byte: 129 bytes mean 3
    // fields.
    const size_t headerLength = start[8] | (start[9] << 8);
    s.recordLength = start[10] | (start[11] << 8);
    if (headerLength < 33 || (headerLength - 33) % 32 != 0 || s.recordLength < 1) {
        error = datPath + ": not a record file";
        return false;
    }
    if (!ReadStart(datPath, s.datHeader, headerLength, error))
        return false;
    const size_t fieldCount = (headerLength - 33) / 32;
    // A table made without fields got GDAL's Integer "FID".
    if (s.codes.empty())
        s.codes.push_back(2);
    if (fieldCount != s.codes.size()) {
        error = datPath + ": holds " + std::to_string(fieldCount) + " fields, not " +
                std::to_string(s.codes.size());
        return false;
    }
    // The one byte is the mark in front of each record, which Encode writes as a space.
    size_t length = 1;
    for (size_t f = 0; f < fieldCount; ++f) {
        const uint8_t *d = &s.datHeader[32 + 32 * f];
        DatField field{s.codes[f], d[16], d[17]};
        // These fields hold binary numbers, and Encode writes 4 or 8 bytes whatever the width
        // says; another width would let it run into the next field. -1 means that the width is
        // free.
        const int expected = field.code == 2 || field.code == 3 ? 4 : field.code == 5 ? 8 : -1;
        if (expected > 0 && field.width != expected) {
            error = datPath + ": field " + std::to_string(f + 1) + " is not a number field";
            return false;
        }
        s.fields.push_back(field);
        length += static_cast<size_t>(field.width);
    }
    if (length != s.recordLength) {
        error = datPath + ": its records are not as long as its fields";
        return false;
    }
    s.record.assign(s.recordLength, 0);

    // Quadrant 1 flips neither axis, 2 flips x, 4 flips y, and 3 and 0 flip both.
    const uint8_t quadrant = s.header[QuadrantAt];
    s.flipX = quadrant == 2 || quadrant == 3 || quadrant == 0;
    s.flipY = quadrant == 3 || quadrant == 4 || quadrant == 0;
    s.xScale = GetDouble(&s.header[ScaleAt]);
    s.yScale = GetDouble(&s.header[ScaleAt + 8]);
    s.xDispl = GetDouble(&s.header[ScaleAt + 16]);
    s.yDispl = GetDouble(&s.header[ScaleAt + 24]);
    if (!(s.xScale != 0) || !(s.yScale != 0) || !std::isfinite(s.xScale) || !std::isfinite(s.yScale)) {
        error = mapPath + ": its header has no coordinate scale";
        return false;
    }

    const std::pair<Output *, std::string> outputs[] = {
        {&s.map, mapPath}, {&s.id, s.base + ".id"}, {&s.dat, datPath}};
    for (const auto &[out, path] : outputs)
        if (!out->Create(path)) {
            // Close is called for its message; the outputs already opened are closed by their
            // destructors.
            out->Close(error);
            return false;
        }
    // The first object block thus starts at byte 1024, which Add counts on. Finish later rewrites
    // this header in place.
    s.map.Put(s.header.data(), s.header.size());
    s.dat.Put(s.datHeader.data(), s.datHeader.size());
    return true;
}

// Fills the record from the texts, a missing one counting as empty. It fails just when a decimal
// number is too long for its field.
bool MitabPointFiles::State::Encode(const std::vector<std::string> &texts)
{
    static const std::string none;
    uint8_t *p = record.data();
    *p++ = ' ';
    for (size_t f = 0; f < fields.size(); ++f) {
        const DatField &field = fields[f];
        const std::string &text = f < texts.size() ? texts[f] : none;
        const auto width = static_cast<size_t>(field.width);
        switch (field.code) {
        case 2:
        case 3: Put32(p, Integer(text)); break;
        case 5: {
            const double v = Real(text);
            std::memcpy(p, &v, 8);
            break;
        }
        case 4: {
            char number[512];
            const int n =
                std::snprintf(number, sizeof number, "%*.*f", field.width, field.decimals, Real(text));
            // Width 6 with 2 decimals turns 3.14159 into "  3.14", while 12345.678 needs 8
            // characters and is refused. Padding makes a number that passes exactly as long as the
            // field.
            if (n < 0 || static_cast<size_t>(n) > width)
                return false;
            std::memcpy(p, number, width);
            break;
        }
        case 7: {
            const char c =
                text.empty() ? 'F' : static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
            std::memset(p, 0, width);
            if (width > 0)
                *p = c == 'T' || c == 'Y' || c == '1' ? 'T' : 'F';
            break;
        }
        default: {
            // Longer text is cut at the field's width in bytes; shorter text is filled up with
            // zeros.
            const size_t n = std::min(text.size(), width);
            std::memcpy(p, text.data(), n);
            std::memset(p + n, 0, width - n);
            break;
        }
        }
        p += width;
    }
    return true;
}

// The record is encoded before anything is stored, so a refused point leaves no trace and rows,
// ids and symbols stay in step.
bool MitabPointFiles::Add(double x, double y, const FontSymbol &symbol, const std::vector<std::string> &texts)
{
    State &s = *s_;
    if (!s.Encode(texts))
        return false;
    s.dat.Put(s.record.data(), s.record.size());

    const int32_t ix = s.ToInteger(x, s.xScale, s.xDispl, s.flipX);
    const int32_t iy = s.ToInteger(y, s.yScale, s.yDispl, s.flipY);
    const int at = ObjectHeaderSize + s.inBlock * FontPointSize;
    uint8_t *o = &s.block[static_cast<size_t>(at)];
    ++s.count;
    o[0] = FontPointType;
    Put32(o + 1, s.count);
    o[5] = static_cast<uint8_t>(symbol.Number);
    o[6] = static_cast<uint8_t>(symbol.Size);
    Put16(o + 7, 0); // plain style
    // Red first: 0x3366CC is stored as 33, 66, CC.
    o[9] = static_cast<uint8_t>(symbol.Colour >> 16);
    o[10] = static_cast<uint8_t>(symbol.Colour >> 8);
    o[11] = static_cast<uint8_t>(symbol.Colour);
    std::memset(o + 12, 0, 5); // three unused bytes and the angle
    Put32(o + 17, ix);
    Put32(o + 21, iy);
    o[25] = 1; // the table's one font
    // Valid because the .map file holds nothing but the header and object blocks until Finish. The
    // 20th point is the second in the second block: 1024 + 512 + 46 = 1582.
    const int32_t where =
        static_cast<int32_t>(HeaderSize + static_cast<int64_t>(s.blocks.size()) * BlockSize + at);
    s.id.Put(&where, 4);
    s.blockBox.Add(ix, iy);
    s.all.Add(ix, iy);
    if (++s.inBlock == PointsPerBlock)
        s.WriteBlock();
    return true;
}

// Writes the block being filled and starts an empty one. With no points it does nothing, so Finish
// can call it even after a full block.
void MitabPointFiles::State::WriteBlock()
{
    if (inBlock == 0)
        return;
    Put16(&block[0], ObjectBlockType);
    Put16(&block[2], inBlock * FontPointSize);
    // The block's centre, halfway between the sides of its box.
    Put32(&block[4], static_cast<int32_t>((int64_t(blockBox.minX) + blockBox.maxX) / 2));
    Put32(&block[8], static_cast<int32_t>((int64_t(blockBox.minY) + blockBox.maxY) / 2));
    Put32(&block[12], 0); // no coordinate blocks
    Put32(&block[16], 0);
    const size_t used = ObjectHeaderSize + static_cast<size_t>(inBlock) * FontPointSize;
    // The array is reused, so a partly filled last block would otherwise carry symbols of the
    // block before it.
    std::memset(&block[used], 0, BlockSize - used);
    // The position is taken before Put, when it is still the start of this block.
    blocks.push_back({blockBox, static_cast<int32_t>(map.Position())});
    map.Put(block.data(), BlockSize);
    inBlock = 0;
    blockBox = Box();
}

bool MitabPointFiles::Finish(std::string &error)
{
    State &s = *s_;
    s.WriteBlock();
    // Blocks are addressed by 32-bit offsets.
    if (s.map.Position() > INT32_MAX - int64_t{64} * BlockSize) {
        std::string ignored;
        s.map.Close(ignored);
        s.id.Close(ignored);
        s.dat.Close(ignored);
        error = s.base + ".map: too many points for one table";
        return false;
    }
    // Without points the headers stay as Open copied them, with no index or font.
    if (s.count > 0) {
        // The index, level by level from the object blocks up to one root.
        std::vector<Entry> level = s.blocks;
        int levels = 0;
        std::array<uint8_t, BlockSize> block{};
        // Runs at least once, so that even a single object block gets an index above it. 1000
        // points fill 56 object blocks, which need 3 index blocks and then one root, so levels
        // ends at 2.
        while (levels == 0 || level.size() > 1) {
            std::vector<Entry> above;
            for (size_t first = 0; first < level.size(); first += IndexEntries) {
                const size_t n = std::min<size_t>(IndexEntries, level.size() - first);
                block.fill(0);
                Put16(&block[0], IndexBlockType);
                Put16(&block[2], static_cast<int>(n));
                Entry parent;
                // Taken before the block is written, so it is the address the level above will
                // point to.
                parent.offset = static_cast<int32_t>(s.map.Position());
                for (size_t k = 0; k < n; ++k) {
                    const Entry &e = level[first + k];
                    uint8_t *p = &block[IndexHeaderSize + k * IndexEntrySize];
                    Put32(p, e.box.minX);
                    Put32(p + 4, e.box.minY);
                    Put32(p + 8, e.box.maxX);
                    Put32(p + 12, e.box.maxY);
                    Put32(p + 16, e.offset);
                    parent.box.Add(e.box);
                }
                s.map.Put(block.data(), BlockSize);
                above.push_back(parent);
            }
            level = std::move(above);
            ++levels;
        }
        // The tool block: the one font, used by every point.
        const int32_t toolAt = static_cast<int32_t>(s.map.Position());
        block.fill(0);
        Put16(&block[0], ToolBlockType);
        Put16(&block[2], 1 + 4 + FontNameSize);
        Put32(&block[4], 0); // no next tool block
        block[ToolHeaderSize] = FontDefinition;
        Put32(&block[ToolHeaderSize + 1], s.count);
        // At most 31 bytes, so the zeros from fill end the name.
        std::memcpy(&block[ToolHeaderSize + 5], s.font.data(),
                    std::min<size_t>(s.font.size(), FontNameSize - 1));
        s.map.Put(block.data(), BlockSize);

        uint8_t *h = s.header.data();
        Put32(h + BoundsAt, s.all.minX);
        Put32(h + BoundsAt + 4, s.all.minY);
        Put32(h + BoundsAt + 8, s.all.maxX);
        Put32(h + BoundsAt + 12, s.all.maxY);
        // The loop ended with a single entry, the root.
        Put32(h + FirstIndexAt, level[0].offset);
        Put32(h + FirstGarbageAt, 0);
        Put32(h + FirstToolAt, toolAt);
        Put32(h + PointCountAt, s.count);
        // Counts the object blocks as a level too: 3 for the 1000 points above.
        h[IndexDepthAt] = static_cast<uint8_t>(levels + 1);
        h[SymbolDefsAt] = 0;
        h[FontDefsAt] = 1;
        Put16(h + ToolBlocksAt, 1);
        s.map.WriteAt(0, h, s.header.size());

        const uint8_t end = 0x1a;
        // The end-of-file mark after the last record.
        s.dat.Put(&end, 1);
        uint8_t records[4];
        Put32(records, s.count);
        // The number of records sits at byte 4 of the .dat header.
        s.dat.WriteAt(4, records, 4);
    }
    std::string mapError, idError, datError;
    // All three are closed before the results are combined, so a failure in one does not leave the
    // others unwritten. The error reported is the first in the order .map, .id, .dat, and empty on
    // success.
    const bool map = s.map.Close(mapError), id = s.id.Close(idError), dat = s.dat.Close(datError);
    error = !map ? mapError : !id ? idError : datError;
    return map && id && dat;
}
