// The /proc readings of the memory monitor on fixed texts, and its figures where nothing was measured.

#include "core/procstats.h"

#include <gtest/gtest.h>

namespace {

const char *const statusText =
    "Name:\tkorvel\nVmPeak:\t 5000000 kB\nVmSize:\t 4000000 kB\nVmLck:\t       0 kB\n"
    "VmHWM:\t 3000000 kB\nVmRSS:\t   12345 kB\nVmSwap:\t       0 kB\nThreads:\t9\n";
// The program's name holds blanks and a bracket, as a name may.
const char *const statText =
    "4242 (my prog) x) S 1 4242 4242 0 -1 4194560 700 0 12 0 55 21 0 0 20 0 9 0 1234 "
    "4096000000 3086 18446744073709551615\n";

} // namespace

TEST(ProcStats, ReadsTheCountersOfThisProgram)
{
    const ProcessCounters c = CountersFromProc(statusText, statText);
    // The fields have to be counted from the last closing bracket. Counted from the first one, the
    // rest of the name, "x)", would pass for a field and shift all the others by one.
    EXPECT_EQ(c[0], 712); // minor 700 + major 12 faults
    EXPECT_EQ(c[1], int64_t(3000000) * 1024);
    EXPECT_EQ(c[2], int64_t(12345) * 1024);
    EXPECT_EQ(c[6], int64_t(4000000) * 1024);
    EXPECT_EQ(c[7], int64_t(5000000) * 1024); // 5 GB: past 32 bits
    for (int pool : {3, 4, 5})
        EXPECT_FALSE(c[static_cast<size_t>(pool)]) << ProcessCounterNames[static_cast<size_t>(pool)];
    // 64-bit figures keep all their digits; counters Linux has not read "n/a".
    EXPECT_EQ(CounterLine(c), "0000000712, 3072000000, 0012641280,        n/a,        n/a,        n/a, "
                              "4096000000, 5120000000");
}

TEST(ProcStats, MissingOrDamagedTextsGiveNothingRatherThanWrongFigures)
{
    const ProcessCounters none = CountersFromProc("", "");
    for (const auto &counter : none)
        EXPECT_FALSE(counter);
    EXPECT_FALSE(CountersFromProc("VmRSS:\tlots kB\n", "1 (x) S 1")[2]);
    // Twenty nines do not fit in 64 bits, so the reading is dropped rather than wrapped or
    // clamped.
    EXPECT_FALSE(CountersFromProc("VmRSS:\t99999999999999999999 kB\n", "")[2]);
    // The field's name has to match from the start of its line, or a longer name ending the same
    // way would answer for it.
    EXPECT_FALSE(ProcKilobytesField("XVmRSS:\t5 kB\n", "VmRSS"));
}

TEST(ProcStats, ReportsSystemMemoryInBytes)
{
    const SystemMemory m =
        SystemMemoryFromMeminfo("MemTotal:       16000000 kB\nMemFree:  100 kB\n"
                                "MemAvailable:    6000000 kB\nCommitLimit:    20000000 kB\n"
                                "Committed_AS:   9000000 kB\n");
    EXPECT_EQ(m.totalPhysical, int64_t(16000000) * 1024);
    // Used memory is the total less MemAvailable, 16000000 - 6000000 kB. MemFree, here 100 kB,
    // plays no part.
    EXPECT_EQ(m.usedPhysical, int64_t(10000000) * 1024);
    // The virtual figures come from CommitLimit and Committed_AS, and the 5 handed in is printed
    // unchanged as this program's share.
    EXPECT_EQ(SystemMemoryText(m, 5),
              "Total Virt Mem: 20480000000, \nVirtMemUsed: 9216000000, Virt by Me: 0, "
              "Total Phys Mem: 16384000000\n PhysMemUsed: 10240000000\n PhysMemUsedByMe 5");
}

TEST(ProcStats, ProcessorLoadWithoutTimePassingIsNotAvailable)
{
    const auto ticks = CpuTicksFromStat("cpu  100 0 100 700 100 0 0 0 0 0\ncpu0 1 2 3 4\n");
    ASSERT_TRUE(ticks);
    // The sum of the "cpu" line: 100 + 0 + 100 + 700 + 100. The "cpu0" line below it must not be
    // added.
    EXPECT_EQ(ticks->total, 1000);
    // Idle time is the fourth and fifth figures together, 700 + 100, so waiting for the disk
    // counts as idle.
    EXPECT_EQ(ticks->idle, 800);
    // The total grows by 500 ticks and idle by 300, which leaves 200 busy out of 500.
    EXPECT_EQ(CpuBusyPercent(*ticks, {1500, 1100}), 40.0);
    EXPECT_EQ(CpuBusyPercent(*ticks, *ticks), std::nullopt); // two readings in the same tick
    EXPECT_FALSE(CpuTicksFromStat("intr 5\n"));

    const ProgramTimes before{10000000, 100, 200}, after{10000000 + 4000, 1100, 1200};
    // Both program times grow by 1000, so 2000 were used in a span of 4000. That is 50 percent of
    // one processor and 25 of two.
    EXPECT_DOUBLE_EQ(*ProgramLoadPercent(before, after, 2), 25.0);
    EXPECT_EQ(ProgramLoadPercent(after, after, 2), std::nullopt);  // no time passed
    // A default ProgramTimes stands for "not read yet". Taken as a real reading, it would give a
    // load averaged over a meaningless span.
    EXPECT_EQ(ProgramLoadPercent({}, after, 2), std::nullopt);     // no earlier reading
    EXPECT_EQ(ProgramLoadPercent(before, after, 0), std::nullopt); // no processors known
    EXPECT_EQ(PercentText(std::nullopt), "n/a");
    EXPECT_EQ(PercentText(25.0), "25.00");
}

TEST(ProcStats, ReadsThisRunningProgram)
{
    const ProcessCounters c =
        CountersFromProc(ReadProcText("/proc/self/status"), ReadProcText("/proc/self/stat"));
    ASSERT_TRUE(c[2]);
    EXPECT_GT(*c[2], 0);
    // Holds on a live process because both figures come from one reading, and the peak resident
    // size is never below the current one.
    EXPECT_GE(*c[1], *c[2]);
    EXPECT_TRUE(CpuTicksFromStat(ReadProcText("/proc/stat")));
}
