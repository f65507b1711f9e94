/*
 * Rewrites and summarises header files made of bracketed section names with their values on the
 * lines below. WriteIPReceiverHeader shifts the stations of the transmitter dipole and the
 * electrodes: it gathers all changes first, then saves a backup, and only then alters Lines and
 * writes the file. SummariseIPHeaders leaves the table alone and returns comma-separated rows, one
 * for each transmitter end and receiver. Both find their sections by name and take positions
 * relative to the line found.
 */
#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "tables/commatext.h"
#include "tables/filegrid.h"
#include "tables/ipheaders.h"
#include "tables/textcase.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

const char *const ElectrodeColumns = "ID  Line      Station   Depth   Gain Channel";
// The order must match the summary's column names from Application to #Repeats, since the values
// are written in this order with no names beside them.
const char *const DescriptiveSections[] = {
    "[APPLICATION]",      "[DEVICE NAME]",     "[FILE TYPE]",          "[TRIGGER MODE]",
    "[SCAN RATE (Hz)]",   "[NUMBER OF SCANS]", "[SCAN CHANNELS]",      "[Project Name]",
    "[Ramp Width]",       "[Measurements]",    "[De-Spike Threshold]", "[Roll-up]",
    "[Remove Tellurics]", "[Notch Centre]",    "[Notch Width]",        "[Number of Repeats]",
};

// The line index of a whole-line section, or -1.
int Section(const FileGrid &table, const char *name, bool withCase)
{
    int index = -1;
    return table.FindLine(name, index, true, withCase) ? index : -1;
}

// The value line after a section; found is false when the section or its value line is missing.
std::string Value(const FileGrid &table, const char *name, bool &found)
{
    const int at = Section(table, name, false);
    found = at >= 0 && static_cast<size_t>(at) + 1 < table.Lines.Count();
    return found ? table.Lines.Get(static_cast<size_t>(at) + 1) : std::string();
}

// For sections that may be absent: a missing one reads as empty text, so its summary column is
// kept but blank.
std::string Value(const FileGrid &table, const char *name)
{
    bool found = false;
    return Value(table, name, found);
}

std::string Trimmed(const std::string &text)
{
    return std::string(commatext::TrimBlanks(text));
}

std::string Replace(std::string text, char from, char to)
{
    for (char &c : text)
        if (c == from)
            c = to;
    return text;
}

// A blank line, the next section or a row without exactly six cells ends the electrode list,
// whatever number of electrodes the file states.
bool IsElectrodeRow(const FileGrid &table, int row)
{
    const std::string line = Trimmed(table.GetLine(row));
    return !line.empty() && line[0] != '[' && table.CellCount(row) == 6;
}

// The whole number of a cell shifted by the offset, when both it and the sum are 32-bit whole numbers.
bool Shifted(const std::string &cell, int64_t offset, int32_t &out)
{
    int value = 0;
    if (!TryParseInt(cell, value))
        return false;
    // Added in 64 bits so that the sum cannot overflow before it is checked: 2147483600 plus 100
    // gives 2147483700, which is above the 32-bit limit and is refused. out is set only on
    // success.
    const int64_t sum = static_cast<int64_t>(value) + offset;
    if (sum < std::numeric_limits<int32_t>::min() || sum > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(sum);
    return true;
}

std::string Printf(const char *format, auto... values)
{
    // The first call only measures the text and the second writes it. The extra byte is for the
    // terminating zero, which falls on the string's own. The values must fit the format, so
    // strings are passed as c_str().
    const int n = std::snprintf(nullptr, 0, format, values...);
    std::string out(static_cast<size_t>(std::max(n, 0)), '\0');
    std::snprintf(out.data(), out.size() + 1, format, values...);
    return out;
}

} // namespace

bool FileGrid::WriteIPReceiverHeader(int32_t offset, const std::string &text, int32_t length,
                                     std::string &reason)
{
    reason.clear();
    const std::string backup = Folder + Name + "_backup_bin_hat.bak";
    if (AnsiFileExists(backup)) {
        reason = FileName + " was rewritten before: its backup " + backup +
                 " exists, and a second run would shift its stations again";
        return false;
    }
    // Line indexes with their new texts. Nothing is applied while checks can still fail, so an
    // early return leaves the table as it was. A section that is not found adds no change.
    std::vector<std::pair<size_t, std::string>> changes;
    const int arrayType = Section(*this, "[Array Type]", false);
    if (arrayType >= 0 && static_cast<size_t>(arrayType) + 1 < Lines.Count())
        changes.emplace_back(static_cast<size_t>(arrayType) + 1, "Dipole-Pole");

    const int tx = Section(*this, "[Tx Dipole]", false);
    if (tx >= 0 && static_cast<size_t>(tx) + 1 < Lines.Count()) {
        const int row = tx + 1;
        // The rewritten transmitter line is the mark of a file shifted already (its backup gone).
        int a = 0, b = 0;
        // Tests for the five cells that the Printf below writes. With length 50, a first station
        // of 200 and offset 10 the line becomes 210, 260, text, 0, 0, and a later run finds 260 -
        // 210 == 50.
        if (CellCount(row) == 5 && GetCell(2, row) == Trimmed(text) && GetCell(3, row) == "0" &&
            GetCell(4, row) == "0" && TryParseInt(GetCell(0, row), a) && TryParseInt(GetCell(1, row), b) &&
            static_cast<int64_t>(b) - a == length) {
            reason = FileName + " reads as rewritten already: its transmitter dipole is " + GetLine(row);
            return false;
        }
        // Only the first station is read and shifted. The second is written as first + length, not
        // shifted from its old value, so that sum must stay within the 32-bit maximum too.
        int32_t first = 0;
        if (!Shifted(GetCell(0, row), offset, first) ||
            static_cast<int64_t>(first) + length > std::numeric_limits<int32_t>::max()) {
            reason =
                FileName +
                ": the transmitter dipole's station is no whole number that can be shifted: " + GetLine(row);
            return false;
        }
        changes.emplace_back(static_cast<size_t>(row), Printf("%d  %d %s %s", first, first + length,
                                                              text.c_str(), "   0             0"));
    }

    int electrodes = 32;
    const int rx = Section(*this, "[Rx Electrodes]", true);
    if (rx >= 0)
        electrodes = StrToIntDefault(Lines.Get(static_cast<size_t>(rx) + 1), 32);
    // The electrode rows are taken from directly below this heading. k becomes the new ID, so the
    // rows are numbered from 1 whatever they held before.
    const int columns = Section(*this, ElectrodeColumns, true);
    if (columns >= 0)
        for (int k = 1; k <= electrodes && IsElectrodeRow(*this, columns + k); ++k) {
            const int row = columns + k;
            int32_t station = 0;
            if (!Shifted(GetCell(2, row), offset, station)) {
                reason = FileName + ": the station of electrode line " + std::to_string(row + 1) +
                         " is no whole number that can be shifted: " + GetLine(row);
                return false;
            }
            changes.emplace_back(static_cast<size_t>(row),
                                 Printf("%d  %s  %d  %s  %s %s", k, GetCell(1, row).c_str(), station,
                                        GetCell(3, row).c_str(), GetCell(4, row).c_str(),
                                        GetCell(5, row).c_str()));
        }

    // Must come before the changes are applied, because SaveLines writes Lines as they stand. The
    // file left here is also what makes a later run stop at the check above.
    if (!SaveLines(backup)) {
        reason = "The backup " + backup + " could not be written, so " + FileName + " was left as it is";
        return false;
    }
    // Each line is replaced in place, so the gathered indexes stay right. The old texts are kept
    // to undo the changes in memory if the file cannot be written.
    std::vector<std::pair<size_t, std::string>> old;
    for (auto &[line, replacement] : changes) {
        old.emplace_back(line, Lines.Get(line));
        Lines.Set(line, std::move(replacement));
    }
    if (!SaveLines(FileName)) {
        for (auto &[line, original] : old)
            Lines.Set(line, std::move(original));
        reason = FileName + " could not be written; it is as it was, and its backup is " + backup;
        return false;
    }
    return true;
}

std::string SummariseIPHeaders(const FileGrid &table, bool headerOnly)
{
    if (headerOnly)
        return "File,ULine,Line,ArrayType,TxRx,East,North,Length,#Elec,TXCurr,ScanDrift,Date,Time,"
               "dateTime,BinFile,BinFileSize,Application,DeviceName,FileType,TriggerMode,ScanRate,"
               "#scans,ScanChannels,ProjectName,RampWidth,Measurments,DeSpikeTh,RollUp,"
               "RemoveTellurics,NotchCentre,NotchWidth,#Repeats\n";
    if (!SameText(table.Ext, ".bi^"))
        return {};
    const std::string file = "\"" + table.FileName + "\"";

    // These stand in when no matching .bin file exists, so the two columns are still filled.
    std::string binFile = "_ERROR_NO_MATCHING_BIN_FILE_________", binSize = "N/A";
    const auto bin = ResolvePathCase(table.Folder + table.Name + ".bin");
    if (bin && AnsiFileExists(*bin)) {
        std::string folder, nameExt, name, ext;
        SplitPath(*bin, folder, nameExt, name, ext);
        binFile = nameExt;
        binSize = std::to_string(GetFileSizeBytes(*bin));
    }

    bool found = false;
    const std::string start = Value(table, "[START TIME]", found);
    // Date and Time stay two columns when the start time is missing, so later columns keep their place.
    const std::string dateTime = found ? Replace(start, ' ', ',') : ",";
    // A start time of the form 'D T' fills the Date and Time columns as 'D,T' and the dateTime
    // column as 'D_T'.
    const std::string stamp = found ? Replace(start, ' ', '_') : "";
    const std::string channels = Trimmed(Value(table, "[SCAN CHANNELS]", found));
    if (!found)
        return file + ",NO_SCAN_CHANNELS_FOUND\n";
    // A channel count that is no number gives 0, so only transmitter rows are written.
    const int receivers = StrToIntDefault(channels, 0);
    const std::string drift = Trimmed(Value(table, "[SCAN DRIFT]"));
    const std::string dipoleLength = Trimmed(Value(table, "[Dipole Length]"));
    const std::string current = Trimmed(Value(table, "[Tx Current (mAmp)]"));
    std::string descriptive;
    for (const char *section : DescriptiveSections)
        descriptive += ", \"" + Trimmed(Value(table, section)) + "\"";
    const std::string arrayType = Value(table, "[Array Type]", found);
    if (!found)
        return file + ",NO_ARRAY_TYPE_FOUND\n";
    const std::string lineNumber = Value(table, "[Line Number]", found);
    if (!found)
        return file + ",NO_LINE_NUMER_FOUND\n";
    const int tx = Section(table, "[Tx Dipole]", false);
    if (tx < 0)
        return file + ",NO_TX_DIPOLE_FOUND\n";

    std::string out;
    const auto row = [&](const std::string &lineText, const std::string &kind, const std::string &station,
                         const std::string &rowLength) {
        if (!out.empty())
            out += '\n';
        // The last character of the line text is left out of East: '1200N' with kind 'Tx' gives
        // ULine '1200NTx' and East '1200'.
        const std::string east = lineText.empty() ? lineText : lineText.substr(0, lineText.size() - 1);
        out += file + "," + lineText + kind + "," + lineNumber + "," + arrayType + "," + kind + "," + east +
               "," + station + "," + rowLength + "," + channels + "," + current + "," + drift + "," +
               dateTime + "," + stamp + "," + binFile + "," + binSize + descriptive;
    };
    const std::string t0 = Trimmed(table.GetCell(0, tx + 1)), t1 = Trimmed(table.GetCell(1, tx + 1));
    // The length is the distance in either direction: stations 200 and 150 give 50. Equal ends get
    // a single row below.
    const std::string txLength =
        std::to_string(std::llabs(static_cast<long long>(StrToIntDefault(t1, 0)) - StrToIntDefault(t0, 0)));
    row(lineNumber, "Tx", t0, txLength);
    if (!SameText(t1, t0))
        row(lineNumber, "Tx", t1, txLength);

    // Receivers: as many as the channel count says, but never past the rows of their section.
    const int electrodes = Section(table, "[Rx Electrodes]", false);
    const int dipoles = Section(table, "[Rx Dipoles]", false);
    if (electrodes >= 0) {
        for (int i = 0; i < receivers && IsElectrodeRow(table, electrodes + 3 + i); ++i)
            row(table.GetCell(1, electrodes + 3 + i), "RxE", table.GetCell(2, electrodes + 3 + i),
                dipoleLength);
    } else if (dipoles >= 0) {
        // Dipole rows are used only when there is no electrode section. They end at a blank line,
        // the next section or the table's end, even if the channel count is higher.
        for (int i = 0; i < receivers; ++i) {
            const int r = dipoles + 2 + i;
            const std::string line = Trimmed(table.GetLine(r));
            if (r >= table.RowCount || line.empty() || line[0] == '[')
                break;
            row(table.GetCell(7, r), "Rx", table.GetCell(i == 0 ? 1 : 2, r), dipoleLength);
        }
    }
    // The rows are joined by line breaks without a last one, so it is added here. At least one
    // transmitter row is present by now.
    return out + "\n";
}
