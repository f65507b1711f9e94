#pragma once
// Named constants that the whole program indexes by number or compares against. One definition
// serves every unit; none changes at run time except TextKeyLength.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The program's 8-bit text and its colour value (red in the low byte: 0x00BBGGRR).
using AnsiString = std::string;
using TColor = uint32_t;

// ---- Core group ----

// Keyword of statistic k; the column statistics index their values and reports by k.
inline constexpr std::array<std::string_view, 18> StatisticNames = {
    "sum",   "sd",    "cv",    "mean",  "median",    "min",    "max",  "range",   "outliers",
    "count", "nulls", "total", "width", "precision", "floats", "ints", "strings", "type"};

// Name of a column's detected value type by its code.
inline constexpr std::array<std::string_view, 3> ValueTypeNames = {"Integer", "Float", "String"};

// The mark of a missing table cell, coordinate or number.
inline constexpr float NullValue = -99999.0f;

// Characters replaced in file names; backslash and double quote are not among them, so the folder
// separators of a Windows path survive.
inline constexpr std::string_view BadFileNameChars = "//:*?<>|";
// Characters replaced in field and column names.
inline constexpr std::string_view BadNameChars = "//:*?<> |.!@#$%^&*()-+";

// How many characters, counted from the end of a text, make its key value. One value for the whole
// program: the data viewer's string-width edit changes it.
inline int TextKeyLength = 5;

// (From, To) pairs of folder-path fragments, read pairwise up to the first empty From. Site-specific
// rows belong in the data viewer's grid, not here, so only the end pair ships.
inline constexpr std::array<std::string_view, 2> FolderAbbreviations = {"", ""};

// Default rows of the data viewer's block-string map: comma text of a quoted header key and the
// output column, ended by an empty entry.
inline constexpr std::array<std::string_view, 6> DataHeaderKeys = {
    "\"MEM:\",Read", "\"LINE TX:\",TxLine", "\"LINE RX:\",RxLine", "\"Tx1:\",Tx1", "\"Tx2:\",Tx2", ""};

// ---- Geometry group ----

// Deliberately the 15-digit value the bearings were always computed with.
inline constexpr double PI = 3.14159265358979;

// ---- Colour-table group ----

// Built-in colour tables by type code.
inline constexpr std::array<std::string_view, 5> ColourTableNames = {"luPSEUDO", "luPSEUDO_inv", "luRAINBOW",
                                                                     "luRAINBOW_inv", "luGREY"};

// ---- Field-type group ----

// MapInfo field-type names by code (no type has code 0); "Char " and "Decimal " keep their blank
// because the table writers put the entry straight into the field's header line.
inline constexpr std::array<std::string_view, 10> FieldTypeNames = {
    "dummy", "Char ", "Integer", "Smallint", "Decimal ", "Float", "Date", "Logical", "Time", "DateTime"};

// Raster image extensions looked for beside a raster table, in this order.
inline constexpr std::array<std::string_view, 5> ImageExtensions = {".bmp", ".jpg", ".gif", ".tif", ".png"};

// ---- Data-model group ----

// Appended to a data file's full name: the interpretation file of surface 0 to 4.
inline constexpr std::array<std::string_view, 5> InterpFileSuffixes = {
    "-interp1.csv", "-interp2.csv", "-interp3.csv", "-interp4.csv", "-interp5.csv"};

// The five surfaces and, sixth, no active surface.
inline constexpr std::array<std::string_view, 6> SurfaceNames = {"A", "B", "C", "D", "E", "Non Active"};

// Starting colour of each entry of SurfaceNames: white, fuchsia, yellow, olive, lime, black.
inline constexpr std::array<TColor, 6> SurfaceColours = {0xFFFFFF, 0xFF00FF, 0x00FFFF,
                                                         0x008080, 0x00FF00, 0x000000};

inline constexpr std::string_view AnnotationFileSuffix = "-annotation.csv";
inline constexpr std::string_view ProjectAnnotationFileName = "Korvel_annotation.csv";
// Line name of a data set before a line is loaded.
inline constexpr std::string_view NoLineName = "NOLINE";

// Value=colour stops of the thematic colour list (decimal TColor numbers; 2.0 occurs twice).
inline constexpr std::string_view DefaultThematicColours =
    "0.5=255,1.0=33023,1.5=32768,2.0=16776960,2.0=16711680";

// Section brush colours: pale green, silver, white, black.
inline constexpr std::array<TColor, 4> SectionFillColours = {0xC0DCC0, 0xC0C0C0, 0xFFFFFF, 0x000000};

// ---- Annotation-code group ----

inline constexpr std::array<std::string_view, 4> AnnotationTypeCodes = {"C", "F", "E", "R"};

// ---- Plot group ----

// Lime, aqua, yellow and fuchsia lightened to luminance 190, grey and olive set to 90 (on the 0-240
// scale); the data viewer marks the columns of its roles with them.
extern const std::array<TColor, 6> HighlightColours;

// Light grey, pale blue, pale red, pale green.
inline constexpr std::array<TColor, 4> CellShadeColours = {0xE5E5E5, 0xFBF399, 0x9F9FFF, 0xAEFF93};

inline constexpr std::array<std::string_view, 6> ComparisonOperators = {"=", "!=", ">", ">=", "<", "<="};

// ---- Memory-counter group ----

inline constexpr std::array<std::string_view, 8> MemoryCounterNames = {
    "PageFaultCount",      "PeakWorkingSetSize",         "WorkingSetSize", "QuotaPeakPagedPoolUsage",
    "QuotaPagedPoolUsage", "QuotaPeakNonPagedPoolUsage", "PagefileUsage",  "PeakPagefileUsage"};

// ---- Grid-coordinate group: the GRS80 ellipsoid and the MGA zones ----

inline constexpr std::string_view EllipsoidName = "GRS80";
inline constexpr double SemiMajorAxis = 6378137.0; // metres
inline constexpr double InverseFlattening = 298.257222101;
inline constexpr std::string_view GridName = "GDA-MGA";
inline constexpr double FalseEasting = 500000.0;    // metres
inline constexpr double FalseNorthing = 10000000.0; // metres, southern hemisphere
inline constexpr double CentralScaleFactor = 0.9996;
inline constexpr double ZoneWidth = 6.0;            // degrees of longitude
inline constexpr double FirstZoneMeridian = -177.0; // central meridian of zone 1
