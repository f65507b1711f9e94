/*
 * Rewrites one interpretation file in either of two ways. The coordinate repair passes the file
 * through an InterpLine, so rows are parsed into nodes and written out again. The column clearing
 * never builds nodes: it finds a field's byte range in each row, cuts it out and copies the rest.
 * Both hand the reason for leaving a file alone back to the caller as text.
 */
#include "model/interprepairs.h"

#include "core/replacingfiledevice.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "platform/uitext.h"

#include <QFile>

#include <charconv>
#include <filesystem>

LineOutcome CorrectLineCoordinates(const LineJob &job, std::string_view suffix)
{
    const std::string file = job.Path + std::string(suffix);
    // The error_code overload reports a failed lookup as false instead of throwing, so an
    // unreachable path is skipped like an absent file.
    if (std::error_code ec; !std::filesystem::is_regular_file(file, ec))
        return LineOutcome::Skipped("no interpretation file " +
                                    std::filesystem::path(file).filename().string());
    InterpLine surface;
    surface.LineName = job.LineName;
    surface.FileName = file;
    // The read has said what is wrong with a file that does not read; it is left as it is.
    if (!surface.LoadCSV(file, job.Section, true))
        return LineOutcome::Skipped(file + " could not be read");
    // LoadCSV can return true and still name the file in UnreadFile. Saving then would replace the
    // file with nodes from a read that was not complete.
    if (surface.UnreadFile == file)
        return LineOutcome::Skipped(file + " did not read cleanly and is left as it is");
    if (surface.CountNodes() == 0)
        return LineOutcome::Skipped(file + " holds no nodes");
    if (!surface.SaveCSV(file, false))
        return LineOutcome::Skipped(file + " could not be written");
    return {true, {}, surface.CountNodes(), {file}};
}

namespace {

// The byte range of field `column` of a comma-separated row; fields in double quotes may hold commas
// and doubled quotes. False when the row has fewer fields.
bool FieldRange(std::string_view row, int column, size_t &begin, size_t &end)
{
    // In the row 12,"a,b",5 column 1 gives the range 3 to 8: the quotes are part of the field and
    // the comma inside them does not end it. A quote that is never closed runs the field to the
    // end of the row.
    size_t pos = 0;
    for (int field = 0;; ++field) {
        const size_t start = pos;
        if (pos < row.size() && row[pos] == '"') {
            ++pos;
            while (pos < row.size()) {
                if (row[pos] == '"') {
                    if (pos + 1 < row.size() && row[pos + 1] == '"') {
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                ++pos;
            }
        }
        const size_t comma = row.find(',', pos);
        const size_t stop = comma == std::string_view::npos ? row.size() : comma;
        if (field == column) {
            begin = start;
            end = stop;
            return true;
        }
        if (comma == std::string_view::npos)
            return false;
        // After a trailing comma pos equals the row's size, which yields one more, empty field
        // rather than a missing one.
        pos = comma + 1;
    }
}

bool IsNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    double value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // The parse must use up the whole text, so 12a is not a number although its start parses.
    return !text.empty() && r.ec == std::errc{} && r.ptr == text.data() + text.size();
}

} // namespace

// Rows counts cells while the new text is built in memory; the disk is touched only after the last
// row, so each earlier return leaves the file alone.
ColumnClearing ClearCsvColumn(const std::string &path, int column)
{
    ColumnClearing result;
    const auto leave = [&](const std::string &reason) {
        result.Problem = path + ": " + reason;
        return result;
    };
    QFile file(ToUi(path));
    if (!file.exists())
        return leave("the file does not exist.");
    if (!file.open(QIODevice::ReadOnly))
        return leave(FromUi(file.errorString()));
    const QByteArray content = file.readAll();
    // readAll returns whatever it got before a failure, so without this test a truncated content
    // could be written back as the whole file.
    if (file.error() != QFileDevice::NoError)
        return leave(FromUi(file.errorString()));
    file.close();
    if (content.trimmed().isEmpty())
        return leave("the file is empty.");
    if (content.contains('\0'))
        return leave("the file is not text.");

    const std::string_view all(content.constData(), static_cast<size_t>(content.size()));
    std::string out;
    out.reserve(all.size());
    size_t lineStart = 0;
    for (size_t row = 0; lineStart < all.size(); ++row) {
        size_t lineEnd = all.find('\n', lineStart);
        // The line keeps its newline, and a last line without one ends at the end of the content.
        lineEnd = lineEnd == std::string_view::npos ? all.size() : lineEnd + 1;
        std::string_view line = all.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd;
        // Line-end bytes are kept out of the field search, or clearing the last column would
        // remove the CR too. For L1,100,5 with CR LF, body is 8 of 10 bytes, column 2 is the range
        // 7 to 8, and the result is L1,100, with the CR LF intact.
        size_t body = line.size();
        while (body > 0 && (line[body - 1] == '\n' || line[body - 1] == '\r'))
            --body;
        size_t begin = 0, end = 0;
        const bool has = FieldRange(line.substr(0, body), column, begin, end);
        // The header names the columns; a file without one starts with a node.
        size_t sb = 0, se = 0;
        const bool header = row == 0 && !(FieldRange(line.substr(0, body), InterpStationColumn, sb, se) &&
                                          IsNumber(line.substr(sb, se - sb)));
        // Short rows and cells already empty are copied and not counted, so a second run on the
        // same file changes nothing.
        if (!has || header || begin == end) {
            out.append(line);
            continue;
        }
        out.append(line.substr(0, begin));
        out.append(line.substr(end));
        ++result.Rows;
    }
    // Nothing to empty is no failure: Written stays false and Problem stays empty.
    if (result.Rows == 0)
        return result;
    ReplacingFileDevice save(path);
    if (!save.open(QIODevice::WriteOnly) ||
        save.write(out.data(), static_cast<qint64>(out.size())) != static_cast<qint64>(out.size()) ||
        !save.commit()) {
        // The count is taken back because none of the emptied cells reached the file.
        result.Rows = 0;
        return leave("the file could not be written (" + FromUi(save.errorString()) + ").");
    }
    result.Written = true;
    return result;
}
