/*
 * Joins comma-separated files side by side into one table: the key columns once, then the data
 * column of each file. All the inputs stay open and are read in step, one record from each at a
 * time, so memory does not grow with their length. The first input decides the keys and the number
 * of records, and a file whose keys differ at some record ends the run with the output cancelled.
 * The checks on the request, the files and the open file limit come before the output is opened,
 * and the output is committed only after the last record. The small functions before it build the
 * file order and the column names.
 */
#include "tables/slicecombine.h"

#include "core/myutils_convert.h"
#include "core/replacingfiledevice.h"
#include "platform/uitext.h"
#include "tables/gisoutputs.h"
#include "tables/linereader.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>
#include <sys/resource.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Output bytes gathered before they go to the file.
constexpr size_t OutputChunk = size_t(1) << 20;

// Each input has a reader and split fields of its own, because the first file's fields are still
// needed while the other files' lines are read and compared with them.
struct Input {
    std::string Name;
    LineReader Reader;
    DelimitedFields Fields;
};

std::string_view FieldAt(const DelimitedFields &fields, int index)
{
    // A field the record lacks reads as empty, so a short record equals one whose key is present
    // but empty.
    return index >= 0 && static_cast<size_t>(index) < fields.size() ? fields[static_cast<size_t>(index)]
                                                                    : std::string_view();
}

// format carries the column's separator when it has one; the null text then needs it too.
void AppendLog(std::string &out, std::string_view text, const char *format)
{
    // Text that is no number becomes -1 and so joins zero and negative values, which have no
    // logarithm. Writing the test as !(value > 0) catches NaN as well.
    const double value = StrToDoubleDefault(text, -1.0);
    if (!(value > 0)) {
        out += format[0] == ',' ? ",-99999.9" : "-99999.9";
        return;
    }
    char number[64];
    // For 100 the format %.6f gives 2.000000, while ,%6.3f gives a comma and 2.000 padded to six
    // characters.
    std::snprintf(number, sizeof number, format, std::log10(value));
    out += number;
}

// Descriptors this process may still open, keeping a few for the output and the program itself.
long OpenFilesLeft(long &limit)
{
    rlimit rl{};
    // Without a usable limit, about a million stands in for it. The caller gets the limit itself
    // for its message, apart from the number left.
    limit = ::getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY
                ? static_cast<long>(rl.rlim_cur)
                : 1L << 20;
    long open = 0;
    std::error_code ec;
    // Each entry here is one open descriptor. If the folder cannot be listed, the count stays 0
    // and the result is merely too high; a failing open is still reported later. With a limit of
    // 1024 and 10 open, 1006 are left.
    for (fs::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec))
        ++open;
    return limit - open - 8;
}

std::string TooManyFiles(size_t wanted, long limit, const std::string &reason)
{
    // reason is empty when the count alone ruled the files out, and holds the reader's error when
    // an open failed.
    return std::string(TooManyFilesText) + "\r\n" + std::to_string(wanted) +
           " files must stay open together, and this system lets a program keep at most " +
           std::to_string(limit) + " files open at once" + (reason.empty() ? "" : " (" + reason + ")") +
           ". Combine fewer files at a time.";
}

} // namespace

std::vector<std::string> CombineOrder(const std::vector<std::string> &names, int clicked)
{
    // The first name already leads when clicked is 0, and an index outside the list changes
    // nothing.
    if (clicked <= 0 || static_cast<size_t>(clicked) >= names.size())
        return names;
    std::vector<std::string> order;
    order.reserve(names.size());
    // Goes from the clicked name back to the first, then on with those after it: with c clicked,
    // a, b, c, d becomes c, b, a, d.
    for (int i = clicked; i >= 0; --i)
        order.push_back(names[static_cast<size_t>(i)]);
    for (size_t i = static_cast<size_t>(clicked) + 1; i < names.size(); ++i)
        order.push_back(names[i]);
    return order;
}

std::string CombineLabel(const std::string &name, int start, int length)
{
    if (length <= 0)
        return name;
    // start counts from 1, and anything lower is taken as 1. Start 6 and length 3 cut 012 out of
    // slice012.csv; a start past the end gives an empty label.
    const size_t from = static_cast<size_t>(std::max(start, 1) - 1);
    return from < name.size() ? name.substr(from, static_cast<size_t>(length)) : std::string();
}

std::string CombineColumnName(int number, const std::string &label, bool log)
{
    char prefix[32];
    // Numbers are padded to two digits, not cut to them: 3 with label abc gives 03_abc, or
    // 03_Log_abc for logarithms, and 100 gives 100_abc.
    std::snprintf(prefix, sizeof prefix, log ? "%02d_Log_" : "%02d_", number);
    return prefix + label;
}

CombineResult CombineSliceFiles(const CombineRequest &request, const CombineProgress &progress)
{
    CombineResult result;
    if (request.KeyFields.empty()) {
        result.Message = "No key fields selected - nothing done!";
        return result;
    }
    if (request.DataField < 0) {
        result.Message = "No data field selected - nothing done!";
        return result;
    }
    const auto step = [&progress] {
        if (progress.Step)
            progress.Step();
    };

    // A listed file deleted since takes no number; the others must all stay open together.
    std::vector<std::string> present;
    // present keeps the order of Entries, which the opening loop below relies on.
    for (const std::string &entry : request.Entries) {
        std::error_code ec;
        if (fs::is_regular_file(fs::path(request.Folder) / entry, ec))
            present.push_back(entry);
    }
    if (present.empty()) {
        result.Message = "None of the listed files exists in " + request.Folder + " - nothing done!";
        return result;
    }
    // The table would take the place of one of the files it is made from.
    for (const std::string &entry : present)
        if (SameFile((fs::path(request.Folder) / entry).string(), request.Output)) {
            result.Message = "Not combined: " + request.Output + " is one of the files to combine (" + entry +
                             "); choose another name for the combined table.";
            return result;
        }
    long limit = 0;
    // Counted before anything is opened, so a hopeless request ends without touching the output.
    // The number left can be negative, hence the signed comparison.
    if (static_cast<long>(present.size()) > OpenFilesLeft(limit)) {
        result.Message = TooManyFiles(present.size(), limit, {});
        return result;
    }

    std::string header;
    // KeyNames needs one name for each of KeyFields: the header is built from the one and the
    // records from the other, and their columns must line up.
    for (size_t k = 0; k < request.KeyNames.size(); ++k)
        header += (k ? "," : "") + request.KeyNames[k];
    std::vector<std::unique_ptr<Input>> inputs;
    size_t next = 0;
    for (const std::string &entry : request.Entries) {
        // Progress moves for each listed entry, even one that is gone, and once more after the
        // last record.
        step();
        // present is Entries with the lost files left out, so comparing with its next name is
        // enough. With b gone from a, b, c, file a becomes 01 and c becomes 02.
        if (next >= present.size() || present[next] != entry)
            continue;
        ++next;
        auto input = std::make_unique<Input>();
        input->Name = entry;
        const std::string path = (fs::path(request.Folder) / entry).string();
        if (!input->Reader.Open(path)) {
            // Saved at once, since later calls may change errno. Running out of descriptors is
            // still possible after the count above, as others may have been opened since.
            const int error = errno;
            if (error == EMFILE || error == ENFILE)
                result.Message = TooManyFiles(present.size(), limit, input->Reader.Error());
            else
                result.Message = "Cannot read " + path + ": " + input->Reader.Error() + " - nothing done!";
            return result;
        }
        std::string_view firstLine;
        input->Reader.Next(firstLine); // the header names come from the clicked file
        header += ",";
        // The input joins the list only afterwards, so its number is the size plus one.
        header +=
            CombineColumnName(static_cast<int>(inputs.size()) + 1,
                              CombineLabel(entry, request.LabelStart, request.LabelLength), request.Log);
        inputs.push_back(std::move(input));
    }
    result.Files = static_cast<int>(inputs.size());

    ReplacingFileDevice file(request.Output);
    if (!file.open(QIODevice::WriteOnly)) {
        result.Message = "Cannot write " + request.Output + ": " + FromUi(file.errorString());
        return result;
    }
    std::string out = header + "\r\n";
    bool written = true;
    const auto flush = [&] {
        // Once a write falls short, written stays false and nothing more is written. The buffer is
        // emptied all the same, so it cannot pile up, and the failure is reported at the end.
        written = written &&
                  file.write(out.data(), static_cast<qint64>(out.size())) == static_cast<qint64>(out.size());
        out.clear();
    };

    Input &first = *inputs.front();
    // The number of the record being worked on, from 1; the records finished are one fewer.
    std::int64_t record = 1;
    std::string_view line;
    while (first.Reader.Next(line)) {
        first.Fields.Split(line, ',');
        for (size_t k = 0; k < request.KeyFields.size(); ++k) {
            if (k)
                out += ',';
            out += FieldAt(first.Fields, request.KeyFields[k]);
        }
        out += ',';
        const std::string_view firstValue = FieldAt(first.Fields, request.DataField);
        // The comma before the first value is already out, so this format has none, while the one
        // for the other files brings its own.
        if (request.Log)
            AppendLog(out, firstValue, "%.6f");
        else
            out += firstValue;
        for (size_t i = 1; i < inputs.size(); ++i) {
            Input &input = *inputs[i];
            // A file that ends before the first one counts as not matching. Keys are compared as
            // text, so 1 and 1.0 differ.
            bool matches = input.Reader.Next(line);
            if (matches) {
                input.Fields.Split(line, ',');
                for (const int key : request.KeyFields)
                    matches = matches && FieldAt(input.Fields, key) == FieldAt(first.Fields, key);
            }
            if (!matches) {
                // Full chunks may have been written already, so the output is cancelled before
                // returning; half a table must not take the output's place.
                file.cancelWriting();
                char text[256];
                std::snprintf(text, sizeof text, "%s %d, %s, %lld",
                              "Error - non matching record for combination\r\n\tFileNo: ",
                              static_cast<int>(i), "\r\n\tRecord: ", static_cast<long long>(record));
                result.Message = std::string(text) + "\r\n\tFile: " + input.Name;
                result.Records = record - 1;
                return result;
            }
            const std::string_view value = FieldAt(input.Fields, request.DataField);
            if (request.Log) {
                AppendLog(out, value, ",%6.3f");
            } else {
                out += ',';
                out += value;
            }
        }
        out += "\r\n";
        // Tested between records, so a chunk can exceed its size by part of a record.
        if (out.size() >= OutputChunk)
            flush();
        // record already names the next record here, so the first report is 100, when 99 are done.
        if (++record % 100 == 0 && progress.Count)
            progress.Count(record);
    }
    // Next returns false both at the end and on a read error, and only Error tells them apart.
    if (!first.Reader.Error().empty()) {
        file.cancelWriting();
        result.Message = "Cannot read " + first.Name + ": " + first.Reader.Error() + " - nothing written.";
        return result;
    }
    step();
    // Writes what is left below a full chunk; it must come before the commit.
    flush();
    // After a failed write commit is not even called.
    if (!written || !file.commit()) {
        result.Message = "Cannot write " + request.Output + ": " + FromUi(file.errorString());
        return result;
    }
    result.Ok = true;
    result.Records = record - 1;
    result.Message = "Completed Successfully";
    return result;
}
