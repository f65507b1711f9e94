/*
 * Checks how inversion records pass between floats and stored bytes, and how the first bytes of a
 * file select its store. Encoding, reading and patching share one layout of eight little-endian
 * float32 values, 32 bytes a record. The reader holds a single record that each Next overwrites as
 * far as bytes remain, so what a short blob does not reach keeps the values of the record before,
 * or the null record at the start.
 */
#include "model/blobcodec.h"
#include "model/inversionstore.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// Takes two digits per byte and skips spaces between groups. A single digit left at the end is
// ignored.
Blob FromHex(const std::string &hex)
{
    Blob bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        if (hex[i] == ' ') {
            // The loop adds 2, so stepping back one first moves just past the space: from a space
            // at index 8 to 7 and then to 9.
            --i;
            continue;
        }
        bytes.push_back(std::uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

} // namespace

TEST(BlobCodec, RecordsAreLittleEndianFloat32InStoredOrder)
{
    // A layer record (0, 10, 100, 1, 1, 1000, 1, 1) and a null record as an Access file holds them.
    const Blob layer = FromHex("00000000 00002041 0000c842 0000803f 0000803f 00007a44 0000803f 0000803f");
    const Blob null = FromHex("804fc3c7 804fc3c7 804fc3c7 804fc3c7 804fc3c7 804fc3c7 804fc3c7 804fc3c7");
    // The second value, 10, is 0x41200000 as a float and so appears above as 00 00 20 41, low byte
    // first.
    const FloatRecord layerValues{0, 10, 100, 1, 1, 1000, 1, 1};
    EXPECT_EQ(EncodeRecords(std::vector<FloatRecord>{layerValues, NullRecord()}), [&] {
        Blob both = layer;
        both.insert(both.end(), null.begin(), null.end());
        return both;
    }());
    BlobRecordReader reader(layer);
    EXPECT_EQ(reader.Next(), 32u);
    EXPECT_EQ(reader.Record(), layerValues);
    // Decoding does not depend on alignment.
    Blob shifted(1, 0xAA);
    shifted.insert(shifted.end(), layer.begin(), layer.end());
    // Skips the filler byte and two floats of 4 bytes to reach the third value, 100.
    EXPECT_EQ(ReadFloatLE(shifted.data() + 1 + 8), 100.0f);
}

TEST(BlobCodec, ShortBlobsLeaveTheRestOfTheBufferAsItWas)
{
    const FloatRecord first{1, 2, 3, 4, 5, 6, 7, 8}, second{11, 12, 13, 14, 15, 16, 17, 18};
    Blob blob = EncodeRecords(std::vector<FloatRecord>{first, second});
    blob.resize(32 + 12); // the second record cut after three values
    BlobRecordReader reader(blob);
    // The cut record counts as one left: 44 bytes are one whole record and 12 bytes more.
    EXPECT_EQ(reader.RecordsLeft(), 2u);
    reader.Next();
    EXPECT_EQ(reader.Record(), first);
    EXPECT_EQ(reader.Next(), 12u);
    // Three values come from the cut record; 4 to 8 are still those of the first.
    EXPECT_EQ(reader.Record(), (FloatRecord{11, 12, 13, 4, 5, 6, 7, 8}));
    EXPECT_EQ(reader.Next(), 0u); // past the end nothing changes
    EXPECT_EQ(reader.Record(), (FloatRecord{11, 12, 13, 4, 5, 6, 7, 8}));

    BlobRecordReader empty{std::span<const std::uint8_t>()};
    EXPECT_EQ(empty.Next(), 0u);
    EXPECT_EQ(empty.Record(), NullRecord());
}

TEST(BlobCodec, PatchingTheHeightKeepsEveryOtherByte)
{
    const FloatRecord a{1, 2, 3, 4, 5, 6, 7, 8}, b{9, 10, 11, 12, 13, 14, 15, 16};
    const Blob one = EncodeRecords(std::vector<FloatRecord>{a});
    struct Case {
        const char *name;
        Blob in;
        Blob expected;
    };
    const Case cases[] = {
        {"one record", one, EncodeRecords(std::vector<FloatRecord>{{1, 2, 45, 4, 5, 6, 7, 8}})},
        {"two records (several transmitters)", EncodeRecords(std::vector<FloatRecord>{a, b}),
         EncodeRecords(std::vector<FloatRecord>{{1, 2, 45, 4, 5, 6, 7, 8}, b})},
        {"no bytes",
         {},
         EncodeRecords(
             std::vector<FloatRecord>{{-99999, -99999, 45, -99999, -99999, -99999, -99999, -99999}})},
        {"two values", Blob(one.begin(), one.begin() + 8),
         EncodeRecords(std::vector<FloatRecord>{{1, 2, 45, -99999, -99999, -99999, -99999, -99999}})},
    };
    // Index 2 is the third float, bytes 8 to 11. A blob shorter than a record is filled up to 32
    // bytes with null values, while a second record passes through unchanged.
    for (const Case &c : cases)
        EXPECT_EQ(PatchRecordFloat(c.in, 2, 45.0f), c.expected) << c.name;
}

TEST(StoreHeader, TheFirstBytesChooseTheBackend)
{
    auto bytes = [](const std::string &text) { return Blob(text.begin(), text.end()); };
    // The length 4 is needed because the text holds zero bytes, at the first of which a plain
    // conversion would stop. The name therefore begins at offset 4.
    std::string jet = std::string("\x00\x01\x00\x00", 4) + "Standard Jet DB" + std::string(1, '\0');
    std::string ace = std::string("\x00\x01\x00\x00", 4) + "Standard ACE DB" + std::string(1, '\0');
    struct Case {
        std::string header;
        StoreKind expected;
    };
    const Case cases[] = {
        {std::string("SQLite format 3") + std::string(1, '\0') + "rest", StoreKind::Sqlite},
        {"SQLite format 3 but no zero byte", StoreKind::Unknown},
        {jet, StoreKind::Access},
        {ace, StoreKind::Access},
        {"Standard Jet DB at the wrong place", StoreKind::Unknown},
        {jet.substr(0, 12), StoreKind::Unknown}, // cut short
        {"", StoreKind::Unknown},
        {"Line,Station,East,North\n", StoreKind::Unknown},
    };
    // The whole mark must match at its place: twelve bytes of the Jet header reach only "Standard"
    // and stay unknown.
    for (const Case &c : cases)
        EXPECT_EQ(DetectStoreKind(bytes(c.header)), c.expected) << c.header;
}
