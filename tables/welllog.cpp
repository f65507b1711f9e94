#include "tables/welllog.h"

#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "core/workers.h"
#include "tables/commatext.h"
#include "tables/filegrid.h"
#include "tables/stringgrid.h"
#include "tables/textcase.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

struct ParameterInfo {
    const char *key;
    const char *defaultText;
};

// In the page's order; the derived factors start empty until they are worked out.
constexpr ParameterInfo Parameters[GammaParameterCount] = {
    {"KFactor", "4.749E-05"}, {"DeadTime", "1.575E-05"},     {"RodCorr_Slope", "0.0382"},
    {"RodSize", "7.65"},      {"RoddCorr_Yint", "0.9941"},   {"HSCorrF_C", "0.1647"},
    {"HoleSize", "77"},       {"HSCorrF_B", "0.2376"},       {"HSCorrFactor", ""},
    {"RodCorrFactor", ""},    {"DensityCorrFactor", "1.16"},
};

bool Present(double value)
{
    return value != MissingParameter;
}

// A cell of the table read as a number; missing when it is none, the table's null or the shared null.
bool CellValue(const FileGrid &table, int col, int row, double &value)
{
    const std::string_view text = commatext::TrimBlanks(table.CellView(col, row));
    if (!TryParseDouble(text, value))
        return false;
    return value != MissingParameter && static_cast<float>(value) != table.Null;
}

// The numbers of two columns of a row (the second may be -1), read without the table's cell cache so
// that rows can be read on several cores at once.
void RowValues(const FileGrid &table, int row, int colA, bool &okA, double &a, int colB, bool &okB, double &b)
{
    std::string_view textA, textB;
    table.ForEachCellOfRow(row, [&](int c, std::string_view text) {
        if (c == colA)
            textA = text;
        if (c == colB)
            textB = text;
    });
    const auto read = [&table](std::string_view text, double &value) {
        return TryParseDouble(commatext::TrimBlanks(text), value) && value != MissingParameter &&
               static_cast<float>(value) != table.Null;
    };
    okA = read(textA, a);
    okB = colB >= 0 && read(textB, b);
}

// Calls fn(i, row) for every data row from first on, the rows shared out over the cores.
template <class Fn> void ForDataRows(const FileGrid &table, int first, Fn &&fn)
{
    const size_t count = static_cast<size_t>(std::max(table.RowCount - first, 0));
    const size_t threads = std::min<size_t>(WorkerThreads(), count / 16384 + 1);
    RunOnThreads(threads, [&](size_t t) {
        for (size_t i = count * t / threads; i < count * (t + 1) / threads; ++i)
            fn(i, first + static_cast<int>(i));
    });
}

int DataStart(const FileGrid &table)
{
    return std::max(table.FirstDataRow, table.HeaderRow + 1);
}

std::string Fixed(double value, int width, int decimals)
{
    char buffer[64];
    char *end = ToFixedChars(buffer, buffer + sizeof buffer, value, decimals, width);
    if (end == buffer)
        return FloatToStrWidth(value, width, decimals);
    // A negative value that rounds to zero (a count rate just below zero, or -0.0 itself) is written as
    // zero, not "-0.000".
    if (std::signbit(value) && value > -1 &&
        std::none_of(buffer, end, [](char c) { return c >= '1' && c <= '9'; }))
        return Fixed(0.0, width, decimals);
    return std::string(buffer, end);
}

// A mnemonic of a curve line: no '.', ':' or blank, which would end it early when read back.
std::string Mnemonic(std::string text)
{
    for (char &c : text)
        if (c == '.' || c == ':' || static_cast<unsigned char>(c) <= ' ')
            c = '_';
    return text.empty() ? std::string("CURVE") : text;
}

} // namespace

const char *GammaKey(GammaParameter p)
{
    return Parameters[p].key;
}

const char *GammaDefault(GammaParameter p)
{
    return Parameters[p].defaultText;
}

GammaTexts DefaultGammaTexts()
{
    GammaTexts texts;
    for (size_t p = 0; p < GammaParameterCount; ++p)
        texts[p] = Parameters[p].defaultText;
    return texts;
}

double GammaValue(const GammaTexts &texts, GammaParameter p)
{
    return StrToDoubleDefault(commatext::TrimBlanks(texts[p]), MissingParameter);
}

void DeriveGammaFactors(GammaTexts &texts)
{
    const double holeSlope = GammaValue(texts, GammaHoleSlope), holeSize = GammaValue(texts, GammaHoleSize),
                 holeIntercept = GammaValue(texts, GammaHoleIntercept);
    // The logarithm of a hole size that is not positive is no factor at all.
    if (Present(holeSlope) && Present(holeSize) && Present(holeIntercept) && holeSize > 0)
        texts[GammaHoleFactor] = FloatToStrWidth(holeSlope * std::log(holeSize) + holeIntercept, 7, 5);
    const double rodSlope = GammaValue(texts, GammaRodSlope), rodSize = GammaValue(texts, GammaRodSize),
                 rodYint = GammaValue(texts, GammaRodYint);
    if (Present(rodSlope) && Present(rodSize) && Present(rodYint))
        texts[GammaRodFactor] = FloatToStrWidth(rodSlope * rodSize + rodYint, 7, 5);
}

std::string GammaFormulaText(const GammaTexts &texts)
{
    return "({Gamma}* " + texts[GammaKFactor] + " ) / (1-{Gamma}* " + texts[GammaDeadTime] + " ) * " +
           texts[GammaHoleFactor] + " * " + texts[GammaRodFactor] + " * " + texts[GammaDensityFactor];
}

std::vector<std::string> GammaFormulaIni(const GammaTexts &texts)
{
    return {"[Formula]", "eU3O8=" + GammaFormulaText(texts)};
}

namespace {

// The formula's numbers, read from their texts once for a whole column.
struct GammaNumbers {
    double kf, dt, hole, density, rod;
};

GammaNumbers ReadGammaNumbers(const GammaTexts &texts)
{
    return {GammaValue(texts, GammaKFactor), GammaValue(texts, GammaDeadTime),
            GammaValue(texts, GammaHoleFactor), GammaValue(texts, GammaDensityFactor),
            GammaValue(texts, GammaRodFactor)};
}

double GradeOf(double countRate, const GammaNumbers &n)
{
    // A missing density factor would make the grade a large negative number, not a missing one.
    if (!Present(countRate) || !Present(n.kf) || !Present(n.dt) || !Present(n.hole) || !Present(n.rod) ||
        !Present(n.density))
        return 0;
    // At the dead-time limit the detector counts no more: the grade is as high as it goes.
    const bool limited = n.dt != 0 && countRate >= 1 / n.dt;
    const double grade =
        limited ? 100 : countRate * n.kf / (1 - countRate * n.dt) * n.hole * n.density * n.rod;
    return std::isnan(grade) ? 0 : std::min(grade, 100.0);
}

} // namespace

double GammaGrade(double countRate, const GammaTexts &texts)
{
    return GradeOf(countRate, ReadGammaNumbers(texts));
}

std::string GradeText(double grade)
{
    return Fixed(grade, 6, 3);
}

std::vector<std::string> CalibrationLines(const GammaTexts &texts)
{
    std::vector<std::string> lines;
    for (size_t p = 0; p < GammaParameterCount; ++p)
        lines.push_back(std::string(Parameters[p].key) + "=" + texts[p]);
    return lines;
}

bool ApplyCalibrationLines(const std::vector<std::string> &lines, GammaTexts &texts)
{
    bool changed = false;
    for (size_t p = 0; p < GammaParameterCount; ++p) {
        // The first line of a key holds, as in a name=value list.
        for (const std::string &line : lines) {
            const size_t eq = line.find('=');
            if (eq == std::string::npos || !SameText(std::string_view(line).substr(0, eq), Parameters[p].key))
                continue;
            std::string value = line.substr(eq + 1);
            if (!value.empty() && value.back() == '\r')
                value.pop_back();
            if (!value.empty() && value != texts[p]) {
                texts[p] = value;
                changed = true;
            }
            break;
        }
    }
    return changed;
}

std::string NullText(float null)
{
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, null);
    return error == std::errc() ? std::string(buffer, end) : std::string("-99999");
}

int FindColumn(const FileGrid &table, const std::string &header)
{
    for (int c = 0; c < table.ColCount; ++c)
        if (SameText(commatext::TrimBlanks(table.CellView(c, table.HeaderRow)), header))
            return c;
    return -1;
}

LogColumn VelocityColumn(const FileGrid &table, int slownessColumn, bool feet)
{
    LogColumn out{VelocityHeader, {}};
    const std::string null = NullText(table.Null);
    const int first = DataStart(table);
    out.cells.resize(static_cast<size_t>(std::max(table.RowCount - first, 0)));
    ForDataRows(table, first, [&](size_t i, int row) {
        bool ok = false, unused = false;
        double slowness = 0, none = 0;
        RowValues(table, row, slownessColumn, ok, slowness, -1, unused, none);
        out.cells[i] =
            !ok || slowness == 0 ? null : Fixed(1.0 / slowness * 1000000.0 * (feet ? 0.3048 : 1.0), 0, 2);
    });
    return out;
}

LogColumn ReflectanceColumn(const FileGrid &table, int velocityColumn, int densityColumn, double halfWidth,
                            const std::string &halfWidthText, int *windowRows)
{
    LogColumn out{"Refl_" + halfWidthText + ".na", {}};
    const std::string null = NullText(table.Null);
    const int first = DataStart(table);
    const int rows = table.RowCount;
    out.cells.assign(static_cast<size_t>(std::max(rows - first, 0)), null);

    // The window: as many depth steps as make up the half width.
    int k = 0;
    double sum = 0;
    for (int row = first + 1; row < rows && sum < halfWidth; ++row) {
        double upper = 0, lower = 0;
        if (!CellValue(table, 0, row - 1, upper) || !CellValue(table, 0, row, lower))
            continue;
        sum += std::fabs(lower - upper);
        ++k;
    }
    if (windowRows)
        *windowRows = k;
    if (k == 0)
        return out;

    // Both values of every row, and the valid block around the middle row.
    const auto count = static_cast<size_t>(std::max(rows - first, 0));
    std::vector<double> impedanceVelocity(count), impedanceDensity(count);
    std::vector<uint8_t> valid(count, 0);
    ForDataRows(table, first, [&](size_t i, int row) {
        bool okV = false, okD = false;
        RowValues(table, row, velocityColumn, okV, impedanceVelocity[i], densityColumn, okD,
                  impedanceDensity[i]);
        valid[i] = okV && okD;
    });
    const int middle = rows / 2;
    if (middle < first || !valid[static_cast<size_t>(middle - first)])
        return out;
    int s = middle, e = middle;
    while (s > first && valid[static_cast<size_t>(s - 1 - first)])
        --s;
    while (e + 1 < rows && valid[static_cast<size_t>(e + 1 - first)])
        ++e;

    // Running sums of the k rows above each row (r - k to r - 1) and of the k rows from it down (r to
    // r + k - 1): every row of the block is valid, so each window holds k values.
    const auto at = [&](const std::vector<double> &v, int row) {
        return v[static_cast<size_t>(row - first)];
    };
    double upV = 0, upD = 0, downV = 0, downD = 0;
    const int start = s + k;
    for (int row = s; row < start; ++row) {
        upV += at(impedanceVelocity, row);
        upD += at(impedanceDensity, row);
    }
    for (int row = start; row < start + k && row <= e; ++row) {
        downV += at(impedanceVelocity, row);
        downD += at(impedanceDensity, row);
    }
    std::vector<double> coefficient(count, std::numeric_limits<double>::quiet_NaN());
    for (int r = start; r <= e - k; ++r) {
        const double zu = (upV / k) * (upD / k), zd = (downV / k) * (downD / k);
        if (zd + zu != 0)
            coefficient[static_cast<size_t>(r - first)] = (zd - zu) / (zd + zu);
        upV += at(impedanceVelocity, r) - at(impedanceVelocity, r - k);
        upD += at(impedanceDensity, r) - at(impedanceDensity, r - k);
        if (r + k <= e) {
            downV += at(impedanceVelocity, r + k) - at(impedanceVelocity, r);
            downD += at(impedanceDensity, r + k) - at(impedanceDensity, r);
        }
    }
    ForDataRows(table, first, [&](size_t i, int) {
        if (!std::isnan(coefficient[i]))
            out.cells[i] = Fixed(coefficient[i], 7, 5);
    });
    return out;
}

LogColumn GradeColumn(const FileGrid &table, int gammaColumn, const GammaTexts &texts)
{
    LogColumn out{"eU3O8.%", {}};
    const GammaNumbers numbers = ReadGammaNumbers(texts);
    const std::string null = GradeText(StrToDoubleDefault(NullText(table.Null), MissingParameter));
    const int first = DataStart(table);
    out.cells.resize(static_cast<size_t>(std::max(table.RowCount - first, 0)));
    ForDataRows(table, first, [&](size_t i, int row) {
        bool ok = false, unused = false;
        double rate = 0, none = 0;
        RowValues(table, row, gammaColumn, ok, rate, -1, unused, none);
        out.cells[i] = ok ? GradeText(GradeOf(rate, numbers)) : null;
    });
    return out;
}

size_t NumericCells(const FileGrid &table, int column)
{
    size_t count = 0;
    double value = 0;
    for (int row = DataStart(table); row < table.RowCount; ++row)
        count += CellValue(table, column, row, value);
    return count;
}

void AppendColumn(FileGrid &table, const LogColumn &column)
{
    table.AppendColumnCells(table.HeaderRow, column.header, DataStart(table), column.cells);
}

bool WriteLasFile(const FileGrid &table, const std::string &fileName, std::string &reason)
{
    std::string out;
    const auto line = [&out](std::string_view text) {
        out += text;
        out += "\r\n";
    };
    const std::string null = NullText(table.Null);
    // The header as loaded, up to its curve section's own line; what follows (the old curves and any
    // later sections up to the data) is written anew.
    size_t curve = table.HeaderLines.Count();
    for (size_t k = table.HeaderLines.Count(); k-- > 0;) {
        const std::string_view text = commatext::TrimBlanks(table.HeaderLines.View(k));
        if (text.size() >= 2 && text[0] == '~' && (text[1] == 'C' || text[1] == 'c')) {
            curve = k;
            break;
        }
    }
    if (curve < table.HeaderLines.Count()) {
        for (size_t k = 0; k <= curve; ++k) {
            const std::string_view text = table.HeaderLines.View(k);
            // The data are written one line per depth step, whatever the file they came from did.
            const std::string_view key = commatext::TrimBlanks(text.substr(0, text.find('.')));
            if (k < curve && SameText(key, "WRAP"))
                line(" WRAP.                  NO : ONE LINE PER DEPTH STEP");
            else
                line(text);
        }
    } else {
        line("~Version Information");
        line(" VERS.                 2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0");
        line(" WRAP.                  NO : ONE LINE PER DEPTH STEP");
        line("~Well Information");
        line(" NULL. " + std::string(std::max<int>(0, 20 - static_cast<int>(null.size())), ' ') + null +
             " : NULL VALUE");
        line("~Curve Information");
    }

    const int header = std::max(table.HeaderRow, 0);
    const bool unitsRow = table.IsLas && table.FirstDataRow > header + 1;
    std::vector<std::string> names;
    for (int c = 0; c < table.ColCount; ++c) {
        const std::string name(commatext::TrimBlanks(table.CellView(c, header)));
        std::string unit = unitsRow ? std::string(commatext::TrimBlanks(table.CellView(c, header + 1))) : "";
        std::string mnemonic = name;
        // A column named with its unit ("Vel.ms") gives both parts.
        if (unit.empty())
            if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) {
                mnemonic = name.substr(0, dot);
                unit = name.substr(dot + 1);
            }
        for (char &ch : unit)
            if (ch == ':' || static_cast<unsigned char>(ch) <= ' ')
                ch = '_';
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%-24s : %s", (Mnemonic(mnemonic) + "." + unit).c_str(),
                      name.c_str());
        line(buffer);
        names.push_back(name);
    }
    line("#" + std::string(60, '-'));
    std::string columns = "~A ";
    for (const std::string &name : names)
        columns += name + "    ";
    line(columns);

    const auto cols = static_cast<size_t>(std::max(table.ColCount, 0));
    std::vector<std::string_view> cells(cols);
    for (int row = std::max(table.FirstDataRow, header + 1); row < table.RowCount; ++row) {
        std::fill(cells.begin(), cells.end(), std::string_view());
        table.ForEachCellOfRow(row, [&](int c, std::string_view text) {
            if (static_cast<size_t>(c) < cols)
                cells[static_cast<size_t>(c)] = commatext::TrimBlanks(text);
        });
        // An empty cell would move the values after it into the wrong curves.
        for (const std::string_view cell : cells) {
            out += "  ";
            out += cell.empty() ? std::string_view(null) : cell;
        }
        out += "\r\n";
    }
    return SaveWholeFile(fileName, {out}, reason);
}

std::vector<std::string> LogResistivityLines(const StringGrid &grid, size_t *negatives)
{
    std::vector<std::string> lines(static_cast<size_t>(grid.RowCount()));
    std::vector<uint8_t> negative(lines.size(), 0);
    // The grid's rows are read without its cache, so shares of them are made on the cores.
    const size_t count = lines.size();
    const size_t threads = std::min<size_t>(WorkerThreads(), count / 16384 + 1);
    RunOnThreads(threads, [&](size_t t) {
        const auto begin = static_cast<int>(count * t / threads),
                   end = static_cast<int>(count * (t + 1) / threads);
        grid.ForEachCellOfColumn(0, begin, end, [&](int row, std::string_view text) {
            double value = MissingParameter;
            if (!TryParseDouble(commatext::TrimBlanks(text), value))
                value = MissingParameter;
            // A negative conductivity has no resistivity: it is written as a missing one.
            negative[static_cast<size_t>(row)] = value < 0 && value != MissingParameter;
            if (value <= 0 || value == MissingParameter || !std::isfinite(value))
                return;
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, " %11.5E", std::log10(1 / value));
            lines[static_cast<size_t>(row)] = buffer;
        });
    });
    // Rows the walk passed by (no cell at all) are missing values too.
    for (std::string &line : lines)
        if (line.empty())
            line = " 1.00000E+05";
    if (negatives)
        *negatives = static_cast<size_t>(std::count(negative.begin(), negative.end(), 1));
    return lines;
}

bool SaveTextLines(const std::vector<std::string> &lines, const std::string &fileName, std::string &reason)
{
    std::string text;
    for (const std::string &l : lines) {
        text += l;
        text += "\r\n";
    }
    return SaveWholeFile(fileName, {text}, reason);
}
