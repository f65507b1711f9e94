#pragma once
// Binary columns of the inversion database hold records of eight little-endian IEEE float32 values
// (32 bytes) back to back, without a header. The codec reads and writes them byte by byte, so the
// result does not depend on the machine's byte order or on the BLOB's alignment.

#include "core/constants.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

using Blob = std::vector<std::uint8_t>;
using FloatRecord = std::array<float, 8>;

constexpr std::size_t BlobRecordBytes = 32;

float ReadFloatLE(const std::uint8_t *bytes);
void WriteFloatLE(float value, std::uint8_t *bytes);

// Eight null values (-99999).
FloatRecord NullRecord();

// Reads a BLOB as a stream of 32-byte records into one buffer that starts as a null record. A read
// past the end leaves the buffer as it was, and a short last record overwrites only the bytes it
// has, so the rest of the buffer keeps the values of the record before it.
class BlobRecordReader {
public:
    explicit BlobRecordReader(std::span<const std::uint8_t> blob);

    // Reads the next record over the buffer; returns the number of bytes read (0 at the end).
    std::size_t Next();
    FloatRecord Record() const;
    float Value(int index) const { return ReadFloatLE(buffer_.data() + 4 * index); }
    // Whole records left, counting a short last one.
    std::size_t RecordsLeft() const;

private:
    std::span<const std::uint8_t> blob_;
    std::size_t position_ = 0;
    std::array<std::uint8_t, BlobRecordBytes> buffer_;
};

void EncodeRecord(const FloatRecord &record, std::uint8_t *out);
Blob EncodeRecords(std::span<const FloatRecord> records);

// The BLOB with float number `index` (0..7) of its first record set to value. Every other byte is
// kept, so a BLOB longer than one record keeps its further records; a shorter one is first filled
// up to one record the way the record reader would see it (its bytes over a null record).
Blob PatchRecordFloat(std::span<const std::uint8_t> blob, int index, float value);
