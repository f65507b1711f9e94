/*
 * Converts float records to and from their stored bytes. ReadFloatLE and WriteFloatLE fix the byte
 * order, and the record functions and the reader build on them. The reader only views the BLOB, so
 * the bytes must outlive it.
 */
#include "model/blobcodec.h"

#include <algorithm>
#include <bit>
#include <cstring>

float ReadFloatLE(const std::uint8_t *bytes)
{
    // Bytes are widened before the shift, as a byte of 0x80 or more shifted by 24 would not fit a
    // signed int. Bytes 00 00 80 3F give 0x3F800000, which is 1.0.
    const std::uint32_t bits = std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) |
                               (std::uint32_t(bytes[2]) << 16) | (std::uint32_t(bytes[3]) << 24);
    return std::bit_cast<float>(bits);
}

void WriteFloatLE(float value, std::uint8_t *bytes)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    bytes[0] = std::uint8_t(bits);
    bytes[1] = std::uint8_t(bits >> 8);
    bytes[2] = std::uint8_t(bits >> 16);
    bytes[3] = std::uint8_t(bits >> 24);
}

FloatRecord NullRecord()
{
    FloatRecord record;
    record.fill(NullValue);
    return record;
}

BlobRecordReader::BlobRecordReader(std::span<const std::uint8_t> blob) : blob_(blob)
{
    EncodeRecord(NullRecord(), buffer_.data());
}

std::size_t BlobRecordReader::Next()
{
    // Never more than what is left, so position_ cannot pass the end and the subtraction cannot
    // wrap. A 40-byte BLOB yields 32, 8 and then 0.
    const std::size_t count = std::min(BlobRecordBytes, blob_.size() - position_);
    if (count > 0)
        std::memcpy(buffer_.data(), blob_.data() + position_, count);
    position_ += count;
    return count;
}

FloatRecord BlobRecordReader::Record() const
{
    FloatRecord record;
    for (int i = 0; i < 8; ++i)
        record[i] = Value(i);
    return record;
}

std::size_t BlobRecordReader::RecordsLeft() const
{
    // Rounds up: 40 bytes left count as 2 records, 0 bytes as none.
    return (blob_.size() - position_ + BlobRecordBytes - 1) / BlobRecordBytes;
}

void EncodeRecord(const FloatRecord &record, std::uint8_t *out)
{
    // out must have room for 32 bytes.
    for (int i = 0; i < 8; ++i)
        WriteFloatLE(record[i], out + 4 * i);
}

Blob EncodeRecords(std::span<const FloatRecord> records)
{
    Blob blob(records.size() * BlobRecordBytes);
    for (std::size_t i = 0; i < records.size(); ++i)
        EncodeRecord(records[i], blob.data() + i * BlobRecordBytes);
    return blob;
}

Blob PatchRecordFloat(std::span<const std::uint8_t> blob, int index, float value)
{
    Blob out;
    if (blob.size() >= BlobRecordBytes) {
        out.assign(blob.begin(), blob.end());
    } else {
        out.resize(BlobRecordBytes);
        EncodeRecord(NullRecord(), out.data());
        std::copy(blob.begin(), blob.end(), out.begin());
    }
    // The clamp keeps the write inside the first record: index 9 changes float 7.
    WriteFloatLE(value, out.data() + 4 * std::clamp(index, 0, 7));
    return out;
}
