/*
 * Turns a file of repeated blocks into one flat table. Rows are taken from top to bottom: those
 * above the starter become comments, the first run of header lines fixes which keys are carried
 * and in what order, and later blocks only refresh their values. The carried cells are put before
 * each line that is kept.
 */
#include "tables/blockshredder.h"

#include "core/constants.h"
#include "tables/commatext.h"
#include "tables/filegrid.h"
#include "tables/textcase.h"

namespace {

std::string_view FirstField(std::string_view line)
{
    // Without a comma find gives npos, and substr then returns the whole line.
    return line.substr(0, line.find(','));
}

std::string Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The line's text after the key where the key stands in it; empty when it does not.
std::string AfterKey(std::string_view line, const std::string &key)
{
    // The position found in the lowered copy is used on the line itself, so LowerCase has to keep
    // the length.
    const std::string lowered = LowerCase(line);
    const size_t at = lowered.find(LowerCase(key));
    return at == std::string::npos ? std::string() : std::string(line.substr(at + key.size()));
}

// Cut before the strip text, unless it stands within its own length of the start.
void CutStrip(std::string &value, const std::string &strip)
{
    if (strip.empty())
        return;
    // With " m", "12.5 m" has it at 4 and becomes "12.5"; "5 m" has it at 1, less than the strip's
    // length of 2, and stays whole.
    const size_t at = value.find(strip);
    if (at != std::string::npos && at >= strip.size())
        value.erase(at);
}

struct Entry {
    std::string key, column, value;
};

} // namespace

std::vector<BlockMapRow> DefaultBlockMap()
{
    std::vector<BlockMapRow> map;
    for (const std::string_view entry : DataHeaderKeys) {
        const std::vector<std::string> cells = SplitCells(entry, CommaText);
        if (!cells.empty() && !cells[0].empty())
            map.push_back({cells[0], cells.size() > 1 ? cells[1] : std::string()});
    }
    return map;
}

BlockShredResult ShredBlocks(const FileGrid &table, const BlockSettings &settings,
                             const std::vector<BlockMapRow> &map)
{
    BlockShredResult result;
    const int rows = table.RowCount;
    if (settings.headerChar.empty() || rows == 0)
        return result;
    const char headerChar = settings.headerChar[0];
    const auto isHeader = [&](int row) {
        const std::string line = table.GetLine(row);
        return !line.empty() && line[0] == headerChar;
    };

    const std::string starter = LowerCase(settings.starter);
    int starterRow = -1;
    for (int row = 0; row < rows && starterRow < 0; ++row)
        if (ContainsLowered(FirstField(table.GetLine(row)), starter))
            starterRow = row;
    result.starterFound = starterRow >= 0;
    for (int row = 0; row < starterRow; ++row)
        result.comments.push_back("COMM " + table.GetLine(row));

    std::vector<Entry> entries;
    // Without a starter the reading begins at row 0 and there are no comments.
    int row = std::max(starterRow, 0);
    for (; row < rows && isHeader(row); ++row) {
        const std::string line = table.GetLine(row);
        const std::string lowered = LowerCase(FirstField(line));
        for (const BlockMapRow &m : map) {
            if (m.key.empty() || lowered.find(LowerCase(m.key)) == std::string::npos)
                continue;
            std::string value = Trimmed(AfterKey(line, m.key));
            if (const size_t blank = value.find(' '); blank != std::string::npos)
                value.erase(blank);
            CutStrip(value, settings.stripEnd);
            // A header line that matches several keys adds an entry for each. Entries are added
            // only here, so a key missing from the first block gets no column later.
            entries.push_back({m.key, m.column, value});
        }
    }
    row = std::min(row, rows - 1);

    // The first block's title line is not skipped as later ones are: it becomes the heading row,
    // with the column names before it. Column "Rx" and title "X,Y" give "Rx,X,Y".
    bool namesPending = true;
    const size_t columns = static_cast<size_t>(std::max(table.ColCount, 0));
    for (; row < rows; ++row) {
        if (table.GetLine(row) == settings.blockEnd) {
            namesPending = false;
            for (++row; row < rows && isHeader(row); ++row) {
                const std::string line = table.GetLine(row);
                const std::string lowered = LowerCase(FirstField(line));
                // An entry whose key the new block does not mention keeps its value from the block
                // before.
                for (Entry &e : entries)
                    if (lowered.find(LowerCase(e.key)) != std::string::npos) {
                        e.value = AfterKey(line, e.key);
                        CutStrip(e.value, settings.stripEnd);
                    }
            }
            ++row; // the block's title line
            if (row >= rows)
                break;
        }
        std::string out;
        for (const Entry &e : entries)
            out += (namesPending ? e.column : e.value) + ",";
        namesPending = false;
        const std::string line = table.GetLine(row);
        // With 3 columns a line needs more than 3 characters: "1,2,3" has 5 and is kept, ",," has
        // 2 and is dropped.
        if (line.size() > columns)
            result.lines.push_back(out + line);
    }
    return result;
}
