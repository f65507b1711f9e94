#include "tables/filegrid.h"

#include "core/inlines.h"
#include "platform/interaction.h"
#include "tables/commatext.h"
#include "tables/pendingcore.h"
#include "tables/textcase.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

// Only the first lines are read in that mode: a map layer looks at a table's head before loading it.
constexpr int FirstLinesCount = 10;
// A text table never holds a NUL byte; one among the first bytes marks a binary file.
constexpr size_t BinaryProbeBytes = 65536;

void ReportReadProblem(const std::string &message, const std::string &fileName)
{
    ShowTimedMessage("Exception: " + message + "\r\n" + fileName, "Problem Reading File", 5000);
}

bool ReadWholeFile(const std::string &fileName, std::string &data, std::string &error)
{
    std::FILE *f = std::fopen(fileName.c_str(), "rb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(fileName, ec);
    if (!ec)
        data.resize(static_cast<size_t>(size));
    size_t got = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), f);
    data.resize(got);
    // A file that grows while it is read, or whose size is unknown, is read to its end.
    char chunk[65536];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        data.append(chunk, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        error = "read error";
    return !failed;
}

// The text of the file: a byte-order mark selects UTF-8 or UTF-16 (both held as UTF-8); without one the
// bytes are kept as they are.
std::string DecodeText(std::string data)
{
    const auto starts = [&data](std::string_view mark) { return data.compare(0, mark.size(), mark) == 0; };
    if (starts("\xEF\xBB\xBF"))
        return data.substr(3);
    const bool le = starts("\xFF\xFE");
    if (le || starts("\xFE\xFF")) {
        QStringDecoder decoder(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        const QString text =
            decoder(QByteArrayView(data.data() + 2, static_cast<qsizetype>(data.size() - 2)));
        const QByteArray utf8 = text.toUtf8();
        return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
    }
    return data;
}

bool LooksBinary(const std::string &text)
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
    rows_.Clear();
    ColCount = 0;
    RowCount = 0;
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

void FileGrid::LoadFile(const std::string &fileName)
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

    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) {
        ParseTable();
        return;
    }
    IsDefinitionFile = SameText(Ext, ".dfn") || SameText(Ext, ".nam");
    if (FirstLinesOnly) {
        std::ifstream in(fileName, std::ios::binary);
        std::string line;
        for (int i = 0; i < FirstLinesCount && std::getline(in, line); ++i) {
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
    std::string data, error;
    try {
        if (!ReadWholeFile(FileName, data, error)) {
            ReportReadProblem(error, FileName);
            return false;
        }
        data = DecodeText(std::move(data));
        if (LooksBinary(data)) {
            ReportReadProblem("not a text file", FileName);
            return false;
        }
        Lines.AssignText(std::move(data));
    } catch (const std::bad_alloc &) {
        Lines.Clear();
        ReportReadProblem("not enough memory to read the file", FileName);
        return false;
    }
    return true;
}

void FileGrid::SplitLinesIntoRows(size_t first, SplitRule rule)
{
    const size_t count = Lines.Count();
    rows_.Reserve(rows_.Count() + (count > first ? count - first : 0));
    size_t widest = static_cast<size_t>(std::max(ColCount, 0));
    for (size_t i = first; i < count; ++i) {
        const std::string_view line = Lines.View(i);
        if (i + 1 == count && line.empty() && !IsLas)
            break;
        size_t offset = 0;
        if (Lines.InText(i, offset)) {
            rows_.AddTextRow(offset);
            widest = std::max(widest, CountCells(line, rule));
        } else {
            std::vector<std::string> cells = SplitCells(line, rule);
            widest = std::max(widest, cells.size());
            rows_.AddRow(std::move(cells));
        }
    }
    ColCount = static_cast<int>(widest);
    RowCount = static_cast<int>(rows_.Count());
}

void FileGrid::ParseTable()
{
    HeaderRow = 0;
    FirstDataRow = 1;
    Null = -99999.99f;
    SplitRule rule = CommaText;
    if (TabDelimited)
        rule = {'\t', true};
    else if (CommaDelimited)
        rule = {',', true};
    else if (CustomDelimited && !Delimiter.empty())
        rule = {Delimiter[0], true};
    ClearRows();
    // Statistics describe the rows they were computed from.
    StatsReady = false;
    if (IsLas) {
        ParseLas();
    } else {
        rows_.Reset(Lines.SharedText(), rule);
        SplitLinesIntoRows(0, rule);
        if (HasDefinitions)
            CheckDefinedColumns();
    }
    if (IsDefinitionFile)
        ParseDefinitions();
    if (IsTem)
        ParseTem();
}
