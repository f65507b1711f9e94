#include "tables/viewerranges.h"

#include "core/mystats.h"
#include "core/myutils_convert.h"
#include "core/workers.h"
#include "tables/commatext.h"
#include "tables/rowstore.h"
#include "tables/textblock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// More classes than rows any table of the viewer holds: an increment that small is a slip.
constexpr size_t ClassLimit = 10'000'000;
// Classes up to this many keep their texts once made.
constexpr size_t ClassTextLimit = 65536;
constexpr int RangeRowsPerJob = 16384;

// Appends the cell as comma text, quoted only when it must be: most cells are plain numbers.
void AppendCell(std::string &out, std::string_view cell)
{
    for (const char c : cell)
        if (static_cast<unsigned char>(c) <= 32 || c == ',' || c == '"') {
            out += QuoteCommaText(cell);
            return;
        }
    out += cell;
}

std::string WholeText(double value)
{
    return std::to_string(static_cast<long long>(value));
}

// "lo,hi,RangeIDX" of a class, made once per class and job.
const std::string &ClassText(std::vector<std::string> &texts, const std::vector<RangeClass> &classes,
                             size_t k, double increment)
{
    if (texts.size() < classes.size() && classes.size() <= ClassTextLimit)
        texts.resize(classes.size());
    static thread_local std::string scratch;
    std::string &text = k < texts.size() ? texts[k] : scratch;
    if (text.empty() || k >= texts.size()) {
        const RangeClass &c = classes[k];
        text = WholeText(c.lo) + ',' + WholeText(c.hi) + ',' + FloatToStr(c.lo + increment * 0.5);
    }
    return text;
}

} // namespace

bool IsGeneralForm(std::string_view text)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = text.empty() || text[0] != '-' ? 0 : 1;
    const size_t intStart = i;
    while (i < text.size() && digit(text[i]))
        ++i;
    const size_t intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && text[intStart] == '0'))
        return false;
    size_t fracStart = i, fracDigits = 0;
    if (i < text.size()) {
        if (text[i] != '.')
            return false;
        fracStart = ++i;
        while (i < text.size() && digit(text[i]))
            ++i;
        fracDigits = i - fracStart;
        if (i != text.size() || fracDigits == 0 || text.back() == '0')
            return false;
    }
    if (text[intStart] != '0')
        return intDigits + fracDigits <= 15;
    if (fracDigits == 0)
        return intStart == 0; // "0"; "-0" is written "0"
    size_t zeros = 0;
    while (text[fracStart + zeros] == '0')
        ++zeros;
    // Below 0.00001 the general form takes an exponent.
    return zeros <= 4 && fracDigits - zeros <= 15;
}

bool CorrelationEnabled(const GridBlock &block)
{
    return block.left >= 0 && block.right == block.left + 1;
}

std::string CorrelationMessage(const StringGrid &grid, const GridBlock &block, std::optional<float> tableNull)
{
    StatsProcessor pairs;
    if (tableNull)
        pairs.SetNullValue(*tableNull);
    for (int row = std::max(block.top, 0); row <= std::min(block.bottom, grid.RowCount() - 1); ++row)
        pairs.AddTextPair(std::string(commatext::TrimBlanks(grid.Cell(block.left, row))),
                          std::string(commatext::TrimBlanks(grid.Cell(block.right, row))));
    return "Correlation : " + pairs.CorrelationText();
}

std::vector<RangeClass> RangeClasses(const std::string &minText, const std::string &maxText,
                                     const std::string &incText, std::string &error)
{
    const double min = StrToDoubleDefault(commatext::TrimBlanks(minText), NullValue);
    const double max = StrToDoubleDefault(commatext::TrimBlanks(maxText), NullValue);
    const double inc = StrToDoubleDefault(commatext::TrimBlanks(incText), NullValue);
    error.clear();
    if (min == NullValue)
        error = "Min Error!";
    else if (max == NullValue)
        error = "Max Error!";
    else if (inc == NullValue)
        error = "Inc Error!";
    // The bounds are whole numbers: an increment below 1 would never move them on.
    else if (!(inc >= 1))
        error = "Inc Error!\r\nThe increment must be at least 1: the class bounds are whole numbers.";
    else if (min > max)
        error = "Min > Max Error!";
    else if ((max + inc - std::trunc(min)) / inc > static_cast<double>(ClassLimit))
        error = "Inc Error!\r\nThe increment makes more than " + std::to_string(ClassLimit) +
                " classes between min and max.";
    if (!error.empty())
        return {};
    const double top = max + inc;
    std::vector<RangeClass> classes;
    double lo = std::trunc(min);
    do {
        const double hi = std::trunc(lo + inc);
        classes.push_back({lo, hi});
        lo = hi;
    } while (lo < top);
    return classes;
}

int ClassOfValue(const std::vector<RangeClass> &classes, double value)
{
    // Neighbouring classes share a bound; the lower class takes a value on it.
    const auto it = std::lower_bound(classes.begin(), classes.end(), value,
                                     [](const RangeClass &c, double v) { return c.hi < v; });
    if (it == classes.end() || !(it->lo <= value))
        return -1;
    return static_cast<int>(it - classes.begin());
}

int FillRangeGrid(const StringGrid &data, int firstDataRow, int field, const std::vector<RangeClass> &classes,
                  double increment, StringGrid &out)
{
    const int cols = data.ColCount();
    const int rows = data.RowCount();
    const std::vector<int> columns = data.ColumnsByStoreCell();
    // Whether a row's stored cells run in the grid's column order (no column moved or deleted).
    bool inOrder = true;
    for (int c = 0, last = -1; c < static_cast<int>(columns.size()); ++c)
        if (columns[static_cast<size_t>(c)] >= 0) {
            inOrder = inOrder && columns[static_cast<size_t>(c)] > last;
            last = columns[static_cast<size_t>(c)];
        }
    // Where every stored cell is shown in its place and the rows split at commas, a plain line is
    // its own comma text: copied as it stands, not split and joined again.
    bool identity = static_cast<int>(columns.size()) == cols && data.SplitRuleOfRows().separator == ',';
    for (int c = 0; identity && c < cols; ++c)
        identity = columns[static_cast<size_t>(c)] == c;
    // Few enough jobs that the store takes every piece as a text of its own.
    const int rowsPerJob = std::max(RangeRowsPerJob, rows / 4096 + 1);
    const size_t jobs = static_cast<size_t>(rows / rowsPerJob + 1);
    std::vector<std::string> pieces(jobs);
    std::vector<std::vector<size_t>> lineStarts(jobs);
    std::vector<int> placedByJob(jobs, 0);
    // The result is written as comma text, one line per row, that the grid splits as it shows it: a
    // million rows are placed without a cell of their own each.
    RunInOrder(
        jobs, WorkerThreads(),
        [&](size_t job, size_t) {
            // The job's text, line starts and count are its own until it ends: the jobs' entries of
            // the shared lists lie side by side, and growing them in place would make the cores
            // fight over their cache lines.
            std::string text;
            std::vector<size_t> starts;
            int placedRows = 0;
            std::vector<std::string> cells(static_cast<size_t>(cols));
            std::string valStr;
            std::vector<std::string> classTexts;
            const int first = static_cast<int>(job) * rowsPerJob;
            const int last = std::min(first + rowsPerJob, rows);
            starts.reserve(static_cast<size_t>(std::max(last - first, 0)));
            std::string_view rest;
            PlainLine plain;
            for (int row = first; row < last; ++row) {
                starts.push_back(text.size());
                valStr.clear();
                if (identity && data.RowLineText(row, rest) &&
                    ReadPlainLine(rest, ',', static_cast<size_t>(field), plain) &&
                    plain.cells <= static_cast<size_t>(cols)) {
                    text += plain.text;
                    text.append(
                        static_cast<size_t>(std::max(cols - std::max(static_cast<int>(plain.cells), 1), 0)),
                        ',');
                    valStr.assign(plain.field);
                } else if (inOrder) {
                    // The cells come in the grid's order: written as they come, the missing ones empty.
                    int next = 0;
                    data.ForEachCellOfRow(row, columns, [&](int col, std::string_view t) {
                        for (; next <= col; ++next)
                            if (next > 0)
                                text += ',';
                        AppendCell(text, t);
                        if (col == field)
                            valStr.assign(t);
                    });
                    for (; next < cols; ++next)
                        if (next > 0)
                            text += ',';
                } else {
                    for (std::string &c : cells)
                        c.clear();
                    data.ForEachCellOfRow(row, columns, [&](int col, std::string_view t) {
                        cells[static_cast<size_t>(col)].assign(t);
                    });
                    for (int col = 0; col < cols; ++col) {
                        if (col > 0)
                            text += ',';
                        AppendCell(text, cells[static_cast<size_t>(col)]);
                    }
                    if (field < cols)
                        valStr = cells[static_cast<size_t>(field)];
                }
                // Room for the job's rows at once, judged by its first: regrowing copies them.
                if (row == first)
                    text.reserve((text.size() + 48) * static_cast<size_t>(last - first));
                if (row == 0) {
                    text += ",Row,";
                    AppendCell(text, valStr);
                    text += ",Val,Min,Max,RangeIDX\n";
                    continue;
                }
                // The value is the one the grid shows: after a sort, filter or delete the grid's row
                // is no longer the table's row of that number.
                int k = -1;
                double v = 0;
                if (row >= firstDataRow) {
                    v = StrToDoubleDefault(valStr, NullValue);
                    k = ClassOfValue(classes, v);
                }
                text += ',';
                if (k >= 0) {
                    text += std::to_string(row);
                    text += ',';
                    AppendCell(text, valStr);
                    text += ',';
                    // A cell already in the general form is its own text; others are written anew.
                    if (IsGeneralForm(valStr))
                        text += valStr;
                    else
                        text += FloatToStr(v);
                    text += ',';
                    text += ClassText(classTexts, classes, static_cast<size_t>(k), increment);
                    ++placedRows;
                } else {
                    text += ',';
                    AppendCell(text, valStr);
                    text += ",,,,";
                }
                text += '\n';
            }
            pieces[job] = std::move(text);
            lineStarts[job] = std::move(starts);
            placedByJob[job] = placedRows;
        },
        [](size_t, size_t) {});
    // Each piece is a text of the result's rows as it stands: nothing is copied into one block.
    int placed = 0;
    RowStore store;
    for (size_t job = 0; job < jobs; ++job) {
        placed += placedByJob[job];
        auto block = std::make_shared<const TextBlock>(std::move(pieces[job]));
        size_t number = 0;
        if (job == 0) {
            store.Reset(std::move(block), SplitRule{',', true});
            store.Reserve(static_cast<size_t>(rows));
        } else {
            number = store.AddText(std::move(block));
        }
        for (const size_t start : lineStarts[job])
            store.AddTextRow(number, start);
    }
    out.FixedRows = std::min(data.FixedRows, 1);
    out.AssignRows(store, cols + 6, rows);
    return placed;
}
