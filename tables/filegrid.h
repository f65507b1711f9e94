#pragma once
// The program's one model of a table: a text file's raw lines, the same lines split into rows of cell
// texts, the header and first data rows, the table's null value and per-column statistics. Delimited
// text, LAS well logs, ASEG-GDF data with their definitions and TEM tables with their channel files all
// load into it.
//
// Cells are addressed column first, from 0; an index out of range reads as an empty cell and never
// fails. The file's text is held once: rows and lines are offsets into it, and only edited rows hold
// cells of their own.

#include "core/fieldtype.h"
#include "core/mystats.h"
#include "core/myutils_files.h"
#include "tables/linelist.h"
#include "tables/rowstore.h"
#include "tables/temheader.h"
#include "tables/uniquevalue.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class StringGrid;

// A variable-cell mesh, read from a table's own cells on request.
struct mesh {
    int32_t CountX = -99999;
    int32_t CountY = -99999;
    int32_t CountZ = -99999;
    double OriginX = -99999;
    double OriginY = -99999;
    double OriginZ = -99999;
    std::vector<double> WidthsX;
    std::vector<double> WidthsY;
    std::vector<double> WidthsZ;
    int32_t ValueCount = 0;
    bool Loaded = false;
};

// An ASEG-GDF column format ('F12.4') with the field type it describes.
struct ColumnFormat {
    std::string Text;
    FieldType Type;
};

// The most cells a mesh may have for its bounds file (one line each), and the most rectangles one view
// of it may build in memory.
inline constexpr int64_t MaxMeshCells = 100'000'000;
inline constexpr int64_t MaxMeshViewCells = 1'000'000;
enum class MeshAxis { X, Y, Z };
// Why the mesh cannot be built on along the given axes: a count that is not positive, a count its file
// does not give as many widths for, or more than maxCells cells. Empty when it can.
std::string MeshFault(const mesh &m, std::initializer_list<MeshAxis> axes, int64_t maxCells);

// The node at (i, j) of the mesh: the origin plus the first i (j) cell widths.
void MeshNodeXY(const mesh &m, int i, int j, double &x, double &y);
// As MeshNodeXY, and z below the origin by the first k depth widths.
void MeshNodeXYZ(const mesh &m, int i, int j, int k, double &x, double &y, double &z);

// The companions beside a survey data file (".dat") that name its columns, the first found used.
inline constexpr const char *DefinitionExtensions[] = {".dfn", ".nam"};

class FileGrid {
public:
    // Far longer than any record of a survey table (a hundred thousand columns of a dozen characters).
    static constexpr size_t DefaultMaxLineBytes = size_t(16) << 20;

    FileGrid();
    explicit FileGrid(const std::string &fileName);
    ~FileGrid();
    FileGrid(const FileGrid &) = delete;
    FileGrid &operator=(const FileGrid &) = delete;

    // ---- Loading ----
    // Reads the file and parses it; a missing file gives an empty table, an unreadable one a notice.
    void LoadFile(const std::string &fileName);
    // As LoadFile, with the file's text (or its first lines) read already by the caller; the file's
    // name decides the format and where companion files are looked for.
    void LoadText(const std::string &fileName, std::string text);
    // Rebuilds the rows from the lines with the current delimiter options.
    void ParseTable();
    void ClearRows();
    void ClearLists();
    void SplitFileName();

    // ---- Cells ----
    bool IsValidColumn(int col) const { return col >= 0 && col < ColCount; }
    bool IsValidRow(int row) const { return row >= 0 && row < RowCount; }
    bool IsValidCell(int col, int row) const { return IsValidColumn(col) && IsValidRow(row); }
    std::string GetCell(int col, int row) const;
    // A view of the cell, valid until the table changes or another cell is read.
    std::string_view CellView(int col, int row) const;
    // NullValue for an empty or non-numeric cell.
    float GetCellFloat(int col, int row) const;
    double GetCellDouble(int col, int row) const;
    int GetCellInt(int col, int row, int defaultValue) const;
    // The cell read as a number equals the table's null value.
    bool IsNullCell(int col, int row) const;
    // Number of cells of a row (rows differ in length); 0 out of range.
    int CellCount(int row) const;
    std::vector<std::string> RowCells(int row) const;
    // Calls fn(int col, std::string_view text) for every cell of a row.
    template <class Fn> void ForEachCellOfRow(int row, Fn &&fn) const
    {
        if (row >= 0)
            Rows().ForEach(static_cast<size_t>(row),
                           [&fn](size_t c, std::string_view t) { fn(static_cast<int>(c), t); });
    }

    void SetCell(int col, int row, const std::string &text);
    void SetCellOrAppend(int col, int row, const std::string &text);
    // A new last column: the header row takes the header, rows first to first + cells - 1 the cells,
    // other rows an empty cell; a row shorter than the table gets empty cells first, so that every value
    // stands in the new column. Cells are kept without blanks around them, as a table reads them.
    void AppendColumnCells(int headerRow, const std::string &header, int first,
                           const std::vector<std::string> &cells);
    void ClearCell(int col, int row);
    void ClearColumn(int col);
    std::string GetLine(int row) const;
    // Deletes the row and its raw line; RowCount is left to the caller.
    void DeleteRow(int row);

    // ---- Whole-table edits ----
    // Of every run of consecutive rows with equal (colA, colB) cells, case ignored, only the first stays.
    bool RemoveSequentialDuplicates(int colA, int colB);
    // Replaces every occurrence of find in the raw lines, case ignored, and parses again. Answers whether
    // find occurred with its case before the replacement.
    bool ReplaceAllText(const std::string &find, const std::string &replace);
    // Writes the raw lines with CR LF line ends. False when the file could not be written.
    bool SaveLines(const std::string &fileName) const;

    // ---- Statistics ----
    // Statistics of one column, or of every column for an invalid index, from the first data row on;
    // each column is computed once. Answers StatsReady.
    bool ComputeColumnStats(int col);
    // The column's statistics (owned by the table), computed first; nullptr for an invalid column.
    StatsCalculator *GetColumnStats(int col);
    bool HasColumnStats(int col) const;
    FieldType ColumnFieldType(int col);

    // ---- Mesh ----
    void ReadMesh();
    // The cell-boundary planes of the mesh as closed rectangles, one "X,Y,Z,Line,Plane" line per
    // vertex; false, with the reason shown, when the mesh has no cell widths or the file could not be
    // written.
    bool WriteXYZPlanes(const std::string &fileName);

    // ---- Receiver headers ----
    // Rewrites this induced-polarisation receiver header in place: array type "Dipole-Pole", the
    // transmitter dipole from its first station plus offset to that plus length, each receiver
    // electrode's station plus offset. A copy of the file as loaded is kept first as
    // "<name>_backup_bin_hat.bak"; a file that has that copy already, or that reads as rewritten, is
    // refused, so stations are never shifted twice. Rewriting stops at the first line after the column
    // line that is no electrode row. False, the reason in reason and the file untouched, when refused.
    bool WriteIPReceiverHeader(int32_t offset, const std::string &text, int32_t length, std::string &reason);

    // ---- Survey formats ----
    void ReadDatDefinitions();
    bool ReadTEM(TEMHeader &header);

    // ---- Search ----
    bool SearchCells(const std::string &text, std::string &result, int &column, int &row, bool exact,
                     int inColumn, int inRow, int valueColumn, int fromColumn, int fromRow,
                     bool startsWith) const;
    bool FindText(const std::string &text, int &column, int row, bool startsWith) const;
    int FindTextColumn(const std::string &text, int row) const;
    bool FindLine(const std::string &text, int &index, bool wholeLine, bool withCase) const;
    bool FindLineOffset(const std::string &text, int &index, std::string &line, int offset, bool wholeLine,
                        bool withCase) const;
    // The distinct non-empty texts of a column from the start row, in byte order, each with its rows.
    std::vector<UniqueValue> UniqueValues(int col, int startRow) const;

    // ---- String grids ----
    void ToStringGrid(StringGrid &grid) const;
    void LoadFromStringGrid(const StringGrid &grid);
    // The statistics of all columns, or of one (made ready by the caller), 19 rows of names and values.
    void StatsToStringGrid(StringGrid &grid) const;
    void ColumnStatsToStringGrid(StringGrid &grid, int col) const;

    // ---- Fields ----
    LineList Lines;
    LineList HeaderLines; // LAS: the header section taken out of the lines
    std::string FileName;
    std::string NameExt;
    std::string Name;
    std::string Ext;
    std::string Folder;
    AFile File;
    int ColCount = 0;
    int RowCount = 0;
    bool IsDefinitionFile = false;
    bool HasDefinitions = false;
    // The most columns a definition file may declare; 0: bounded by the definition file's own size.
    size_t DefinedColumnLimit = 0;
    bool IsLas = false;
    bool IsTem = false;
    std::vector<std::string> ColumnNames;
    std::vector<ColumnFormat> ColumnFormats;
    std::vector<std::unique_ptr<StatsCalculator>> Stats;
    bool FirstLinesOnly = false;
    // A file with a longer line is not loaded: reading it would take many times its size in memory.
    size_t MaxLineBytes = DefaultMaxLineBytes;
    int HeaderRow = 0;
    int FirstDataRow = 1;
    float Null = -99999.99f;
    bool StatsReady = false;
    std::unique_ptr<TEMHeader> Tem;
    bool TabDelimited = false;
    bool CommaDelimited = false;
    bool CustomDelimited = false;
    std::string Delimiter;
    mesh Mesh;

protected:
    // Rows made when they are first used, from the lines of make's text split as comma text, so that a
    // map layer that is only drawn never pays for them. RowCount and ColCount must already be what the
    // rows will give; the rows are made from what make reads when they are made.
    void MakeRowsLater(std::function<LineList::Text()> make);

private:
    RowStore &Rows()
    {
        Lines.Settle();
        return rows_;
    }
    const RowStore &Rows() const
    {
        Lines.Settle();
        return rows_;
    }
    // Forgets what was loaded and takes the file's name and its parts.
    void StartLoading(const std::string &fileName);
    bool ReadText();
    // Tells that the file is not loaded because the line is longer than MaxLineBytes.
    void ReportLongLine(size_t line) const;
    // The rule the table's rows are split by, from the delimiter options.
    SplitRule TableRule() const;
    // The file of that name beside the table, its letter case ignored; empty when there is none.
    std::string Companion(const std::string &name) const;
    void SplitLinesIntoRows(size_t first, SplitRule rule);
    // Joins the lines of each record whose quoted cell runs over line breaks into one line of its own
    // text, the breaks kept inside it, so that the record is one row.
    void JoinQuotedLineBreaks(SplitRule rule);
    void ParseLas();
    void UnwrapLasData(int curveCount);
    void ParseDefinitions();
    void CheckDefinedColumns() const;
    void ParseTem();
    void SetNamesLine(const std::vector<std::string> &names);

    RowStore rows_;
    std::vector<bool> statsDone_;
};

// The text cut at every occurrence of the one-character delimiter; the rest after the last match is
// always a piece, so 'a,,b,' gives 'a', '', 'b', ''.
std::vector<std::string> SplitDelimited(const std::string &text, const std::string &delimiter);
int64_t GetFileSizeBytes(const std::string &fileName);
// Such as '1.50 KB' or '1023.00 bytes'.
std::string FormatByteSize(const std::string &fileName);
// The distinct non-empty items from the start index, in the order they first occur, each with its items.
std::vector<UniqueValue> UniqueStrings(const std::vector<std::string> &list, int startIndex);
