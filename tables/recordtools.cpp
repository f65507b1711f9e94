#include "tables/recordtools.h"

#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "core/replacingfile.h"
#include "core/temporaries.h"
#include "tables/commatext.h"
#include "tables/filegrid.h"
#include "tables/recordreader.h"
#include "tables/tablewriters.h"
#include "tables/textcase.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t FlushBytes = size_t(1) << 16;

std::string Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

struct InputName {
    std::string folder, nameExt, base, ext;
    explicit InputName(const std::string &fileName) { SplitPath(fileName, folder, nameExt, base, ext); }
};

// The lines before the first data row, empty ones dropped, as one trimmed text and a line end; nothing
// when there is no header text.
std::string HeaderBlock(const std::vector<std::string> &lines)
{
    std::string joined;
    for (const std::string &line : lines) {
        if (line.empty())
            continue;
        if (!joined.empty())
            joined += "\r\n";
        joined += line;
    }
    joined = Trimmed(joined);
    return joined.empty() ? joined : joined + "\r\n";
}

// Reads the header records; each is passed through make.
template <class Input, class Make> std::string ReadHeader(Input &in, int firstDataRow, Make &&make)
{
    std::vector<std::string> lines;
    for (int i = 1; i < firstDataRow && in.Next(); ++i)
        lines.push_back(make(in));
    return HeaderBlock(lines);
}

bool InsideFolder(const std::string &folder, const std::string &path)
{
    namespace fs = std::filesystem;
    std::string dir = folder;
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    const fs::path file = fs::path(path).lexically_normal();
    return file.has_filename() && file.parent_path() == fs::path(dir).lexically_normal() &&
           file.filename() != "." && file.filename() != "..";
}

bool Exists(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Output files written through buffers, so that a line's file can take records wherever they stand in
// the input without being opened for every record.
class OutputFiles {
public:
    // The handle of the file of that name, compared ignoring case as one line value's files are one
    // file. A file started with replace is written anew and put in place whole once the next file is
    // started or the run ends; else it is appended to.
    size_t Start(const std::string &path, bool replace)
    {
        const auto [it, added] = index_.try_emplace(LowerCase(path), files_.size());
        // Appended files keep their buffers: an unsorted file changes line at almost every record.
        if (it->second != current_ && current_ < files_.size() && files_[current_].replace)
            Finish(files_[current_]);
        if (added) {
            // What a run killed in this folder left is cleared as this one starts.
            if (files_.empty())
                RemoveStaleTemporaries(TargetFolder(path));
            File f;
            f.path = path;
            f.replace = replace;
            files_.push_back(std::move(f));
        }
        current_ = it->second;
        return current_;
    }
    bool Write(size_t file, std::string_view text)
    {
        File &f = files_[file];
        f.buffer.append(text);
        return failed_.empty() && (f.buffer.size() < FlushBytes || Flush(f));
    }
    // Every file finished; after a failure the files still open are dropped, the old ones left whole.
    bool FlushAll()
    {
        for (File &f : files_)
            if (!failed_.empty())
                f.whole.reset();
            else
                Finish(f);
        if (std::string reason;
            failed_.empty() && !unsynced_.empty() && !FlushFileSystemOf(unsynced_, reason)) {
            failed_ = unsynced_;
            // Told after the folder's name, which the reason starts with.
            const std::string named = unsynced_ + ": ";
            why_ = reason.starts_with(named) ? reason.substr(named.size()) : reason;
        }
        unsynced_.clear();
        return failed_.empty();
    }
    bool Known(const std::string &path) const { return index_.count(LowerCase(path)) != 0; }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const File &f : files_)
            names.push_back(f.path);
        return names;
    }
    const std::string &Failed() const { return failed_; }
    // The system's reason, and whether it was the file's open that failed.
    const std::string &FailedWhy() const { return why_; }
    bool FailedToOpen() const { return failedToOpen_; }

private:
    struct File {
        std::string path;
        std::string buffer;
        bool replace = false;
        bool written = false; // appended to, or put in place whole
        // A replaced file while it is written: the old one stays whole until the new one is.
        std::unique_ptr<ReplacingFile> whole;
    };
    bool Flush(File &f)
    {
        int error = 0;
        bool opening = false;
        if (f.replace && !f.written) {
            if (!f.whole) {
                f.whole = std::make_unique<ReplacingFile>(f.path, Disk::DontWait);
                opening = f.whole->Open() < 0;
                error = opening ? errno : 0;
            }
            if (error == 0)
                error = WriteWhole(f.whole->Descriptor(), f.buffer.data(), f.buffer.size());
        } else if (!f.buffer.empty()) {
            error = AppendBytes(f.path, f.buffer, opening);
            f.written = true;
        }
        f.buffer.clear();
        return error == 0 || Fail(f, error, opening);
    }
    // The file's last bytes written and a replaced file put in place.
    bool Finish(File &f)
    {
        bool ok = Flush(f);
        if (f.whole) {
            // A file that takes the place of an older one reaches the disk before it does (fileplace.h).
            // A new file has nothing to lose: the new files of a run reach the disk together at its end,
            // in one flush rather than a wait each.
            const bool replacesOld = Exists(f.path);
            if (ok && !f.whole->Commit())
                ok = Fail(f, errno, false);
            if (!replacesOld)
                unsynced_ = TargetFolder(f.path);
            f.whole.reset();
            f.written = true;
        }
        return ok;
    }
    // The first failure of a run is the one told.
    bool Fail(const File &f, int error, bool opening)
    {
        if (failed_.empty()) {
            failed_ = f.path;
            why_ = std::strerror(error);
            failedToOpen_ = opening;
        }
        return false;
    }
    // 0, or the errno of the step that failed.
    static int AppendBytes(const std::string &path, std::string_view bytes, bool &opening)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        opening = fd < 0;
        if (opening)
            return errno;
        int error = WriteWhole(fd, bytes.data(), bytes.size());
        if (::close(fd) != 0 && error == 0)
            error = errno;
        return error;
    }
    std::vector<File> files_;
    std::unordered_map<std::string, size_t> index_;
    size_t current_ = SIZE_MAX;
    std::string failed_;
    std::string why_;
    bool failedToOpen_ = false;
    std::string unsynced_; // the folder of new files not yet flushed to the disk
    // Thousands of files go into one folder: it is cleared of stale temporaries once, not once per file.
    OneSweepPerFolder sweeps_;
};

RecordToolOutcome Unreadable(const std::string &fileName)
{
    return {false, "Unable to read input file!\n" + fileName + ": it cannot be opened for reading.", {}};
}

// openLead goes before the reason when it was the file's open that failed.
RecordToolOutcome Finish(OutputFiles &out, const std::string &openLead = "")
{
    RecordToolOutcome result;
    result.ok = out.FlushAll();
    result.files = out.Names();
    if (!result.ok)
        result.message = (out.FailedToOpen() ? openLead : std::string()) + "Unable to write " + out.Failed() +
                         ": " + out.FailedWhy() + ".";
    return result;
}

// The input's records as the table viewer reads them, a quoted cell keeping its line breaks, each split
// into its fields.
class InputRecords {
public:
    explicit InputRecords(const std::string &fileName) : fileName_(fileName) {}
    // The file is read through once first, so that a quote that never closes is refused before a file
    // is written; then it is read again from its start.
    std::optional<RecordToolOutcome> Refusal()
    {
        if (!reader_.Open(fileName_))
            return Unreadable(fileName_);
        std::string_view record;
        while (reader_.Next(record)) {
        }
        if (!reader_.Error().empty())
            return RecordToolOutcome{false, ReadError("Nothing was written."), {}};
        if (!reader_.Open(fileName_))
            return Unreadable(fileName_);
        return std::nullopt;
    }
    bool Next()
    {
        if (!reader_.Next(record_))
            return false;
        fields_.Split(record_, ',');
        return true;
    }
    std::string_view Text() const { return record_; }
    const DelimitedFields &Fields() const { return fields_; }
    std::string Field(int index) const
    {
        return index >= 0 && static_cast<size_t>(index) < fields_.size()
                   ? std::string(fields_[static_cast<size_t>(index)])
                   : std::string();
    }
    // The other fields as comma text: a field that holds a separator or a line break stays quoted.
    std::string WithoutField(int index) const
    {
        if (index < 0 || static_cast<size_t>(index) >= fields_.size())
            return std::string(record_);
        std::vector<std::string> cells;
        cells.reserve(fields_.size());
        for (size_t i = 0; i < fields_.size(); ++i)
            if (i != static_cast<size_t>(index))
                cells.emplace_back(fields_[i]);
        return JoinCommaText(cells);
    }
    bool Failed() const { return !reader_.Error().empty(); }
    std::string ReadError(const std::string &then) const
    {
        return "Unable to read input file!\n" + reader_.Error() + " " + then;
    }

private:
    std::string fileName_;
    RecordReader reader_{CommaText, FileGrid::DefaultMaxLineBytes};
    std::string_view record_;
    DelimitedFields fields_;
};

// A read that failed part-way fails the run, whatever was written before it.
RecordToolOutcome ReadFailed(OutputFiles &out, const InputRecords &in)
{
    RecordToolOutcome result = Finish(out);
    result.ok = false;
    result.message = in.ReadError("The files written stop before that record.");
    return result;
}

bool FieldNumber(const DelimitedFields &fields, int index, double &value)
{
    return index >= 0 && static_cast<size_t>(index) < fields.size() &&
           TryParseDouble(fields[static_cast<size_t>(index)], value);
}

} // namespace

std::string OutputNameFromValue(const std::string &value)
{
    std::string name = SanitiseName(value);
    for (char &c : name)
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '_';
    return name;
}

RecordToolOutcome SplitFileByLine(const std::string &fileName, const SplitByLineOptions &options)
{
    InputRecords in(fileName);
    if (auto refused = in.Refusal())
        return *refused;
    const InputName input(fileName);
    const int lineField = options.lineField;
    const std::string header = ReadHeader(in, options.firstDataRow, [&](InputRecords &f) {
        return options.dropLineField ? f.WithoutField(lineField) : std::string(f.Text());
    });

    OutputFiles out;
    // Appending, a value seen before goes straight to its file: an unsorted file changes value at
    // almost every record.
    std::unordered_map<std::string, size_t> fileOfValue;
    std::optional<std::string> current; // no value yet: an empty first value is a value too
    size_t file = 0;
    int records = 0;
    int numbered = 0;
    std::string line;
    while (in.Next()) {
        const DelimitedFields &fields = in.Fields();
        const std::string_view value = lineField < static_cast<int>(fields.size())
                                           ? fields[static_cast<size_t>(lineField)]
                                           : std::string_view();
        if (!current || !SameText(*current, value)) {
            records = 0;
            current = std::string(value);
            const auto known = options.append ? fileOfValue.find(LowerCase(value)) : fileOfValue.end();
            if (known != fileOfValue.end()) {
                file = known->second;
            } else {
                const std::string stem = OutputNameFromValue(*current);
                std::string path = input.folder + stem + "_" + input.nameExt;
                if (!InsideFolder(input.folder, path)) {
                    RecordToolOutcome refused = Finish(out);
                    refused.ok = false;
                    refused.message =
                        "The line value \"" + *current + "\" gives no file name inside " + input.folder;
                    return refused;
                }
                bool withHeader = true;
                if (options.append) {
                    // The header goes into a file only when this run made it.
                    withHeader = !out.Known(path) && !Exists(path);
                    file = out.Start(path, false);
                    fileOfValue.emplace(LowerCase(value), file);
                } else {
                    if (out.Known(path) || Exists(path))
                        path = input.folder + stem + "_" + std::to_string(++numbered) + "_" + input.nameExt;
                    file = out.Start(path, true);
                }
                if (withHeader && !out.Write(file, header))
                    return Finish(out);
            }
        }
        if (options.maxRecords > 0 && records >= options.maxRecords)
            continue;
        if (options.dropLineField) {
            line = in.WithoutField(lineField);
        } else {
            line = in.Text();
        }
        line += "\r\n";
        if (!out.Write(file, line))
            return Finish(out);
        ++records;
    }
    if (in.Failed())
        return ReadFailed(out, in);
    return Finish(out);
}

RecordToolOutcome SaveRecordsPerLine(const std::string &fileName, int lineField, int firstDataRow,
                                     int maxRecords)
{
    InputRecords in(fileName);
    if (auto refused = in.Refusal())
        return *refused;
    const InputName input(fileName);
    const std::string header =
        ReadHeader(in, firstDataRow, [](InputRecords &f) { return std::string(f.Text()); });
    OutputFiles out;
    const size_t file = out.Start(input.folder + input.base + "_100recPerLine" + input.ext, true);
    if (!out.Write(file, header))
        return Finish(out, "Error opening file for writing!\n");
    std::optional<std::string> current;
    int records = 0;
    while (in.Next()) {
        const std::string value = in.Field(lineField);
        if (!current || !SameText(*current, value)) {
            current = value;
            records = 0;
        }
        if (records >= maxRecords)
            continue;
        if (!out.Write(file, std::string(in.Text()) + "\r\n"))
            return Finish(out, "Error opening file for writing!\n");
        ++records;
    }
    if (in.Failed())
        return ReadFailed(out, in);
    return Finish(out, "Error opening file for writing!\n");
}

RecordToolOutcome SplitByPointSeparation(const std::string &fileName, int xField, int yField,
                                         int firstDataRow, double distance)
{
    InputRecords in(fileName);
    if (auto refused = in.Refusal())
        return *refused;
    const InputName input(fileName);
    const std::string header =
        ReadHeader(in, firstDataRow, [](InputRecords &f) { return "Line " + std::string(f.Text()); });
    OutputFiles out;
    int lineNumber = 10000;
    size_t file = 0;
    bool first = true;
    double px = 0, py = 0;
    while (in.Next()) {
        // Coordinates in double: a float loses the metres of a northing near 7,000,000.
        double x = 0, y = 0;
        const bool known = FieldNumber(in.Fields(), xField, x) && FieldNumber(in.Fields(), yField, y);
        const double separation =
            known && x != 0 && y != 0 && px != 0 && py != 0 ? std::hypot(x - px, y - py) : 0.0;
        px = known ? x : 0;
        py = known ? y : 0;
        if (first || separation > distance) {
            if (!first)
                lineNumber += 10;
            first = false;
            file = out.Start(input.folder + input.nameExt + "_Line_" + std::to_string(lineNumber) + input.ext,
                             true);
            if (!out.Write(file, header))
                return Finish(out);
        }
        if (!out.Write(file, std::to_string(lineNumber) + " " + std::string(in.Text()) + "\r\n"))
            return Finish(out);
    }
    if (in.Failed())
        return ReadFailed(out, in);
    return Finish(out);
}

std::string GravityHeaderLine()
{
    return "Pt,Line,Stn,Date,Day,Time,Lat,Long,WGS84_Ht,East,North,AHD_Ht,Meter_Ser_No,Meter_Rdg,"
           "Meter_Error,ETC,  Drift,Corr_Meter,dg,Obs_g,Anom,Freeair,Bouguer_dens,Bouguer_Anom,DecLat,"
           "DecLong,StrLatDMS,StrLongDMS";
}

namespace {

// The largest latitude (column 6) and longitude (column 7) taken as angles, in degrees: longitudes may
// run from 0 to 360 east.
constexpr double MaxGravityDegrees[2] = {90, 360};

// DmsTextToDecimal's value; false when the text holds no number, a part is no number or the value is not
// finite.
bool ReadDms(const std::string &text, double &value)
{
    const std::string trimmed = Trimmed(text);
    const bool negative = (!trimmed.empty() && (trimmed.back() == 'W' || trimmed.back() == 'S')) ||
                          (!trimmed.empty() && trimmed.front() == '-');
    std::string cleaned = trimmed;
    for (char &c : cleaned)
        if (!((c >= '0' && c <= '9') || c == '.'))
            c = ' ';
    double parts[3] = {0, 0, 0};
    size_t at = 0;
    bool ok = true, any = false;
    for (double &part : parts) {
        const size_t begin = cleaned.find_first_not_of(' ', at);
        if (begin == std::string::npos)
            break;
        const size_t end = std::min(cleaned.find(' ', begin), cleaned.size());
        if (!TryParseDouble(std::string_view(cleaned).substr(begin, end - begin), part)) {
            part = 0;
            ok = false;
        }
        any = true;
        at = end;
    }
    const double magnitude = parts[0] + parts[1] / 60 + parts[2] / 3600;
    value = negative ? -magnitude : magnitude;
    return ok && any && std::isfinite(value);
}

// "Data rows 3, 7, 12 hold ..." for the rows whose latitude or longitude is no angle, the first ten named.
std::string NoAngleText(const std::vector<int> &rows)
{
    std::string named;
    const size_t shown = std::min<size_t>(rows.size(), 10);
    for (size_t i = 0; i < shown; ++i)
        named += (i == 0 ? "" : ", ") + std::to_string(rows[i]);
    if (shown < rows.size())
        named += " and " + std::to_string(rows.size() - shown) + " more";
    return (rows.size() == 1 ? "Data row " + named + " holds" : "Data rows " + named + " hold") +
           " a latitude or longitude that is no angle, kept as read and not converted.";
}

} // namespace

RecordToolOutcome FixGravityCsv(const std::string &fileName)
{
    FileGrid table(fileName);
    if (table.Lines.Empty())
        return Unreadable(fileName);
    table.Lines.Insert(0, GravityHeaderLine());
    // Only commas separate: degree texts and "  Drift" hold blanks.
    table.CommaDelimited = true;
    table.ParseTable();
    table.HeaderRow = 0;
    table.FirstDataRow = 1;
    int shortCells = 0;
    int firstShortRow = -1;
    std::vector<int> noAngleRows;
    for (int row = 1; row < table.RowCount; ++row) {
        std::string decimalText[2], dmsText[2];
        for (int k = 0; k < 2; ++k) {
            const std::string text = table.GetCell(6 + k, row);
            // A cell that is no angle keeps its text and gets no converted values.
            double decimal = 0;
            if (!ReadDms(text, decimal) || !(std::fabs(decimal) <= MaxGravityDegrees[k])) {
                if (noAngleRows.empty() || noAngleRows.back() != row)
                    noAngleRows.push_back(row);
                continue;
            }
            decimalText[k] = FloatToStrWidth(decimal, 11, 7);
            dmsText[k] = DecimalToDmsText(decimal, 5);
            // A cell too short for the degrees, minutes and seconds positions keeps its text.
            if (text.size() < 8) {
                if (shortCells++ == 0)
                    firstShortRow = row;
                continue;
            }
            table.SetCell(6 + k, row, text.substr(0, 3) + ":" + text.substr(4, 2) + ":" + text.substr(7));
        }
        table.SetCellOrAppend(24, row, decimalText[0]);
        table.SetCellOrAppend(25, row, decimalText[1]);
        table.SetCellOrAppend(26, row, dmsText[0]);
        table.SetCellOrAppend(27, row, dmsText[1]);
    }
    RecordToolOutcome result;
    const std::string path = fileName + "_DecimalLatLong.csv";
    result.ok = SaveCSV(table, path, "", false);
    if (result.ok)
        result.files.push_back(path);
    if (shortCells > 0)
        result.message = fileName + ": " + std::to_string(shortCells) +
                         " latitude or longitude cells are shorter than 8 characters and were kept as read "
                         "(the first in data row " +
                         std::to_string(firstShortRow) + ").";
    if (!noAngleRows.empty())
        result.message +=
            (result.message.empty() ? fileName + ": " : std::string(" ")) + NoAngleText(noAngleRows);
    return result;
}

double DmsTextToDecimal(const std::string &text)
{
    double value = 0;
    ReadDms(text, value);
    return value;
}

std::string DecimalToDmsText(double value, int decimals)
{
    // Past a billion degrees a double holds no seconds: no angle, and no text.
    if (!(std::fabs(value) <= 1e9))
        return {};
    const bool negative = value < 0;
    const double a = std::fabs(value);
    long long degrees = TruncSaturated<long long>(std::floor(a));
    const double minutesFull = (a - static_cast<double>(degrees)) * 60;
    long long minutes = TruncSaturated<long long>(std::floor(minutesFull));
    double seconds = std::round(600000 * (minutesFull - static_cast<double>(minutes))) * 0.0001;
    // Rounded as it will be printed, so that a printed 60 carries too.
    const double scale = std::pow(10.0, std::min(std::max(decimals, 0), 4));
    seconds = std::round(seconds * scale) / scale;
    if (seconds >= 60) {
        seconds -= 60;
        ++minutes;
    }
    if (minutes >= 60) {
        minutes -= 60;
        ++degrees;
    }
    char text[96];
    const int width = decimals > 0 ? decimals + 3 : 2;
    std::snprintf(text, sizeof text, "%s%lld:%02lld:%0*.*f", negative ? "-" : "", degrees, minutes, width,
                  std::max(decimals, 0), std::fabs(seconds));
    return text;
}
