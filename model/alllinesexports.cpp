/*
 * Writes results computed from the project's lines into CSV files: time constants, slices, line
 * models, conductance and percent differences. Each export gives RunAllLines a step that turns one
 * loaded line into text, and that text goes to disk through StreamedExport, whose file takes its
 * final name only on Commit. The exports with a single output share OneFileRun, which puts the
 * header in once and ends the run after a failed write. Slices keep one output per value, on disk
 * or in TextBlocks. CollectedMessages gathers what readers and writers report into the result's
 * warnings while lines are processed.
 */
#include "model/alllinesexports.h"

#include "core/constants.h"
#include "core/myutils_convert.h"
#include "core/temporaries.h"
#include "model/aeminterpdata.h"
#include "model/emprofile.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Seconds as a fraction. The steady clock does not jump when the system time is set, so the summed
// times cannot go backwards.
double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// While a run lasts, what the readers and writers would show one box at a time is kept for one
// report at the end; questions still reach the user.
class CollectedMessages : public Interaction {
public:
    // The current handler is remembered before this one is installed, since the destructor puts it
    // back and questions are forwarded to it. The vector given must outlive this object.
    explicit CollectedMessages(std::vector<std::string> &into) : into_(into), previous_(UserInteraction())
    {
        SetUserInteraction(this);
    }
    // Restores the earlier handler. The exports hold this object in an inner block, so the final
    // commits already run with the user's own handler in place.
    ~CollectedMessages() override { SetUserInteraction(&previous_); }
    CollectedMessages(const CollectedMessages &) = delete;
    CollectedMessages &operator=(const CollectedMessages &) = delete;

    void Message(const std::string &text, const std::string &, MessageKind) override { Keep(text); }
    Answer Ask(const std::string &text, const std::string &caption, Buttons buttons, Answer answer) override
    {
        return previous_.Ask(text, caption, buttons, answer);
    }
    // Kept like a plain message: the display time is ignored, so a notice does not hold up the
    // run.
    void TimedNotice(const std::string &text, const std::string &, int, MessageKind) override { Keep(text); }
    bool InputText(const std::string &caption, const std::string &prompt, std::string &value) override
    {
        return previous_.InputText(caption, prompt, value);
    }
    std::optional<std::string> OpenFile(const FileDialogOptions &o) override { return previous_.OpenFile(o); }
    std::vector<std::string> OpenFiles(const FileDialogOptions &o) override { return previous_.OpenFiles(o); }
    std::optional<std::string> SaveFile(const FileDialogOptions &o) override { return previous_.SaveFile(o); }
    std::optional<std::string> ChooseFolder(const std::string &caption, const std::string &start) override
    {
        return previous_.ChooseFolder(caption, start);
    }
    std::optional<uint32_t> ChooseColour(uint32_t initial) override
    {
        return previous_.ChooseColour(initial);
    }
    void Status(const std::string &text) override { previous_.Status(text); }

private:
    // Each distinct text is stored once, in the order first met. A warning repeated for 200 lines
    // gives one entry, so a text that names its line still appears once per line.
    void Keep(const std::string &text)
    {
        if (seen_.insert(text).second)
            into_.push_back(text);
    }

    std::vector<std::string> &into_;
    Interaction &previous_;
    std::set<std::string> seen_;
};

// LoadModel keeps its default of true, and RunAllLines skips lines that fail to load, so the steps
// below can use job.Section without a null check. EveryStation forces the sample interval to 1, so
// an export covers all stations even when the display is thinned out.
AllLinesOptions ReadingWith(const SectionReadOptions &read)
{
    AllLinesOptions o;
    o.Read = read;
    o.EveryStation = true;
    return o;
}

// A run into one streamed file: the file is made before the first line is read; each step's text
// goes in as its line is done; a failed write ends the run.
class OneFileRun {
public:
    // Only stores the path; nothing is opened until Open. The result is held by reference and must
    // outlive this object.
    OneFileRun(const std::string &path, ExportResult &result) : out_(path), result_(result) {}

    bool Open()
    {
        if (out_.Open())
            return true;
        result_.Errors.push_back(out_.Error());
        return false;
    }
    // The line's rows written; the line is skipped when the write fails.
    LineOutcome Put(const std::string &text, std::int64_t rows)
    {
        // The text may begin with the header, so the caller passes the number of data rows
        // separately, counted without it.
        const auto start = Clock::now();
        const bool ok = out_.Write(text);
        result_.Times.Write += Since(start);
        if (!ok)
            return LineOutcome::Skipped("the output could not be written");
        LineOutcome done;
        done.Rows = rows;
        done.Files.push_back(out_.Path());
        return done;
    }
    // Stops the runner after a failed write.
    LineCaption Caption(const LineCaption &caption) const
    {
        // The returned function captures this object, so it must not be used after the OneFileRun
        // is gone. The caller's caption is asked first, even after a failed write, so that the
        // line is still announced before the run ends.
        return [this, caption](int done, int count, const std::string &name) {
            const bool go = !caption || caption(done, count, name);
            return go && !out_.Failed();
        };
    }
    // Call once, after the last line. A failed header write needs no check of its own: Commit
    // refuses a failed output, and its error is then added to the result.
    void Finish(const std::string &header)
    {
        // A run where no line gave rows still leaves a table with its header on top.
        if (!out_.Failed() && !headerWritten_)
            out_.Write(header + "\r\n");
        const auto start = Clock::now();
        if (out_.Commit())
            result_.Files.push_back(out_.Path());
        else
            result_.Errors.push_back(out_.Error());
        result_.Times.Write += Since(start);
    }
    // The header goes in once, before the first rows.
    void Header(std::string &text, const std::string &header)
    {
        // Must be called before Put, with the text that Put will write. A line that yields no rows
        // still carries the header, and later lines then add rows only.
        if (!headerWritten_) {
            text.insert(0, header + "\r\n");
            headerWritten_ = true;
        }
    }
    StreamedExport &Output() { return out_; }

private:
    StreamedExport out_;
    ExportResult &result_;
    bool headerWritten_ = false;
};

std::int64_t CountLineEnds(const std::string &text)
{
    return static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n'));
}

// The index lets a caller leave out leading entries: the conductance export passes 1 to drop the
// header held in rows[0]. An index at or past the end gives an empty text.
std::string JoinRows(const std::vector<std::string> &rows, size_t from)
{
    std::string text;
    for (size_t i = from; i < rows.size(); ++i) {
        text += rows[i];
        text += "\r\n";
    }
    return text;
}

} // namespace

// ---- StreamedExport ----

StreamedExport::StreamedExport(std::string path) : path_(std::move(path)) {}

// Closes only the descriptor opened by ReadBack; the output itself belongs to file_.
StreamedExport::~StreamedExport()
{
    if (readBack_ >= 0)
        ::close(readBack_);
}

// The first failure is the one reported; later calls leave its text alone. Without a reason the
// file's own error text is used, and it is read before cancelWriting so that it describes the
// failure and not the cancelling. A cancelled file can no longer be committed, which leaves an
// existing file at the path in place.
void StreamedExport::Fail(const std::string &reason)
{
    if (error_.empty())
        error_ = "Error saving file: " + path_ +
                 (!reason.empty() ? "\n" + reason
                  : file_         ? "\n" + FromUi(file_->errorString())
                                  : std::string());
    if (file_)
        file_->cancelWriting();
}

bool StreamedExport::Open()
{
    file_ = std::make_unique<ReplacingFileDevice>(path_);
    if (path_.empty() || !file_->open(QIODevice::WriteOnly)) {
        Fail();
        return false;
    }
    // A device without a descriptor gets no window, and Write then leaves the flushing to the
    // file.
    if (const int fd = file_->handle(); fd >= 0)
        window_ = std::make_unique<WritebackWindow>(fd);
    return true;
}

bool StreamedExport::Write(std::string_view text)
{
    if (Failed() || !file_)
        return false;
    // What the file keeps back is on the descriptor before the window acts on its bytes.
    if (file_->write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        (window_ && !file_->flush())) {
        Fail();
        return false;
    }
    // Counts all bytes accepted so far, header included. ExportLineModels works out from this
    // total where each line's rows begin, so it must advance by exactly the bytes written.
    size_ += static_cast<std::int64_t>(text.size());
    if (window_ && !window_->Written(size_)) {
        Fail(std::strerror(errno));
        return false;
    }
    return true;
}

bool StreamedExport::ReadBack(std::int64_t offset, char *into, size_t count)
{
    // The flush puts buffered bytes on the descriptor; without it a read near the end of the
    // output would come up short.
    if (Failed() || !file_ || !file_->flush())
        return false;
    // The file has no name yet; its descriptor is written to only.
    if (readBack_ < 0)
        readBack_ =
            ::open(("/proc/self/fd/" + std::to_string(file_->handle())).c_str(), O_RDONLY | O_CLOEXEC);
    // When errno is 0 there is no system reason to show, and EIO supplies a message that still
    // reads as an error.
    if (readBack_ < 0 || !ReadWholeAt(readBack_, into, count, static_cast<std::uint64_t>(offset))) {
        Fail(std::strerror(errno ? errno : EIO));
        return false;
    }
    return true;
}

bool StreamedExport::Commit()
{
    // Refuses after an earlier failure, so an incomplete output does not replace the file at the
    // path.
    if (Failed() || !file_)
        return false;
    if (!file_->commit()) {
        Fail();
        return false;
    }
    return true;
}

// ---- Time constants ----

LineRange TauLineRange(int startIndex, int endIndex, int lineCount)
{
    // Turns 1-based line numbers into a half-open range of indexes, where 0 or less leaves that
    // end open. Start 3 and end 5 of 10 lines give First 2 and Last 5, which are indexes 2, 3 and
    // 4. First is not limited to the line count here; ExportTimeConstants clamps it.
    LineRange r{0, lineCount};
    if (startIndex > 0)
        r.First = startIndex - 1;
    if (endIndex > 0)
        r.Last = std::min(endIndex, lineCount);
    return r;
}

std::string TauFileName(int fromChannel, int toChannel, const LineRange &range)
{
    // Shows the range 1-based and inclusive again: channels 5 to 12 with First 2 and Last 5 give
    // "TAU_CH_05_12_File003_to_005.csv". The longest int values need 65 characters, so the buffer
    // does not cut the name.
    char name[96];
    std::snprintf(name, sizeof name, "TAU_CH_%02d_%02d_File%03d_to_%03d.csv", fromChannel, toChannel,
                  range.First + 1, range.Last);
    return name;
}

ExportResult ExportTimeConstants(const std::string &projectFolder, const std::vector<std::string> &lines,
                                 const TauExportOptions &options, const std::string &outPath,
                                 Progress *progress, const LineCaption &caption)
{
    ExportResult result;
    OneFileRun out(outPath, result);
    // Without settings the result comes back empty and the output is not begun.
    if (!options.Settings || !out.Open())
        return result;
    // The clamps keep 0 <= first <= last <= the line count, so the iterators below form a valid
    // range. For 5 lines, First 7 and Last 3 both become 5: no line is read and the file holds its
    // header only.
    const int first = std::clamp(options.Range.First, 0, static_cast<int>(lines.size()));
    const int last = std::clamp(options.Range.Last, first, static_cast<int>(lines.size()));
    const std::vector<std::string> chosen(lines.begin() + first, lines.begin() + last);
    const std::string header = "Line, Station, East, North, Tau, Ch_from, Ch_to, TauAlt, Ch_toAlt";
    {
        CollectedMessages messages(result.Warnings);
        result.Lines = RunAllLines(
            projectFolder, chosen, ReadingWith(options.Read),
            [&](const LineJob &job) {
                eMProfile *em = job.Section->EMProfile.get();
                if (!em || em->Decays.empty())
                    return LineOutcome::Skipped("the line has no decays");
                const auto start = Clock::now();
                // The channels in the options count from 1, the profile's from 0.
                em->ComputeTimeConstants(options.FromChannel - 1, options.ToChannel - 1, *options.Settings);
                std::vector<std::string> rows;
                em->AppendTauRows(job.Section->LineName, &rows, true, options.Settings->Component);
                std::string text = JoinRows(rows, 0);
                result.Times.Compute += Since(start);
                out.Header(text, header);
                return out.Put(text, static_cast<std::int64_t>(rows.size()));
            },
            progress, out.Caption(caption));
    }
    out.Finish(header);
    return result;
}

// ---- Slices ----

std::vector<int> SliceRange::Values() const
{
    // An interval of 0 or less gives no values, as the loop could not end. The counter is wider
    // than int, so stepping past a maximum near the int limit does not overflow. Min 0, Max 100
    // and Interval 30 give 0, 30, 60 and 90: the maximum appears only when a step lands on it.
    std::vector<int> values;
    if (Interval <= 0)
        return values;
    for (long long v = Min; v <= Max; v += Interval)
        values.push_back(static_cast<int>(v));
    return values;
}

std::string ReadSliceRange(const std::string &minText, const std::string &maxText,
                           const std::string &intervalText, bool inMemory, SliceRange &range)
{
    // Text that is not a number becomes this marker, so a typed -99999 is taken as missing too.
    constexpr int Unset = -99999;
    range.Min = StrToIntDefault(minText, Unset);
    range.Max = StrToIntDefault(maxText, Unset);
    range.Interval = StrToIntDefault(intervalText, Unset);
    // The two modes differ on a range of one value: 50 to 50 is refused in memory, while on disk
    // it gives a single slice.
    if (inMemory) {
        if (range.Min == Unset || range.Max == Unset || range.Interval == Unset || range.Max <= range.Min)
            return "Error in setting minimun, maximum or interval!";
    } else {
        if (range.Max < range.Min)
            return "Error in setting minimun > maximum!";
        if (range.Min == Unset || range.Max == Unset)
            return "Error with minimun, maximum value!";
        if (range.Interval == Unset)
            return "Error with interval value!";
    }
    // A step of zero or less would never reach the maximum.
    if (range.Interval <= 0)
        return "Error with interval value! The interval must be above 0.";
    return {};
}

std::string SliceFileName(const std::string &typeCaption, int value)
{
    char number[32];
    // The width of four includes a minus sign: 50 becomes "0050" and -50 becomes "-050".
    std::snprintf(number, sizeof number, "%04i", value);
    return typeCaption + "_Slice_" + number + ".csv";
}

namespace {

// A slice's text in blocks of a fixed size, mapped from the system rather than taken from the heap:
// growing one string would copy it and hold up to twice its bytes, and heap blocks lie between the
// lines' freed memory, which then cannot go back. A block's pages count only once written.
class TextBlocks {
public:
    TextBlocks() = default;
    ~TextBlocks() { Clear(); }
    // The source must end up empty, or both objects would unmap the same blocks.
    TextBlocks(TextBlocks &&other) noexcept : blocks_(std::move(other.blocks_)), used_(other.used_)
    {
        other.blocks_.clear();
        other.used_ = 0;
    }
    TextBlocks(const TextBlocks &) = delete;
    TextBlocks &operator=(const TextBlocks &) = delete;
    TextBlocks &operator=(TextBlocks &&) = delete;

    bool Append(std::string_view text)
    {
        while (!text.empty()) {
            // A block is mapped only when a byte needs it, so the last block always holds
            // something and the ones before it are full. Appending 5 MiB to an empty object fills
            // one block of 4 MiB and leaves used_ at 1 MiB in the second.
            if (blocks_.empty() || used_ == BlockSize) {
                void *block =
                    ::mmap(nullptr, BlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                // Text copied before this point stays in the blocks, so a caller cannot simply
                // append the same text again; ExportSlices gives up the whole run instead.
                if (block == MAP_FAILED)
                    return false;
                blocks_.push_back(static_cast<char *>(block));
                used_ = 0;
            }
            const size_t n = std::min(text.size(), BlockSize - used_);
            std::memcpy(blocks_.back() + used_, text.data(), n);
            used_ += n;
            text.remove_prefix(n);
        }
        return true;
    }
    bool WriteTo(StreamedExport &out) const
    {
        // Only the last block can be partly filled, so used_ applies to it alone.
        for (size_t i = 0; i < blocks_.size(); ++i)
            if (!out.Write(std::string_view(blocks_[i], i + 1 == blocks_.size() ? used_ : BlockSize)))
                return false;
        return true;
    }
    void Clear()
    {
        // Leaves the object empty and reusable, so the destructor running after an explicit Clear
        // has nothing left to unmap.
        for (char *block : blocks_)
            ::munmap(block, BlockSize);
        blocks_.clear();
        used_ = 0;
    }

private:
    static constexpr size_t BlockSize = size_t{4} << 20;
    std::vector<char *> blocks_;
    size_t used_ = 0; // in the last block
};

} // namespace

ExportResult ExportSlices(const std::string &projectFolder, const std::vector<std::string> &lines,
                          const SliceOptions &options, const SliceRange &range, Progress *progress,
                          const LineCaption &caption, const SliceSteps &steps)
{
    ExportResult result;
    const std::vector<int> values = range.Values();
    if (values.empty())
        return result;
    // A file per value into one folder: the folder is cleared of stale temporaries once.
    const OneSweepPerFolder sweeps;
    const std::string header = std::string(InterpLine::CSVHeader()) + "\r\n";
    std::vector<std::string> paths;
    for (int v : values)
        paths.push_back(
            (std::filesystem::path(options.Folder) / SliceFileName(options.TypeCaption, v)).string());
    // Every file is begun before a line is read, so that a folder that cannot take them is found at
    // once; each takes the place of an earlier run's file only when it is complete. Kept in memory,
    // the rows wait for the end, and the files with them.
    std::vector<std::unique_ptr<StreamedExport>> onDisk;
    for (const std::string &path : paths) {
        auto out = std::make_unique<StreamedExport>(path);
        if (!out->Open() || !out->Write(header)) {
            result.Errors.push_back(out->Error());
            return result;
        }
        // In memory mode the output goes out of scope here uncommitted: it has only tested that
        // the folder takes the file. On disk, one output per value stays open for the whole run,
        // and onDisk[k], paths[k] and values[k] belong together.
        if (!options.InMemory)
            onDisk.push_back(std::move(out));
    }
    std::vector<TextBlocks> memory(options.InMemory ? values.size() : 0);
    // Set inside the step and read by the caption function below. The runner merely skips a line
    // whose step fails, so without this flag it would go on to the next line with incomplete
    // slices.
    bool failed = false;
    {
        CollectedMessages messages(result.Warnings);
        const int8_t mode = options.Depth ? 3 : 2;
        result.Lines = RunAllLines(
            projectFolder, lines, ReadingWith(options.Read),
            [&](const LineJob &job) {
                ModelSection &section = *job.Section;
                LineOutcome outcome;
                std::string text;
                // Each value gets a new InterpLine, so nothing picked for one slice carries over
                // to the next. The outcome's rows add up over the values: 3 slices of 100 rows
                // count as 300 for the line.
                for (size_t k = 0; k < values.size(); ++k) {
                    const auto start = Clock::now();
                    section.ComputeExtents();
                    InterpLine surface;
                    surface.LineName = section.LineName;
                    const float v = static_cast<float>(values[k]);
                    if (options.Depth)
                        surface.AutoPickDepth(v, section, true);
                    else
                        surface.AutoPickRL(v, section, true);
                    surface.Revert();
                    surface.interpolate(1, section, mode, options.Pick);
                    text.clear();
                    surface.AppendRowsText(text, options.InMemory);
                    outcome.Rows += CountLineEnds(text);
                    result.Times.Compute += Since(start);
                    const auto written = Clock::now();
                    if (options.InMemory) {
                        if (!memory[k].Append(text)) {
                            result.Errors.push_back("Not enough memory for the slice " + paths[k]);
                            failed = true;
                            return LineOutcome::Skipped("out of memory");
                        }
                    } else if (!onDisk[k]->Write(text)) {
                        result.Errors.push_back(onDisk[k]->Error());
                        failed = true;
                        return LineOutcome::Skipped("a slice file could not be written");
                    }
                    result.Times.Write += Since(written);
                    if (steps.ValueDone)
                        steps.ValueDone(values[k], job.LineName);
                }
                return outcome;
            },
            progress,
            [&](int done, int count, const std::string &name) {
                // The caller's caption comes first, so the failing line is still announced before
                // the run stops.
                return (!caption || caption(done, count, name)) && !failed;
            });
    }
    // A failed run leaves every file of the earlier run as it was.
    if (failed)
        return result;
    // Files are committed one by one. When one fails, its error is recorded and the others are
    // still saved, so the result can hold both files and errors.
    for (size_t k = 0; k < values.size(); ++k) {
        const auto start = Clock::now();
        if (options.InMemory) {
            if (steps.Saving)
                steps.Saving(values[k]);
            StreamedExport out(paths[k]);
            const bool ok = out.Open() && out.Write(header) && memory[k].WriteTo(out) && out.Commit();
            // Cleared whether or not the save worked, so memory shrinks slice by slice while the
            // rest are written.
            memory[k].Clear();
            if (!ok) {
                result.Errors.push_back(out.Error());
                continue;
            }
        } else if (!onDisk[k]->Commit()) {
            result.Errors.push_back(onDisk[k]->Error());
            continue;
        }
        result.Times.Write += Since(start);
        result.Files.push_back(paths[k]);
    }
    return result;
}

// ---- Line models ----

namespace {

// Where a line's wide rows lie in the output, and how many layers they have.
struct WideSpan {
    // Begin is a byte offset in the first output, past the header if this line was the one that
    // brought it.
    std::int64_t Begin = 0;
    std::int64_t Size = 0;
    int Layers = 0;
    size_t FileNameBytes = 0; // the file-name column that ends each row, with its comma
};

// The fields of layers a row lacks: five null values for each.
std::string NullLayers(int count)
{
    std::string fields;
    // A line of 20 layers beside one of 30 lacks 10, which makes 50 fields. Each begins with its
    // comma, so the text can be inserted directly after the last value of a row.
    for (int i = 0; i < 5 * count; ++i)
        fields += ",-99999";
    return fields;
}

// The rows of the spans, read back from one output and written to the other, each filled with null
// layers up to the widest line before its file-name column.
bool PadToWidest(StreamedExport &from, const std::vector<WideSpan> &spans, int widest, StreamedExport &to)
{
    constexpr std::int64_t Piece = std::int64_t{8} << 20;
    std::string text, padded;
    // Only the spans are copied, so the first output's header, which fits one line's layer count,
    // is left behind.
    for (const WideSpan &span : spans) {
        const std::string fill = NullLayers(widest - span.Layers);
        size_t kept = 0; // bytes of a row begun in the piece before
        for (std::int64_t at = span.Begin, left = span.Size; left > 0;) {
            const auto n = static_cast<size_t>(std::min(Piece, left));
            // The new piece is read in behind the unfinished row kept from the last one, so a row
            // split between two pieces is padded as one.
            text.resize(kept + n);
            if (!from.ReadBack(at, text.data() + kept, n))
                return false;
            at += static_cast<std::int64_t>(n);
            left -= static_cast<std::int64_t>(n);
            // Rows end in CR LF; the names in them hold no line ends.
            const size_t whole = fill.empty() ? text.size() : text.rfind('\n') + 1;
            padded.clear();
            for (size_t row = 0; row < whole && !fill.empty();) {
                const size_t end = text.find('\n', row) + 1;
                // The part that must stay last is the line end plus the file-name column. For
                // "a,1,x.cdi" with CR LF the row has 11 bytes and FileNameBytes is 6, so ending is
                // 8 and cut falls after "a,1": the null fields go between the values and ",x.cdi".
                const size_t ending = (end - row >= 2 && text[end - 2] == '\r' ? 2 : 1) + span.FileNameBytes;
                const size_t cut = end - std::min(ending, end - row);
                padded.append(text, row, cut - row).append(fill).append(text, cut, end - cut);
                row = end;
            }
            if (!to.Write(fill.empty() ? std::string_view(text) : std::string_view(padded)))
                return false;
            text.erase(0, whole);
            kept = text.size();
        }
        // A last row without a line end is written as it stands, unpadded.
        if (!text.empty() && !to.Write(text))
            return false;
        text.clear();
    }
    return true;
}

} // namespace

ExportResult ExportLineModels(const std::string &projectFolder, const std::vector<std::string> &lines,
                              const LineModelOptions &options, const std::string &outPath, Progress *progress,
                              const LineCaption &caption)
{
    ExportResult result;
    OneFileRun out(outPath, result);
    if (!out.Open())
        return result;
    std::string header;
    std::vector<WideSpan> spans;
    int widest = 0;
    {
        CollectedMessages messages(result.Warnings);
        std::string text;
        result.Lines = RunAllLines(
            projectFolder, lines, ReadingWith(options.Read),
            [&](const LineJob &job) {
                ModelSection &section = *job.Section;
                section.FileNameColumn = options.IncludeFileName;
                const auto start = Clock::now();
                text.clear();
                if (options.Long)
                    section.AppendLongRows(text);
                else
                    section.AppendWideRows(text);
                // The first line to reach the step supplies the header. For wide rows it fits that
                // line's layer count only, which is why lines of different widths need the second
                // pass below.
                if (header.empty())
                    header = options.Long ? section.LongHeader() : section.WideHeader();
                // Rows and bytes are taken before Header puts its line in front, so neither
                // includes it.
                const std::int64_t rows = CountLineEnds(text);
                result.Times.Compute += Since(start);
                const auto rowBytes = static_cast<std::int64_t>(text.size());
                out.Header(text, header);
                LineOutcome outcome = out.Put(text, rows);
                if (outcome.Done && !options.Long) {
                    const int layers = std::max<int>(section.LayerCount, 0);
                    // Size is read after the write, so subtracting the row bytes gives the start
                    // of the rows. With a header of 300 bytes and rows of 1000, Size is 1300 and
                    // Begin is 300.
                    spans.push_back({out.Output().Size() - rowBytes, rowBytes, layers,
                                     options.IncludeFileName ? section.FilePath.size() + 1 : 0});
                    widest = std::max(widest, layers);
                }
                return outcome;
            },
            progress, out.Caption(caption));
    }
    // No line reached the step, so an empty section supplies the header for a table without rows.
    if (header.empty()) {
        ModelSection empty;
        empty.FileNameColumn = options.IncludeFileName;
        header = options.Long ? empty.LongHeader() : empty.WideHeader();
    }
    // An empty list counts as even, so long rows, which record no spans, take the direct way out.
    const bool even =
        std::all_of(spans.begin(), spans.end(), [&](const WideSpan &s) { return s.Layers == widest; });
    if (even || out.Output().Failed()) {
        out.Finish(header);
        return result;
    }
    // Lines of different layer counts: the file is made again under the widest line's header.
    const auto start = Clock::now();
    // Uses the same path while the first output is still open, because that one is now the source
    // of the rows. The first is not committed; only this second file takes the final name.
    StreamedExport padded(outPath);
    if (padded.Open() && padded.Write(ModelSection::WideHeader(widest, options.IncludeFileName) + "\r\n") &&
        PadToWidest(out.Output(), spans, widest, padded) && padded.Commit())
        result.Files.push_back(outPath);
    else
        result.Errors.push_back(padded.Failed() ? padded.Error() : out.Output().Error());
    result.Times.Write += Since(start);
    return result;
}

// ---- Conductance ----

namespace {

const std::string ConductanceHeader =
    "Line,Station,East,North,SurfaceRL,MaxLayer,MinDepth,MaxDepth,LastLayer,Thickness,Conductance";

// The index must lie within InterpFileSuffixes; ExportConductance checks that before the run
// starts.
std::string SurfaceFile(const ModelSection &section, int surface)
{
    return section.FilePath + std::string(InterpFileSuffixes[static_cast<size_t>(surface)]);
}

bool IsFile(const std::string &path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

ExportResult ExportConductance(const std::string &projectFolder, const std::vector<std::string> &lines,
                               const ConductanceOptions &options, const std::string &outPath,
                               Progress *progress, const LineCaption &caption)
{
    ExportResult result;
    // A negative Bottom is allowed and means a single surface. An index out of range returns an
    // empty result before the output is begun.
    if (options.Top < 0 || options.Top >= static_cast<int>(InterpFileSuffixes.size()) ||
        options.Bottom >= static_cast<int>(InterpFileSuffixes.size()))
        return result;
    OneFileRun out(outPath, result);
    if (!out.Open())
        return result;
    {
        CollectedMessages messages(result.Warnings);
        result.Lines = RunAllLines(
            projectFolder, lines, ReadingWith(options.Read),
            [&](const LineJob &job) {
                ModelSection &section = *job.Section;
                const auto start = Clock::now();
                InterpLine top, bottom;
                top.LineName = bottom.LineName = section.LineName;
                const std::string topFile = SurfaceFile(section, options.Top);
                const bool twoSurfaces = options.Bottom >= 0;
                // One surface: a line without its file gives rows of zeros. Two: without the top
                // surface the line gives none; without the bottom one it integrates from the ground.
                if (IsFile(topFile))
                    top.LoadCSV(topFile, &section, true);
                else if (twoSurfaces)
                    return LineOutcome::Skipped("no file " + topFile);
                // Stays null for a single surface, and also when the bottom file is missing or
                // does not load.
                InterpLine *lower = nullptr;
                if (twoSurfaces) {
                    const std::string bottomFile = SurfaceFile(section, options.Bottom);
                    if (IsFile(bottomFile) && bottom.LoadCSV(bottomFile, &section, true))
                        lower = &bottom;
                }
                // The header takes rows[0], so the text is joined from index 1 and the row count
                // is one less than the size. OneFileRun then writes it once for the file and not
                // for each line.
                std::vector<std::string> rows{ConductanceHeader};
                section.ComputeConductance(&rows, &top, lower);
                std::string text = JoinRows(rows, 1);
                result.Times.Compute += Since(start);
                out.Header(text, ConductanceHeader);
                return out.Put(text, static_cast<std::int64_t>(rows.size() - 1));
            },
            progress, out.Caption(caption));
    }
    out.Finish(ConductanceHeader);
    return result;
}

// ---- Percent differences ----

ExportResult ExportPercentDiffs(const std::string &projectFolder, const std::vector<std::string> &lines,
                                const SectionReadOptions &read, const std::string &outPath,
                                Progress *progress, const LineCaption &caption)
{
    ExportResult result;
    OneFileRun out(outPath, result);
    if (!out.Open())
        return result;
    {
        CollectedMessages messages(result.Warnings);
        // Shared by all the steps, so it must be cleared for each line, or the earlier lines' rows
        // would be written again.
        std::string text;
        result.Lines = RunAllLines(
            projectFolder, lines, ReadingWith(read),
            [&](const LineJob &job) {
                const eMProfile *em = job.Section->EMProfile.get();
                if (!em || em->Decays.empty())
                    return LineOutcome::Skipped("the line has no decays");
                const auto start = Clock::now();
                text.clear();
                em->AppendPCDiffRows(job.Section->LineName, text);
                result.Times.Compute += Since(start);
                out.Header(text, eMProfile::PCDiffHeader);
                // The count reported is the number of decays, not the line ends in the text.
                return out.Put(text, static_cast<std::int64_t>(em->Decays.size()));
            },
            progress, out.Caption(caption));
    }
    out.Finish(eMProfile::PCDiffHeader);
    return result;
}
