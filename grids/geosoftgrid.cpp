/*
 * Reads grids made of a binary header and cells stored either plain or in zlib-compressed blocks,
 * and gives them out as floats with -1e32 for dummies. DecodeGeosoftHeader takes the fields,
 * CheckGeosoftHeader judges them, and ReadGeosoftCells then picks the plain or the compressed
 * reader, both of which rely on that check. Float rows go straight into the output on several
 * threads; other layouts pass through buffers. Errors come back as text, empty for success.
 * EncodeGeosoftHeader goes the other way, for plain float rows.
 */
#include "grids/geosoftgrid.h"

#include "core/largepages.h"
#include "core/myutils_files.h"
#include "core/workers.h"
#include "grids/gridfileio.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace {

template <typename T> void Put(uint8_t *bytes, size_t offset, T value)
{
    std::memcpy(bytes + offset, &value, sizeof value);
}

// zlib inflates at most about 1032 bytes from one compressed byte; a block claiming more is damaged.
constexpr uint64_t MaxInflateRatio = 1100;
// Bytes at the start of a compressed block that are skipped before its zlib stream.
constexpr int BlockHeaderBytes = 16;
constexpr int64_t MaxBlocks = int64_t{1} << 24;

enum class Kind { U1, I1, U2, I2, U4, I4, F4, F8, None };

// sign is 0 for unsigned, 1 for signed and 2 for floating point. A pairing without a decoder gives
// None, which CheckGeosoftHeader refuses.
Kind KindOf(int bytes, int sign)
{
    switch (bytes) {
    case 1: return sign == 0 ? Kind::U1 : sign == 1 ? Kind::I1 : Kind::None;
    case 2: return sign == 0 ? Kind::U2 : sign == 1 ? Kind::I2 : Kind::None;
    case 4: return sign == 0 ? Kind::U4 : sign == 1 ? Kind::I4 : sign == 2 ? Kind::F4 : Kind::None;
    case 8: return sign == 2 ? Kind::F8 : Kind::None;
    default: return Kind::None;
    }
}

const char *KindName(int bytes, int sign)
{
    if (sign == 3)
        return "colour";
    if (sign == 2)
        return "floating-point";
    return sign == 0 ? "unsigned integer" : sign == 1 ? "signed integer" : "unknown";
}

// Casting a double beyond float's range is undefined, so a value such as 1e39 is turned into
// infinity by hand.
float ToFloat(double v)
{
    if (std::isnan(v))
        return -1e32f;
    if (v > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    if (v < -std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

// A cell is its stored value / mult + base. mult must not be 0, which ScaleOf sees to.
struct Scale {
    double base = 0, mult = 1;
    bool plain() const { return base == 0 && mult == 1; }
};

// One stored value as a cell: dummies become -1e32, the rest value / mult + base.
template <typename T> float Cell(const uint8_t *raw, const Scale &s)
{
    const T v = LoadAt<T>(raw, 0);
    if constexpr (std::is_floating_point_v<T>) {
        // NaN and infinities go on as they are, for the reader to count and set aside.
        if (!std::isfinite(v))
            return static_cast<float>(v);
        // A value at or below -1e32 is a dummy, tested as stored, before scaling. T(-1e32) rounds
        // the limit to the stored type, so a float -1e32 compares equal to it.
        if (!(v > T(-1e32)))
            return -1e32f;
        return s.plain() ? ToFloat(static_cast<double>(v)) : ToFloat(v / s.mult + s.base);
    } else {
        // For 1 and 2 bytes the dummy is 255 or 65535 when unsigned, and -127 or -32767, one above
        // the lowest value, when signed.
        constexpr T dummy =
            std::is_signed_v<T> ? std::numeric_limits<T>::min() + 1 : std::numeric_limits<T>::max();
        if (v == dummy)
            return -1e32f;
        return ToFloat(static_cast<double>(v) / s.mult + s.base);
    }
}

// Files written with a zero multiplier hold plain values.
Scale ScaleOf(const GeosoftHeader &h)
{
    return {std::isfinite(h.zbase) ? h.zbase : 0, h.zmult == 0 || !std::isfinite(h.zmult) ? 1 : h.zmult};
}

template <typename T>
void DecodeRun(const uint8_t *raw, size_t n, float *out, size_t outStride, const Scale &s)
{
    for (size_t i = 0; i < n; ++i)
        out[i * outStride] = Cell<T>(raw + i * sizeof(T), s);
}

// n stored values to cells, out[i * outStride]; raw and out may be the same memory when both hold
// 4-byte values with stride 1.
void Decode(Kind kind, const uint8_t *raw, size_t n, float *out, size_t outStride, const Scale &s)
{
    switch (kind) {
    case Kind::U1: return DecodeRun<uint8_t>(raw, n, out, outStride, s);
    case Kind::I1: return DecodeRun<int8_t>(raw, n, out, outStride, s);
    case Kind::U2: return DecodeRun<uint16_t>(raw, n, out, outStride, s);
    case Kind::I2: return DecodeRun<int16_t>(raw, n, out, outStride, s);
    case Kind::U4: return DecodeRun<uint32_t>(raw, n, out, outStride, s);
    case Kind::I4: return DecodeRun<int32_t>(raw, n, out, outStride, s);
    case Kind::F4: return DecodeRun<float>(raw, n, out, outStride, s);
    case Kind::F8: return DecodeRun<double>(raw, n, out, outStride, s);
    case Kind::None: return;
    }
}

// Column-stored vectors (KX -1) into rows: vector c holds the rows of column c.
void DecodeColumns(Kind kind, int bytes, const uint8_t *raw, const GeosoftHeader &h, float *out,
                   const Scale &s)
{
    // Here elements counts rows and vectors counts columns. Value r of vector c lands at out[r *
    // columns + c]: with 3 rows and 2 columns, a0 a1 a2 b0 b1 b2 becomes a0 b0 a1 b1 a2 b2.
    const size_t rows = static_cast<size_t>(h.elements);
    const size_t columns = static_cast<size_t>(h.vectors);
    for (size_t c = 0; c < columns; ++c)
        Decode(kind, raw + c * rows * bytes, rows, out + c, columns, s);
}

// The cells are float as stored: read straight into them.
bool ReadsStraight(Kind kind, const GeosoftHeader &h)
{
    return kind == Kind::F4 && h.order != -1;
}

// Float rows go straight into out, column-stored grids are read whole and turned, and other types
// pass through a small buffer. visit gets the first cell, the number of cells and the worker's
// number once those cells are final. For float rows it is called from the worker threads, with
// runs possibly out of order and at the same time, so it must bear that.
std::string ReadPlain(int fd, const GeosoftHeader &h, Kind kind, const Scale &s, float *out,
                      const CellRunVisitor &visit)
{
    const int bytes = h.ElementBytes();
    const uint64_t count = static_cast<uint64_t>(h.CellCount());
    if (ReadsStraight(kind, h)) {
        // In pieces on all cores: fresh pages are made and filled side by side. A piece is read in
        // parts small enough to be scaled and visited while they are still in the cache.
        constexpr uint64_t piece = uint64_t{8} << 20;
        // Both sizes are multiples of 4, so no cell is split between reads. 20 MiB of cells make 3
        // pieces, the last of 4 MiB.
        constexpr uint64_t part = uint64_t{1} << 20;
        const uint64_t total = count * 4;
        const size_t pieces = static_cast<size_t>((total + piece - 1) / piece);
        // Small pages, each part's made in one call just before it is read: on a virtual machine a
        // fresh large page whose memory the host has taken back can take ten milliseconds or more to
        // clear, and a grid's worth of them seconds (400 MB on one core: 0.13 to 4 s in large pages,
        // a steady 0.2 s in small ones).
        AvoidLargePages(out, total);
        std::atomic<bool> good{true};
        RunInOrder(
            pieces, std::min(WorkerThreads(), pieces),
            [&](size_t i, size_t worker) {
                const uint64_t end = std::min(total, (i + 1) * piece);
                for (uint64_t at = i * piece; at < end && good; at += part) {
                    const uint64_t n = std::min(part, end - at);
                    float *cells = out + at / 4;
                    MakePagesNow(cells, n);
                    if (!ReadWholeAt(fd, cells, n, GeosoftHeaderBytes + at)) {
                        good = false;
                        return;
                    }
                    // Without scaling the floats stay bit for bit as stored; otherwise Decode
                    // rewrites them in place.
                    if (!s.plain())
                        Decode(kind, reinterpret_cast<const uint8_t *>(cells), n / 4, cells, 1, s);
                    if (visit)
                        visit(at / 4, n / 4, worker);
                }
            },
            [](size_t, size_t) {});
        return good ? std::string() : "the cells could not be read";
    }
    // An output row needs a value from each vector, so no row is complete until the last vector is
    // in. The raw cells are therefore held whole beside out, and visited as one run.
    if (h.order == -1) {
        std::vector<uint8_t> raw(count * bytes);
        if (!ReadWholeAt(fd, raw.data(), raw.size(), GeosoftHeaderBytes))
            return "the cells could not be read";
        DecodeColumns(kind, bytes, raw.data(), h, out, s);
        if (visit)
            visit(0, count, 0);
        return {};
    }
    constexpr uint64_t chunk = uint64_t{1} << 20;
    std::vector<uint8_t> raw(std::min(count, chunk) * bytes);
    for (uint64_t done = 0; done < count;) {
        const uint64_t n = std::min(chunk, count - done);
        if (!ReadWholeAt(fd, raw.data(), n * bytes, GeosoftHeaderBytes + done * bytes))
            return "the cells could not be read";
        Decode(kind, raw.data(), n, out + done, 1, s);
        if (visit)
            visit(done, n, 0);
        done += n;
    }
    return {};
}

// offsets count from the start of the file, and sizes include the 16-byte block header. Block b
// holds the vectors from b * vectorsPerBlock on; the last block may hold fewer.
struct BlockTable {
    int64_t blocks = 0, vectorsPerBlock = 0;
    std::vector<int64_t> offsets;
    std::vector<int32_t> sizes;
};

// The table is a 16-byte head, then the 8-byte offsets, then the 4-byte sizes. ReadCompressed
// relies on the checks made here for its reads and buffer sizes.
std::string ReadBlockTable(int fd, uint64_t fileSize, const GeosoftHeader &h, BlockTable &t)
{
    uint8_t head[16];
    if (!ReadWholeAt(fd, head, sizeof head, GeosoftHeaderBytes))
        return "the compressed block table could not be read";
    t.blocks = LoadAt<int32_t>(head, 8);
    t.vectorsPerBlock = LoadAt<int32_t>(head, 12);
    // The number of blocks has to fit exactly. For 10 vectors in blocks of 4 it is 3, as 12 covers
    // 10 and 8 does not; 2 or 4 blocks are refused.
    if (t.blocks < 1 || t.blocks > MaxBlocks || t.vectorsPerBlock < 1 ||
        t.blocks * t.vectorsPerBlock < h.vectors || (t.blocks - 1) * t.vectorsPerBlock >= h.vectors)
        return "its compressed block table (" + std::to_string(t.blocks) + " blocks of " +
               std::to_string(t.vectorsPerBlock) + " vectors) does not fit the " + std::to_string(h.vectors) +
               " vectors of the header";
    // Compared with the file size before the table is allocated, so a false count cannot ask for
    // memory the file does not back.
    const uint64_t tableBytes = static_cast<uint64_t>(t.blocks) * 12;
    if (GeosoftHeaderBytes + 16 + tableBytes > fileSize)
        return "the compressed block table runs past the end of the file";
    std::vector<uint8_t> table(tableBytes);
    if (!ReadWholeAt(fd, table.data(), table.size(), GeosoftHeaderBytes + 16))
        return "the compressed block table could not be read";
    t.offsets.resize(t.blocks);
    t.sizes.resize(t.blocks);
    for (int64_t b = 0; b < t.blocks; ++b) {
        t.offsets[b] = LoadAt<int64_t>(table.data(), b * 8);
        t.sizes[b] = LoadAt<int32_t>(table.data(), t.blocks * 8 + b * 4);
        const int64_t vectors = std::min<int64_t>(t.vectorsPerBlock, h.vectors - b * t.vectorsPerBlock);
        const uint64_t expected = static_cast<uint64_t>(vectors) * h.elements * h.ElementBytes();
        if (t.offsets[b] < GeosoftHeaderBytes || t.sizes[b] <= BlockHeaderBytes ||
            static_cast<uint64_t>(t.offsets[b]) + static_cast<uint64_t>(t.sizes[b]) > fileSize)
            return "compressed block " + std::to_string(b + 1) + " lies outside the file";
        // Keeps a tiny block from claiming a huge buffer. A block of 116 bytes has 100 compressed
        // ones and may claim up to 100 * 1100 + 1024 = 111024.
        if (expected > static_cast<uint64_t>(t.sizes[b] - BlockHeaderBytes) * MaxInflateRatio + 1024)
            return "compressed block " + std::to_string(b + 1) + " is too short for the cells it must hold";
    }
    return {};
}

// Inflates one zlib stream into exactly expected bytes.
bool Inflate(const uint8_t *in, size_t inBytes, uint8_t *out, uint64_t expected)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = const_cast<Bytef *>(in);
    z.avail_in = static_cast<uInt>(inBytes);
    int status = Z_OK;
    uint64_t done = 0;
    // avail_out is 32-bit: feed the output in pieces.
    while (status == Z_OK) {
        const uint64_t room = std::min<uint64_t>(expected - done, uint64_t{1} << 30);
        z.next_out = out + done;
        z.avail_out = static_cast<uInt>(room);
        if (room == 0) {
            // Everything expected has arrived: the stream must end here.
            uint8_t extra;
            z.next_out = &extra;
            z.avail_out = 1;
            status = inflate(&z, Z_FINISH);
            if (z.avail_out == 0)
                status = Z_DATA_ERROR;
            break;
        }
        status = inflate(&z, Z_NO_FLUSH);
        done += room - z.avail_out;
        if (status == Z_BUF_ERROR && z.avail_in == 0)
            break;
    }
    inflateEnd(&z);
    // Too few bytes and too many both fail: the end must be reached with exactly the expected
    // count.
    return status == Z_STREAM_END && z.total_out == expected;
}

std::string ReadCompressed(int fd, uint64_t fileSize, const GeosoftHeader &h, Kind kind, const Scale &s,
                           float *out, const CellRunVisitor &visit)
{
    BlockTable t;
    if (std::string error = ReadBlockTable(fd, fileSize, h, t); !error.empty())
        return error;
    const int bytes = h.ElementBytes();
    const bool straight = ReadsStraight(kind, h);
    const uint64_t vectorBytes = static_cast<uint64_t>(h.elements) * bytes;
    // Column-stored grids are gathered whole, then turned into rows.
    std::vector<uint8_t> all;
    if (h.order == -1)
        all.resize(static_cast<uint64_t>(h.CellCount()) * bytes);

    const size_t threads = std::min<size_t>(WorkerThreads(), static_cast<size_t>(t.blocks));
    // Small pages, made block by block as they are filled (see ReadPlain).
    if (straight)
        AvoidLargePages(out, static_cast<uint64_t>(h.CellCount()) * sizeof(float));
    // One pair of buffers per worker, picked by the worker's number and reused from block to
    // block.
    std::vector<std::vector<uint8_t>> packed(threads), unpacked(threads);
    std::mutex guard;
    std::string failure;
    std::atomic<bool> failed{false};
    const auto inflateBlock = [&](size_t b, size_t worker) {
        const int64_t first = static_cast<int64_t>(b) * t.vectorsPerBlock;
        const int64_t vectors = std::min<int64_t>(t.vectorsPerBlock, h.vectors - first);
        const uint64_t expected = static_cast<uint64_t>(vectors) * vectorBytes;
        std::vector<uint8_t> &in = packed[worker];
        in.resize(static_cast<size_t>(t.sizes[b]));
        // Float rows are inflated into their final place, column-stored values into their place in
        // all, and other types into the worker's own buffer to be converted. Blocks cover separate
        // vectors, so the threads write side by side without a lock.
        uint8_t *target = nullptr;
        if (straight)
            target = reinterpret_cast<uint8_t *>(out + first * h.elements);
        else if (h.order == -1)
            target = all.data() + first * vectorBytes;
        else {
            unpacked[worker].resize(expected);
            target = unpacked[worker].data();
        }
        if (straight)
            MakePagesNow(target, expected);
        const bool good =
            ReadWholeAt(fd, in.data(), in.size(), static_cast<uint64_t>(t.offsets[b])) &&
            Inflate(in.data() + BlockHeaderBytes, in.size() - BlockHeaderBytes, target, expected);
        if (!good) {
            std::lock_guard lock(guard);
            if (failure.empty())
                failure = "compressed block " + std::to_string(b + 1) + " is damaged";
            failed = true;
            return;
        }
        // Float rows need decoding when they are scaled, other row-stored types in either case;
        // column-stored values wait until the grid is whole.
        if (straight ? !s.plain() : h.order != -1)
            Decode(kind, target, vectors * h.elements, out + first * h.elements, 1, s);
        if (visit && h.order != -1)
            visit(static_cast<uint64_t>(first) * h.elements, static_cast<uint64_t>(vectors) * h.elements,
                  worker);
    };
    // A few runs of neighbouring blocks per thread, so that threads seldom wait for one another.
    const size_t blocks = static_cast<size_t>(t.blocks);
    const size_t runs = std::min(blocks, threads * 4);
    RunInOrder(
        runs, threads,
        [&](size_t run, size_t worker) {
            // 100 blocks and 8 threads make 32 runs: run 0 takes blocks 0 to 2, run 31 takes 96 to
            // 99. The bounds of neighbouring runs meet, so no block is left out or done twice.
            for (size_t b = run * blocks / runs; b < (run + 1) * blocks / runs && !failed; ++b)
                inflateBlock(b, worker);
        },
        [](size_t, size_t) {});
    if (!failure.empty())
        return failure;
    if (h.order == -1) {
        DecodeColumns(kind, bytes, all.data(), h, out, s);
        if (visit)
            visit(0, static_cast<uint64_t>(h.CellCount()), 0);
    }
    return {};
}

} // namespace

// Takes the fields as they stand and leaves judging them to CheckGeosoftHeader. b must hold the
// bytes up to the end of user, which starts at 188.
GeosoftHeader DecodeGeosoftHeader(const uint8_t *b)
{
    GeosoftHeader h;
    h.elementSize = LoadAt<int32_t>(b, 0);
    h.signFlag = LoadAt<int32_t>(b, 4);
    h.elements = LoadAt<int32_t>(b, 8);
    h.vectors = LoadAt<int32_t>(b, 12);
    h.order = LoadAt<int32_t>(b, 16);
    h.de = LoadAt<double>(b, 20);
    h.dv = LoadAt<double>(b, 28);
    h.x0 = LoadAt<double>(b, 36);
    h.y0 = LoadAt<double>(b, 44);
    h.rotation = LoadAt<double>(b, 52);
    h.zbase = LoadAt<double>(b, 60);
    h.zmult = LoadAt<double>(b, 68);
    // spare starts at 52, so it also holds the raw bytes of rotation, zbase and zmult.
    std::memcpy(h.spare.data(), b + 52, h.spare.size());
    // The range is kept in the cells' own type, one 4-byte slot each, and scaled like them; an
    // element type that is not read keeps the float view (it is refused later with its reason).
    const Kind kind = KindOf(h.ElementBytes(), h.signFlag);
    // An 8-byte value does not fit the slot, so F8 grids use the float view too. ScaleOf needs
    // zbase and zmult, so the range has to be read after them.
    if (kind == Kind::None || kind == Kind::F8) {
        h.zmin = LoadAt<float>(b, 160);
        h.zmax = LoadAt<float>(b, 164);
    } else {
        const Scale s = ScaleOf(h);
        Decode(kind, b + 160, 1, &h.zmin, 1, s);
        Decode(kind, b + 164, 1, &h.zmax, 1, s);
    }
    std::memcpy(h.user.data(), b + 188, h.user.size());
    return h;
}

// Returns the first reason against reading the grid. The order counts: the size test at the end
// multiplies cell counts and a cell width that the tests before it found usable.
std::string CheckGeosoftHeader(const GeosoftHeader &h, uint64_t fileSize)
{
    const int bytes = h.ElementBytes();
    if (bytes != 1 && bytes != 2 && bytes != 4 && bytes != 8)
        return "its cells are " + std::to_string(h.elementSize) +
               " bytes each, which no grid of this kind holds";
    if (h.signFlag == 3)
        return "it is a colour grid, which is not read";
    if (KindOf(bytes, h.signFlag) == Kind::None)
        return "its cells are " + std::to_string(bytes) + "-byte " + KindName(bytes, h.signFlag) +
               " values (sign flag " + std::to_string(h.signFlag) + "), which are not read";
    if (h.order != 1 && h.order != -1 && h.order != -2)
        return "its cells are stored in order " + std::to_string(h.order) + ", which is not read";
    // A NaN rotation counts as none.
    if (h.rotation != 0 && !std::isnan(h.rotation))
        return "it is a rotated grid (rotation " + std::to_string(h.rotation) +
               " degrees); rotated grids are not read";
    if (h.elements <= 0 || h.vectors <= 0)
        return "its header claims " + std::to_string(h.elements) + " x " + std::to_string(h.vectors) +
               " cells";
    if (!std::isfinite(h.de) || !std::isfinite(h.dv) || !std::isfinite(h.x0) || !std::isfinite(h.y0) ||
        h.de == 0 || h.dv == 0)
        return "its header holds no usable cell size or origin";
    const uint64_t cellBytes = static_cast<uint64_t>(h.CellCount()) * bytes;
    const uint64_t room = fileSize > GeosoftHeaderBytes ? fileSize - GeosoftHeaderBytes : 0;
    const std::string claim = std::to_string(h.elements) + " x " + std::to_string(h.vectors) + " cells of " +
                              std::to_string(bytes) + " bytes";
    if (!h.Compressed() && cellBytes > room)
        return "its header claims " + claim + " but the file holds only " + std::to_string(room) +
               " bytes of cells (the file is incomplete or damaged)";
    // A coarse limit: 1000 compressed bytes may claim up to 1100000. ReadBlockTable tests block by
    // block.
    if (h.Compressed() && cellBytes > room * MaxInflateRatio)
        return "its header claims " + claim + ", more than its " + std::to_string(room) +
               " compressed bytes can hold (the file is incomplete or damaged)";
    return {};
}

// Looks at type and order, not at the scale: a scaled float grid also gives true, though its cells
// are then rewritten in place.
bool GeosoftCellsAsStored(const GeosoftHeader &h)
{
    return ReadsStraight(KindOf(h.ElementBytes(), h.signFlag), h);
}

// Runs the tests on the block table without inflating a block or needing an output array. It
// applies to compressed grids, as plain ones have cells where the table would be.
std::string CheckGeosoftBlocks(int fd, uint64_t fileSize, const GeosoftHeader &header)
{
    BlockTable t;
    return ReadBlockTable(fd, fileSize, header, t);
}

// out needs room for CellCount() floats. The header must have passed CheckGeosoftHeader, because
// with kind None Decode would leave out unfilled.
std::string ReadGeosoftCells(int fd, uint64_t fileSize, const GeosoftHeader &h, float *out,
                             const CellRunVisitor &visit)
{
    const Kind kind = KindOf(h.ElementBytes(), h.signFlag);
    const Scale s = ScaleOf(h);
    return h.Compressed() ? ReadCompressed(fd, fileSize, h, kind, s, out, visit)
                          : ReadPlain(fd, h, kind, s, out, visit);
}

// Writes element size 4, sign flag 2 and order 1 whatever h says, so the cells that follow must be
// uncompressed float rows.
void EncodeGeosoftHeader(const GeosoftHeader &h, uint8_t *b)
{
    std::memset(b, 0, GeosoftHeaderBytes);
    Put<int32_t>(b, 0, 4);
    Put<int32_t>(b, 4, 2);
    Put<int32_t>(b, 8, h.elements);
    Put<int32_t>(b, 12, h.vectors);
    Put<int32_t>(b, 16, 1);
    Put<double>(b, 20, h.de);
    Put<double>(b, 28, h.dv);
    Put<double>(b, 36, h.x0);
    Put<double>(b, 44, h.y0);
    // Copied before the three writes below, because spare brings along the rotation, base and
    // multiplier of the grid it was read from. In the other order that old scale would be applied
    // again to cells already scaled.
    std::memcpy(b + 52, h.spare.data(), h.spare.size());
    Put<double>(b, 52, 0.0); // rotation
    Put<double>(b, 60, 0.0); // ZBASE
    Put<double>(b, 68, 1.0); // ZMULT
    Put<float>(b, 160, h.zmin);
    Put<float>(b, 164, h.zmax);
    std::memcpy(b + 188, h.user.data(), h.user.size());
}
