// The table viewer's file tools on large files, one whole process per measurement so that each can
// stand beside a reference tool's whole process:
//   bench_filetools split <csv> <line column> [append]   one file per line value beside the csv
// Prints the ms of the work itself.

#include "tables/recordtools.h"

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

double Ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

int Usage()
{
    std::fprintf(stderr, "usage: bench_filetools split <csv> <line column> [append]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::setlocale(LC_NUMERIC, "C");
    if (argc < 3)
        return Usage();
    const std::string mode = argv[1];
    const auto start = std::chrono::steady_clock::now();
    if (mode == "split" && argc >= 4) {
        SplitByLineOptions o;
        o.lineField = std::atoi(argv[3]);
        o.append = argc > 4 && std::strcmp(argv[4], "append") == 0;
        const RecordToolOutcome r = SplitFileByLine(argv[2], o);
        if (!r.ok) {
            std::fprintf(stderr, "%s\n", r.message.c_str());
            return 1;
        }
        std::printf("split %zu files %.1f ms\n", r.files.size(), Ms(start));
        return 0;
    }
    return Usage();
}
