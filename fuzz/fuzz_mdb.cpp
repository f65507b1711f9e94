// An Access database file read through the store: its tables, columns, indexes and every row.
#include "fuzz/fuzzsupport.h"
#include "fuzz/storechecks.h"
#include "model/mdbstore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path =
        fuzz::Write("line.mdb", std::string_view(reinterpret_cast<const char *>(data), size));
    // A catalog read that runs away is a finding only when it is not stopped; stopped early here, so
    // that the fuzzer's own time limit does not take it for one.
    MdbStore::CatalogLimits() = {std::chrono::milliseconds(1000), std::uint64_t(256) << 20};
    std::string error;
    const std::unique_ptr<MdbStore> store = MdbStore::Open(path, error);
    if (store)
        fuzz::WorkoutStore(*store);
    return 0;
}
