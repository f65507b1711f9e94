#pragma once
// Borehole-log tools of the table viewer, without windows: the equivalent uranium grade from gamma
// count rates with its calibration, velocity from sonic slowness, acoustic reflectance from velocity and
// density, writing the table as a LAS file, and log resistivities from conductivities. Column 0 of a log
// table is the depth; data rows follow the header row.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class FileGrid;
class StringGrid;

// ---- Grade formula ----

// The formula's parameters in the order the Formula Settings page shows them; each keeps its key (the
// name in calibration files) and its default text. The two factors are derived from the others.
enum GammaParameter : size_t {
    GammaKFactor,
    GammaDeadTime,
    GammaRodSlope,
    GammaRodSize,
    GammaRodYint,
    GammaHoleSlope,
    GammaHoleSize,
    GammaHoleIntercept,
    GammaHoleFactor,
    GammaRodFactor,
    GammaDensityFactor,
    GammaParameterCount
};
const char *GammaKey(GammaParameter p);
const char *GammaDefault(GammaParameter p);

// The parameters' texts as typed; numbers are read from them when needed.
using GammaTexts = std::array<std::string, GammaParameterCount>;
GammaTexts DefaultGammaTexts();

// The value a parameter counts as missing with.
inline constexpr double MissingParameter = -99999;
double GammaValue(const GammaTexts &texts, GammaParameter p);

// Derives the hole-size and rod factors from their inputs; a factor whose inputs are not all present
// keeps its text.
void DeriveGammaFactors(GammaTexts &texts);
// The formula with the parameters' texts as they stand, for an outside log program.
std::string GammaFormulaText(const GammaTexts &texts);
// The formula as an ini text: its two lines.
std::vector<std::string> GammaFormulaIni(const GammaTexts &texts);

// The grade in percent eU3O8 of a count rate: 0 when the rate or a parameter is missing, 100 at or
// above the dead-time limit of 1 / dead time and never more. The factors are read as their texts
// stand (derive them first).
double GammaGrade(double countRate, const GammaTexts &texts);
// Width 6, 3 decimals.
std::string GradeText(double grade);

// The parameters as "Key=Text" lines, one per parameter in the page's order.
std::vector<std::string> CalibrationLines(const GammaTexts &texts);
// Sets every parameter whose key (case ignored) has a non-empty value in the lines; other parameters
// and unknown keys are left alone. True when a text changed.
bool ApplyCalibrationLines(const std::vector<std::string> &lines, GammaTexts &texts);

// ---- New columns of a log table ----

// The text the table's null value is written as ("-999.25").
std::string NullText(float null);

// A column made for a table: its header and one cell per data row (from the table's first data row).
struct LogColumn {
    std::string header;
    std::vector<std::string> cells;
};

inline constexpr const char *VelocityHeader = "Vel.ms";
// The column of the header's name (case ignored), or -1.
int FindColumn(const FileGrid &table, const std::string &header);

// Velocity in m/s from slowness in µs/m (or µs/ft with feet), 2 decimals; a missing or 0 slowness
// gives the null text.
LogColumn VelocityColumn(const FileGrid &table, int slownessColumn, bool feet);
// The reflection coefficient at each depth between the mean impedance (velocity x density) of the k
// rows above and that of the k rows from it down, k being the depth steps that make up halfWidth. Only
// the valid block around the middle row is used: rows without both values end it; rows too near its
// ends get the null text. The window length is returned in windowRows.
LogColumn ReflectanceColumn(const FileGrid &table, int velocityColumn, int densityColumn, double halfWidth,
                            const std::string &halfWidthText, int *windowRows = nullptr);
// Grades of the gamma column, width 6 and 3 decimals; a missing rate gives the null value that way.
LogColumn GradeColumn(const FileGrid &table, int gammaColumn, const GammaTexts &texts);
// How many data rows of the column hold a number (the table's null counts as none).
size_t NumericCells(const FileGrid &table, int column);

// Appends the column after the table's last column: the header in the header row, the cells (without
// their padding blanks) in the data rows, an empty cell in any other row; rows shorter than the table
// get empty cells first, so every value stands in its column.
void AppendColumn(FileGrid &table, const LogColumn &column);

// ---- Files ----

// Writes the table as a LAS file: the header lines it was loaded with up to its curve section, one
// curve line per column ("NAME.UNIT : NAME", the unit from a LAS table's units row), the "~A" line and
// the data rows. A table without a curve section gets a version, well and curve section of its own.
// False with the reason when the file could not be written (any earlier file of that name stays).
bool WriteLasFile(const FileGrid &table, const std::string &fileName, std::string &reason);

// The lines of a log-resistivity model from the conductivities of the grid's column 0, every row:
// " %11.5E" of log10(1 / value); 0, empty, text and negative values give " 1.00000E+05", and negatives
// are counted in negatives.
std::vector<std::string> LogResistivityLines(const StringGrid &grid, size_t *negatives = nullptr);
// The lines with CR LF ends as a whole file, written beside it and renamed over it; false with the
// reason.
bool SaveTextLines(const std::vector<std::string> &lines, const std::string &fileName, std::string &reason);
