// libFuzzer target: the header check that chooses a database backend, and the BLOB record codec
// (short, odd-sized and long BLOBs; patching the height into a transmitter record).

#include "model/blobcodec.h"
#include "model/inversionstore.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    (void)DetectStoreKind(bytes);

    // Every whole record decodes and encodes back to the same bytes.
    BlobRecordReader reader(bytes);
    std::vector<FloatRecord> records;
    std::size_t read = 0;
    while (reader.RecordsLeft() > 0) {
        const std::size_t n = reader.Next();
        if (n == BlobRecordBytes)
            records.push_back(reader.Record());
        read += n;
    }
    if (read != size || reader.Next() != 0)
        std::abort();
    const Blob encoded = EncodeRecords(records);
    if (encoded.size() != (size / BlobRecordBytes) * BlobRecordBytes ||
        (!encoded.empty() && std::memcmp(encoded.data(), data, encoded.size()) != 0))
        std::abort();

    // Patching one value changes those four bytes only, and never shortens the BLOB.
    const int index = size > 0 ? data[0] % 8 : 0;
    const Blob patched = PatchRecordFloat(bytes, index, 42.5f);
    if (patched.size() < BlobRecordBytes || patched.size() < size ||
        ReadFloatLE(patched.data() + 4 * index) != 42.5f)
        std::abort();
    for (std::size_t i = 0; i < std::min(size, patched.size()); ++i)
        if ((i < std::size_t(4 * index) || i >= std::size_t(4 * index + 4)) && patched[i] != data[i])
            std::abort();
    return 0;
}
