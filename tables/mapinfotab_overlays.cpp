/*
 * Loads two kinds of overlay into Features: binary polylines from a .con file and points from the
 * rows of an .ipd table. The .con file is read whole into memory and walked block by block, with
 * each count checked against the bytes left. Both loaders set Loaded, Vector and FeaturesInMemory,
 * which sends DrawTab to its path for features in memory.
 */
#include "tables/mapinfotab.h"

#include "platform/interaction.h"
#include "tables/textcase.h"

#include <cstring>
#include <fstream>
#include <new>

namespace {

// The ".con" layout: a signature, the extents, then blocks of a count and that many xyz points.
constexpr size_t SignatureSize = 16;
// Four 4-byte floats fill the 16 bytes from here to the first block at 50.
constexpr size_t ExtentsAt = 34;
constexpr size_t FirstBlockAt = 50;
constexpr size_t CountInBlock = 12;
constexpr size_t PointsInBlock = 38;
constexpr size_t PointSize = 12;

// Little-endian, whatever the machine.
uint32_t Word(const std::string &bytes, size_t at)
{
    // Unsigned bytes keep values of 80 hex and above from being sign-extended. The caller must
    // make sure that four bytes exist at this offset.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data() + at);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

float Float(const std::string &bytes, size_t at)
{
    const uint32_t word = Word(bytes, at);
    float value;
    // Copying the bits avoids reading an integer through a float pointer, which the language does
    // not allow.
    std::memcpy(&value, &word, sizeof value);
    return value;
}

int32_t Int(const std::string &bytes, size_t at)
{
    return static_cast<int32_t>(Word(bytes, at));
}

// An empty file succeeds with no bytes and is then turned away by the signature check. Running out
// of memory leaves as an exception for the caller to catch.
bool ReadAll(const std::string &fileName, std::string &bytes)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    in.seekg(0);
    bytes.resize(static_cast<size_t>(size));
    return static_cast<bool>(in.read(bytes.data(), size));
}

} // namespace

// A missing file, another extension or another signature returns false silently. Other failures go
// through fail, which shows the reason and empties the table. conSignatureFound_ tells whether the
// signature matched.
bool TabGrid::LoadConFile(const std::string &fileName)
{
    conSignatureFound_ = false;
    ClearPolygons();
    if (!AnsiFileExists(fileName) || !SameText(Ext, ".con"))
        return false;
    const auto fail = [this](const std::string &reason) {
        ShowError("The polyline file " + FileName + " cannot be read: " + reason, "File Error");
        ClearPolygons();
        Loaded = Vector = FeaturesInMemory = false;
        return false;
    };
    std::string bytes;
    try {
        if (!ReadAll(fileName, bytes))
            return fail("it cannot be opened");
    } catch (const std::bad_alloc &) {
        return fail("not enough memory");
    }
    // The elements not listed are zero, so the file must begin with the byte 22 and fifteen zero
    // bytes.
    static constexpr unsigned char Signature[SignatureSize] = {22};
    if (bytes.size() < SignatureSize || std::memcmp(bytes.data(), Signature, SignatureSize) != 0)
        return false;
    conSignatureFound_ = true;
    if (bytes.size() < FirstBlockAt)
        return fail("the header is cut short");
    Loaded = Vector = FeaturesInMemory = true;
    WorldExtents[0].min = Float(bytes, ExtentsAt);
    WorldExtents[0].max = Float(bytes, ExtentsAt + 4);
    WorldExtents[1].min = Float(bytes, ExtentsAt + 8);
    WorldExtents[1].max = Float(bytes, ExtentsAt + 12);

    size_t block = FirstBlockAt;
    int number = 1;
    // A file may end after any whole block; the list then ends there.
    while (block + CountInBlock + 4 <= bytes.size()) {
        const int32_t count = Int(bytes, block + CountInBlock);
        // A count of one or less, negative ones included, ends the list and is no error.
        if (count <= 1)
            break;
        const size_t points = block + PointsInBlock;
        // The count comes from the file: it must fit in what follows before anything is allocated.
        const size_t left = bytes.size() > points ? bytes.size() - points : 0;
        // Dividing the bytes left, rather than multiplying the count, cannot overflow. With 100
        // bytes left, 100 / 12 allows 8 points and a count of 9 is refused.
        if (points > bytes.size() || static_cast<size_t>(count) > left / PointSize)
            return fail("polyline " + std::to_string(number) + " claims " + std::to_string(count) +
                        " points, but only " + std::to_string(left) + " bytes follow");
        auto polygon = std::make_unique<POLYGON>();
        polygon->texts.push_back(std::to_string(number));
        polygon->points.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            const size_t at = points + static_cast<size_t>(i) * PointSize;
            polygon->AddPoint(Float(bytes, at), Float(bytes, at + 4));
        }
        Features.push_back(std::move(polygon));
        // The next block follows the last point directly: a block at 50 with 10 points has them
        // from 88 and ends at 208.
        block = points + static_cast<size_t>(count) * PointSize;
        ++number;
    }
    return true;
}

// Each row becomes a polygon of one vertex, which DrawFeaturesInMemory draws as a dot. The rows
// must be loaded before RowCount is read.
bool TabGrid::LoadIpdFile(const std::string &fileName)
{
    Loaded = Vector = FeaturesInMemory = true;
    ClearPolygons();
    LoadFile(fileName);
    XColumn = YColumn = -1;
    // Four heading rows, then a point per row: x in the first column, y in the second.
    for (int row = 4; row < RowCount; ++row) {
        auto polygon = std::make_unique<POLYGON>();
        polygon->AddPoint(GetCellDouble(0, row), GetCellDouble(1, row));
        Features.push_back(std::move(polygon));
    }
    return true;
}
