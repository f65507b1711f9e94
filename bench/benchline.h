#pragma once
// One generated ".cdi" line of 5,000 stations of 30 layers with its ".tem" of 30 channels, for the
// benchmarks that load a line: KORVEL_SECTION_FILE names one; without it the project generator beside
// the benchmarks writes one into a temporary folder.

#include "platform/uitext.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QStringList>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

inline std::string MakeBenchLine(const char *purpose)
{
    if (const char *named = std::getenv("KORVEL_SECTION_FILE"))
        return named;
    namespace fs = std::filesystem;
    const fs::path generator = fs::canonical("/proc/self/exe").parent_path().parent_path() / "make_project";
    const fs::path folder =
        fs::temp_directory_path() / (std::string("korvel_bench_") + purpose + "_" + std::to_string(getpid()));
    const int status =
        QProcess::execute(ToUi(generator.string()),
                          {ToUi(folder.string()), QStringLiteral("--lines"), QStringLiteral("1"),
                           QStringLiteral("--stations"), QStringLiteral("5000"), QStringLiteral("--layers"),
                           QStringLiteral("30"), QStringLiteral("--channels"), QStringLiteral("30")});
    if (status != 0) {
        std::fprintf(stderr, "could not run %s\n", generator.string().c_str());
        std::exit(1);
    }
    return (folder / "L1000.cdi").string();
}

// Runs the benchmarks on the line (its path in sectionFile while they run) with a settings folder of
// their own, since reading a ".tem" file remembers its channel file in the settings; removes both
// afterwards unless the line was named or KORVEL_KEEP is set. Call with the Qt application made.
inline int RunBenchmarksOnLine(int argc, char **argv, const char *purpose, std::string &sectionFile)
{
    std::setlocale(LC_NUMERIC, "C");
    sectionFile = MakeBenchLine(purpose);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    if (!std::getenv("KORVEL_SECTION_FILE") && !std::getenv("KORVEL_KEEP"))
        std::filesystem::remove_all(std::filesystem::path(sectionFile).parent_path(), ec);
    std::filesystem::remove_all(std::getenv("KORVEL_SETTINGS_DIR"), ec);
    return 0;
}

// A settings folder of the benchmark's own, set before the Qt application reads any setting.
inline void UseBenchSettings()
{
    const std::string settings =
        (std::filesystem::temp_directory_path() / ("korvel_bench_settings_" + std::to_string(getpid())))
            .string();
    setenv("KORVEL_SETTINGS_DIR", settings.c_str(), 1);
}
