#pragma once
// Memory and processor figures of this running program, read from /proc. The memory monitor shows
// eight counters whose names come from another system; this is the one place that says what each
// shows here:
//
//   PageFaultCount              minor + major page faults (/proc/self/stat)
//   PeakWorkingSetSize          VmHWM, the peak resident size (/proc/self/status)
//   WorkingSetSize              VmRSS, the resident size
//   QuotaPeakPagedPoolUsage     not available: Linux has no per-process pool quotas
//   QuotaPagedPoolUsage         not available
//   QuotaPeakNonPagedPoolUsage  not available
//   PagefileUsage               VmSize, the virtual size
//   PeakPagefileUsage           VmPeak, the peak virtual size
//
// The system figures: total and used virtual memory are the commit limit and the committed memory,
// total and used physical memory are MemTotal and MemTotal - MemAvailable (/proc/meminfo).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int ProcessCounterCount = 8;
extern const std::array<const char *, ProcessCounterCount> ProcessCounterNames;

// A counter that is not available is empty.
using ProcessCounters = std::array<std::optional<int64_t>, ProcessCounterCount>;

// The counters from the texts of /proc/self/status and /proc/self/stat.
ProcessCounters CountersFromProc(std::string_view status, std::string_view stat);
// A value of /proc/self/status or /proc/meminfo ("VmRSS:  1234 kB") in bytes; empty when missing.
std::optional<int64_t> ProcKilobytesField(std::string_view text, std::string_view name);

// The counters as one log line: each as ten digits with leading zeros, "n/a" for one not available.
std::string CounterLine(const ProcessCounters &counters);

struct SystemMemory {
    int64_t totalVirtual = 0, usedVirtual = 0, totalPhysical = 0, usedPhysical = 0;
};
SystemMemory SystemMemoryFromMeminfo(std::string_view meminfo);
// The report's memory text, every figure a whole number of bytes.
std::string SystemMemoryText(const SystemMemory &memory, int64_t workingSet);

// The "cpu" line of /proc/stat: all time and idle time, in clock ticks.
struct CpuTicks {
    int64_t total = 0, idle = 0;
};
std::optional<CpuTicks> CpuTicksFromStat(std::string_view procStat);
// The machine's busy share between two readings in percent; empty when no time passed.
std::optional<double> CpuBusyPercent(const CpuTicks &before, const CpuTicks &after);

// This program's times in 100 ns units: the clock, and its own kernel and user time.
struct ProgramTimes {
    int64_t system = 0, kernel = 0, user = 0;
};
ProgramTimes CurrentProgramTimes();
// The program's share of the processors between two readings in percent; empty when no time passed or
// there is no earlier reading.
std::optional<double> ProgramLoadPercent(const ProgramTimes &before, const ProgramTimes &after,
                                         int processors);

// A figure or "n/a".
std::string PercentText(const std::optional<double> &percent);

// Reads a whole /proc file (their sizes are not known beforehand); empty when it cannot be read.
std::string ReadProcText(const std::string &path);
