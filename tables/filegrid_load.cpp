#include "tables/filegrid.h"

#include "core/inlines.h"
#include "core/workers.h"
#include "platform/interaction.h"
#include "tables/commatext.h"
#include "tables/linereader.h"
#include "tables/linescan.h"
#include "tables/textcase.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Only the first lines are read in that mode: a map layer looks at a table's head before loading it.
constexpr int FirstLinesCount = 10;
// A text table never holds a NUL byte; one among the first bytes marks a binary file.
constexpr size_t BinaryProbeBytes = 65536;
// Rows per job when the cells of every row are counted on all cores.
constexpr size_t CountJobRows = 8192;

// Bytes read at a time: each piece is scanned for its lines while it is still in the cache.
constexpr size_t ReadPieceBytes = size_t(1) << 20;

// The next line up to LF, without it; false at the end of the file. A line that goes on past limit bytes
// sets tooLong and is not read further, so a file of one endless line costs no more than the limit.
bool ReadLineUpTo(std::istream &in, std::string &line, size_t limit, bool &tooLong)
{
    line.clear();
    tooLong = false;
    std::streambuf *buffer = in.rdbuf();
    int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof())
        return false;
    for (; c != std::char_traits<char>::eof() && c != '\n'; c = buffer->sbumpc()) {
        if (line.size() == limit) {
            tooLong = true;
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
    return true;
}

// The 1-based number of the first line longer than limit bytes (CR, LF and CR LF end lines), 0 when none.
size_t FirstLineLongerThan(std::string_view text, size_t limit)
{
    size_t number = 1;
    for (size_t at = 0; at < text.size();) {
        // LF ends most lines; only a stretch without one that is too long is looked at for CRs.
        const size_t lf = std::min(text.find('\n', at), text.size());
        if (lf - at > limit) {
            for (size_t start = at; start < lf;) {
                const size_t cr = std::min(text.find('\r', start), lf);
                if (cr - start > limit)
                    return number;
                ++number;
                start = cr + 1;
            }
        } else {
            number += 1;
        }
        at = lf + 1;
    }
    return 0;
}

// The whole file in one block; a file that grows while it is read is read to its end. After every
// piece read, read(text, filled, expected, done) is called with the bytes read so far, the file's size
// when it was opened, and whether the file is read to its end.
template <class ReadFn>
std::shared_ptr<TextBlock> ReadWholeFile(const std::string &fileName, std::string &error, ReadFn &&read)
{
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    const size_t expected =
        ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
    try {
        auto block = std::make_shared<TextBlock>(expected + 1);
        PreferLargePages(block->data(), expected);
        size_t filled = 0;
        for (;;) {
            if (filled == block->capacity()) {
                auto bigger = std::make_shared<TextBlock>(block->capacity() * 2);
                std::memcpy(bigger->data(), block->data(), filled);
                block = std::move(bigger);
            }
            const ssize_t got =
                ::read(fd, block->data() + filled, std::min(block->capacity() - filled, ReadPieceBytes));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                error = std::strerror(errno);
                ::close(fd);
                return nullptr;
            }
            filled += static_cast<size_t>(got);
            read(block->data(), filled, expected, got == 0);
            if (got == 0)
                break;
        }
        ::close(fd);
        block->SetSize(filled);
        return block;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

enum class TextMark { None, Utf8, Utf16LE, Utf16BE };

// The byte-order mark at the start of a text.
TextMark MarkOf(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        return TextMark::Utf8;
    if (text.substr(0, 2) == "\xFF\xFE")
        return TextMark::Utf16LE;
    if (text.substr(0, 2) == "\xFE\xFF")
        return TextMark::Utf16BE;
    return TextMark::None;
}

// A byte-order mark selects UTF-8 or UTF-16 (both held as UTF-8); without one the bytes are kept as
// they are.
std::shared_ptr<const TextBlock> DecodeText(std::shared_ptr<TextBlock> block)
{
    const std::string_view text = block->View();
    const TextMark mark = MarkOf(text);
    if (mark == TextMark::Utf8) {
        block->DropFront(3);
        return block;
    }
    if (mark == TextMark::Utf16LE || mark == TextMark::Utf16BE) {
        QStringDecoder decoder(mark == TextMark::Utf16LE ? QStringConverter::Utf16LE
                                                         : QStringConverter::Utf16BE);
        const QString decoded =
            decoder(QByteArrayView(text.data() + 2, static_cast<qsizetype>(text.size() - 2)));
        const QByteArray utf8 = decoded.toUtf8();
        return std::make_shared<const TextBlock>(
            std::string(utf8.constData(), static_cast<size_t>(utf8.size())));
    }
    return block;
}

bool LooksBinary(const TextBlock &text)
{
    return std::memchr(text.data(), 0, std::min(text.size(), BinaryProbeBytes)) != nullptr;
}

} // namespace

FileGrid::FileGrid() : Tem(std::make_unique<TEMHeader>()) {}

FileGrid::FileGrid(const std::string &fileName) : FileGrid()
{
    LoadFile(fileName);
}

FileGrid::~FileGrid() = default;

void FileGrid::ClearRows()
{
    Rows().Clear();
    ColCount = 0;
    RowCount = 0;
}

void FileGrid::MakeRowsLater(std::function<LineList::Text()> make)
{
    rows_.Clear();
    Lines.MakeLater([this, make = std::move(make)] {
        try {
            Lines.AssignText(make(), CommaText);
            rows_.Reset(Lines.SharedText(), CommaText);
            SplitLinesIntoRows(0, CommaText);
        } catch (const std::bad_alloc &) {
            Lines.Clear();
            rows_.Clear();
            ColCount = RowCount = 0;
            ShowError("The rows of " + FileName + " cannot be shown: not enough memory", "File Error");
        }
    });
}

void FileGrid::ClearLists()
{
    Lines.Clear();
    ColumnNames.clear();
    ColumnFormats.clear();
}

void FileGrid::SplitFileName()
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(FileName, ec))
        return;
    std::string fileName, baseName, ext;
    SplitPath(FileName, Folder, fileName, baseName, ext);
}

void FileGrid::StartLoading(const std::string &fileName)
{
    FileName = fileName;
    Lines.Clear();
    HeaderLines.Clear();
    ColumnNames.clear();
    ColumnFormats.clear();
    Tem = std::make_unique<TEMHeader>();
    IsLas = IsTem = IsDefinitionFile = HasDefinitions = false;
    TabDelimited = CommaDelimited = false;
    ColCount = RowCount = 0;
    SplitPath(fileName, Folder, NameExt, Name, Ext);
}

void FileGrid::LoadText(const std::string &fileName, std::string text)
{
    StartLoading(fileName);
    File.Set(fileName, "");
    IsDefinitionFile = SameText(Ext, ".dfn") || SameText(Ext, ".nam");
    IsLas = SameText(Ext, ".las");
    IsTem = SameText(Ext, ".tem");
    Lines.AssignText(std::move(text));
    ReadDatDefinitions();
    ParseTable();
}

void FileGrid::LoadFile(const std::string &fileName)
{
    StartLoading(fileName);

    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) {
        ParseTable();
        return;
    }
    File.Set(fileName, "");
    IsDefinitionFile = SameText(Ext, ".dfn") || SameText(Ext, ".nam");
    if (FirstLinesOnly) {
        std::ifstream in(fileName, std::ios::binary);
        std::string line;
        bool tooLong = false;
        for (int i = 0; i < FirstLinesCount && ReadLineUpTo(in, line, MaxLineBytes + 1, tooLong); ++i) {
            if (tooLong || line.size() > MaxLineBytes + (line.ends_with('\r') ? 1 : 0)) {
                Lines.Clear();
                ReportLongLine(static_cast<size_t>(i) + 1);
                break;
            }
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            std::string items;
            for (const std::string &cell : SplitCells(line, CommaText))
                items += cell + "\r\n";
            Lines.Add(std::move(items));
        }
    } else {
        IsLas = SameText(Ext, ".las");
        IsTem = SameText(Ext, ".tem");
        ReadText();
    }
    ReadDatDefinitions();
    ParseTable();
}

bool FileGrid::ReadText()
{
    std::string error;
    try {
        // The lines, and the cells of the widest, are found as the file is read; the mark at its start
        // decides where the text begins, and text held as UTF-16 is scanned once it is decoded.
        LineScan scan(TableRule());
        bool started = false;
        bool scanning = false;
        std::shared_ptr<TextBlock> block =
            ReadWholeFile(FileName, error, [&](const char *data, size_t filled, size_t expected, bool done) {
                if (!started && (filled >= 3 || done)) {
                    started = true;
                    const TextMark mark = MarkOf(std::string_view(data, filled));
                    scanning = mark == TextMark::None || mark == TextMark::Utf8;
                    if (scanning)
                        scan.Start(mark == TextMark::Utf8 ? 3 : 0, expected);
                }
                if (scanning && done)
                    scan.Finish(data, filled);
                else if (scanning)
                    scan.Scan(data, filled);
            });
        if (!block) {
            ReportReadProblem(error, FileName);
            return false;
        }
        std::shared_ptr<const TextBlock> text = DecodeText(std::move(block));
        if (LooksBinary(*text)) {
            ReportReadProblem("not a text file", FileName);
            return false;
        }
        if (const size_t line =
                FirstLineLongerThan(std::string_view(text->data(), text->size()), MaxLineBytes)) {
            ReportLongLine(line);
            return false;
        }
        if (scanning)
            Lines.AssignText(std::move(text), scan);
        else
            Lines.AssignText(std::move(text), TableRule());
    } catch (const std::bad_alloc &) {
        Lines.Clear();
        ReportReadProblem("not enough memory to read the file", FileName);
        return false;
    }
    return true;
}

void FileGrid::ReportLongLine(size_t line) const
{
    ReportReadProblem("line " + std::to_string(line) + " is longer than " + std::to_string(MaxLineBytes) +
                          " bytes, the longest line a table may have; the file is not loaded",
                      FileName);
}

std::string FileGrid::Companion(const std::string &name) const
{
    const auto path = ResolvePathCase(Folder + name);
    return path && AnsiFileExists(*path) ? *path : std::string();
}

void FileGrid::SplitLinesIntoRows(size_t first, SplitRule rule)
{
    size_t count = Lines.Count();
    size_t widest = static_cast<size_t>(std::max(ColCount, 0));
    if (first == 0 && Rows().Count() == 0 && Lines.AllInText() && Lines.SharedText()) {
        // Every row is a line of the file: the rows take the lines' references as they are.
        if (count > 0 && !IsLas && Lines.View(count - 1).empty())
            --count;
        Rows().ShareLines(Lines, count);
        // The widest row was found with the lines when their text was read by the same rule; an empty
        // last line left out has no cells.
        if (size_t counted = 0; Lines.WidestLine(rule, counted)) {
            ColCount = static_cast<int>(std::max(widest, counted));
            RowCount = static_cast<int>(Rows().Count());
            return;
        }
        const auto &text = *Lines.SharedText();
        // The widest row, found on all cores: each thread keeps the widest of the rows it counted.
        const size_t jobs = (count + CountJobRows - 1) / CountJobRows;
        const size_t threads = std::min(WorkerThreads(), jobs);
        std::vector<size_t> widestOf(std::max<size_t>(threads, 1), widest);
        RunInOrder(
            jobs, threads,
            [&](size_t job, size_t worker) {
                size_t most = widestOf[worker];
                for (size_t i = job * CountJobRows; i < std::min(count, (job + 1) * CountJobRows); ++i) {
                    size_t offset = 0;
                    Lines.InText(i, offset);
                    most = std::max(
                        most,
                        CountCells<true>(std::string_view(text.data() + offset, text.size() - offset), rule));
                }
                widestOf[worker] = most;
            },
            [](size_t, size_t) {});
        widest = *std::max_element(widestOf.begin(), widestOf.end());
        ColCount = static_cast<int>(widest);
        RowCount = static_cast<int>(Rows().Count());
        return;
    }
    Rows().Reserve(Rows().Count() + (count > first ? count - first : 0));
    for (size_t i = first; i < count; ++i) {
        if (i + 1 == count && !IsLas && Lines.View(i).empty())
            break;
        size_t offset = 0;
        if (Lines.InText(i, offset)) {
            Rows().AddTextRow(offset);
            const auto &text = *Lines.SharedText();
            widest = std::max(
                widest, CountCells<true>(std::string_view(text.data() + offset, text.size() - offset), rule));
        } else {
            std::vector<std::string> cells = SplitCells(Lines.View(i), rule);
            widest = std::max(widest, cells.size());
            Rows().AddRow(std::move(cells));
        }
    }
    ColCount = static_cast<int>(widest);
    RowCount = static_cast<int>(Rows().Count());
}

SplitRule FileGrid::TableRule() const
{
    if (TabDelimited)
        return {'\t', true};
    if (CommaDelimited)
        return {',', true};
    if (CustomDelimited && !Delimiter.empty())
        return {Delimiter[0], true};
    return CommaText;
}

void FileGrid::ParseTable()
{
    HeaderRow = 0;
    FirstDataRow = 1;
    Null = -99999.99f;
    const SplitRule rule = TableRule();
    ClearRows();
    // Statistics describe the rows they were computed from.
    StatsReady = false;
    if (IsLas) {
        ParseLas();
    } else {
        // Fixed-width survey formats and their definitions quote nothing.
        if (!IsTem && !HasDefinitions && !IsDefinitionFile)
            JoinQuotedLineBreaks(rule);
        Rows().Reset(Lines.SharedText(), rule);
        SplitLinesIntoRows(0, rule);
        if (HasDefinitions)
            CheckDefinedColumns();
    }
    if (IsDefinitionFile)
        ParseDefinitions();
    if (IsTem)
        ParseTem();
}
