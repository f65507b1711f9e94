/*
 * Turns the texts of /proc files into memory and processor figures, and those into report text.
 * The parsers work on text passed to them, which ReadProcText can supply, and share one field
 * splitter and one strict number reader. A figure that cannot be read stays empty and is shown as
 * "n/a", except in the system memory figures, where it counts as 0. The load percentages are
 * differences, so a caller must keep an earlier reading to compare with a later one.
 */
#include "core/procstats.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <vector>

// The order is tied to the indexes CountersFromProc fills: 0, 1, 2, 6 and 7. Moving a name here
// means moving its index there.
const std::array<const char *, ProcessCounterCount> ProcessCounterNames = {
    "PageFaultCount",      "PeakWorkingSetSize",         "WorkingSetSize", "QuotaPeakPagedPoolUsage",
    "QuotaPagedPoolUsage", "QuotaPeakNonPagedPoolUsage", "PagefileUsage",  "PeakPagefileUsage"};

namespace {

// The blank-separated fields of a text.
std::vector<std::string_view> ProcFields(std::string_view text)
{
    // The fields are views into the caller's text and must not outlive it. A run of blanks counts
    // as one separator, so no field is empty.
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (true) {
        at = text.find_first_not_of(" \t\n", at);
        if (at == std::string_view::npos)
            return fields;
        const size_t end = text.find_first_of(" \t\n", at);
        fields.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos)
            return fields;
        at = end;
    }
}

std::optional<int64_t> ProcNumber(std::string_view text)
{
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole field has to be a number that fits: "12kB" and an overflowing value are both
    // refused.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

// The first line with the name decides: if its value is unusable the result is empty, and later
// lines are not tried.
std::optional<int64_t> ProcKilobytesField(std::string_view text, std::string_view name)
{
    size_t at = 0;
    while (at < text.size()) {
        const size_t eol = text.find('\n', at);
        const std::string_view line =
            text.substr(at, eol == std::string_view::npos ? std::string_view::npos : eol - at);
        at = eol == std::string_view::npos ? text.size() : eol + 1;
        // The colon straight after the name keeps it from matching a longer name that begins the
        // same way.
        if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == ':') {
            const auto fields = ProcFields(line.substr(name.size() + 1));
            if (fields.empty())
                return std::nullopt;
            const auto value = ProcNumber(fields[0]);
            // The upper limit keeps the multiplication by 1024 from overflowing.
            if (!value || *value < 0 || *value > INT64_MAX / 1024)
                return std::nullopt;
            // "VmRSS:  1234 kB" gives 1263616; a value without the unit is returned unscaled.
            return fields.size() > 1 && fields[1] == "kB" ? *value * 1024 : *value;
        }
    }
    return std::nullopt;
}

ProcessCounters CountersFromProc(std::string_view status, std::string_view stat)
{
    ProcessCounters counters;
    // The program's name in the stat line may hold blanks and brackets: fields are counted after the
    // last ')'. minflt and majflt are the 10th and 12th fields of the whole line.
    const size_t close = stat.rfind(')');
    if (close != std::string_view::npos) {
        const auto fields = ProcFields(stat.substr(close + 1));
        // The first field after the bracket is the line's 3rd, so the 10th and 12th are at indexes
        // 7 and 9.
        if (fields.size() > 9) {
            const auto minor = ProcNumber(fields[7]);
            const auto major = ProcNumber(fields[9]);
            if (minor && major)
                counters[0] = *minor + *major;
        }
    }
    counters[1] = ProcKilobytesField(status, "VmHWM");
    counters[2] = ProcKilobytesField(status, "VmRSS");
    counters[6] = ProcKilobytesField(status, "VmSize");
    counters[7] = ProcKilobytesField(status, "VmPeak");
    return counters;
}

std::string CounterLine(const ProcessCounters &counters)
{
    std::string line;
    for (size_t i = 0; i < counters.size(); ++i) {
        if (i)
            line += ", ";
        char text[32];
        // 1234 becomes "0000001234"; "n/a" is padded to the same width so that the columns line
        // up.
        if (counters[i])
            std::snprintf(text, sizeof text, "%010" PRId64, *counters[i]);
        else
            std::snprintf(text, sizeof text, "%10s", "n/a");
        line += text;
    }
    return line;
}

SystemMemory SystemMemoryFromMeminfo(std::string_view meminfo)
{
    const auto field = [meminfo](std::string_view name) {
        return ProcKilobytesField(meminfo, name).value_or(0);
    };
    SystemMemory m;
    m.totalVirtual = field("CommitLimit");
    m.usedVirtual = field("Committed_AS");
    m.totalPhysical = field("MemTotal");
    // The cap keeps the used figure from going below zero.
    m.usedPhysical = m.totalPhysical - std::min(field("MemAvailable"), m.totalPhysical);
    return m;
}

std::string SystemMemoryText(const SystemMemory &m, int64_t workingSet)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "Total Virt Mem: %" PRId64 ", \nVirtMemUsed: %" PRId64
                  ", Virt by Me: %d, Total Phys Mem: %" PRId64 "\n PhysMemUsed: %" PRId64
                  "\n PhysMemUsedByMe %" PRId64,
                  m.totalVirtual, m.usedVirtual, 0, m.totalPhysical, m.usedPhysical, workingSet);
    return text;
}

std::optional<CpuTicks> CpuTicksFromStat(std::string_view procStat)
{
    const size_t eol = procStat.find('\n');
    const auto fields = ProcFields(procStat.substr(0, eol));
    // Five fields are the label and the times up to idle. The exact label picks the line for the
    // whole machine, not one such as "cpu0".
    if (fields.size() < 5 || fields[0] != "cpu")
        return std::nullopt;
    CpuTicks ticks;
    for (size_t i = 1; i < fields.size(); ++i) {
        const auto value = ProcNumber(fields[i]);
        if (!value)
            return std::nullopt;
        // user nice system idle iowait irq softirq steal; guest times are already in user and nice.
        if (i <= 8)
            ticks.total += *value;
        // Waiting for input or output (field 5) counts as idle time too.
        if (i == 4 || i == 5)
            ticks.idle += *value;
    }
    return ticks;
}

std::optional<double> CpuBusyPercent(const CpuTicks &before, const CpuTicks &after)
{
    const int64_t total = after.total - before.total;
    if (total <= 0)
        return std::nullopt;
    // If the total grows by 200 ticks and idle by 150, the result is 25.
    return 100.0 * static_cast<double>(total - (after.idle - before.idle)) / static_cast<double>(total);
}

ProgramTimes CurrentProgramTimes()
{
    ProgramTimes t;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Seconds and nanoseconds are both brought to 100 ns units; the microseconds below are
    // multiplied by 10 for the same reason.
    t.system = static_cast<int64_t>(now.tv_sec) * 10000000 + now.tv_nsec / 100;
    rusage usage{};
    // When the call fails, kernel and user time stay 0.
    if (getrusage(RUSAGE_SELF, &usage) == 0) {
        t.kernel = static_cast<int64_t>(usage.ru_stime.tv_sec) * 10000000 + usage.ru_stime.tv_usec * 10;
        t.user = static_cast<int64_t>(usage.ru_utime.tv_sec) * 10000000 + usage.ru_utime.tv_usec * 10;
    }
    return t;
}

std::optional<double> ProgramLoadPercent(const ProgramTimes &before, const ProgramTimes &after,
                                         int processors)
{
    const int64_t elapsed = after.system - before.system;
    // A clock of 0, as in a default ProgramTimes, means no earlier reading. The wall clock can
    // also be set back between readings, which makes elapsed negative.
    if (before.system == 0 || elapsed <= 0 || processors <= 0)
        return std::nullopt;
    const int64_t busy = (after.kernel - before.kernel) + (after.user - before.user);
    // Dividing by the processors makes 100 mean all of them busy: 1 s of work in 2 s on 4
    // processors gives 12.5.
    return 100.0 * static_cast<double>(busy) / static_cast<double>(elapsed) / processors;
}

std::string PercentText(const std::optional<double> &percent)
{
    if (!percent)
        return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", *percent);
    return text;
}

std::string ReadProcText(const std::string &path)
{
    // Reads to the end of the stream without asking for a size; a file that does not open yields
    // no characters.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
