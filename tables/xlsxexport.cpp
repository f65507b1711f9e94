#include "tables/xlsxexport.h"

#include "core/myutils_convert.h"
#include "core/replacingfile.h"
#include "platform/scratchfolder.h"
#include "platform/uitext.h"
#include "tables/filegrid.h"
#include "tables/stringgrid.h"

#include <minizip/zip.h>
#include <xlsxwriter.h>
#include <zlib.h>

#include <QCoreApplication>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>

// The workbook library packs its parts with the zip library's default compression, and offers no
// setting for it. A large sheet's text then takes four times longer to pack than to write; the
// fastest compression makes the file about a quarter larger. This definition stands in front of the
// zip library's (the program's own symbols are found first) and passes every call on, asking only for
// the fastest compression where the default was asked for.
extern "C" int zipOpenNewFileInZip4_64(zipFile file, const char *filename, const zip_fileinfo *zipfi,
                                       const void *extrafield_local, uInt size_extrafield_local,
                                       const void *extrafield_global, uInt size_extrafield_global,
                                       const char *comment, int method, int level, int raw, int windowBits,
                                       int memLevel, int strategy, const char *password, uLong crcForCrypting,
                                       uLong versionMadeBy, uLong flagBase, int zip64)
{
    using Open = decltype(&zipOpenNewFileInZip4_64);
    static const auto next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "zipOpenNewFileInZip4_64"));
    if (!next)
        return ZIP_INTERNALERROR;
    return next(file, filename, zipfi, extrafield_local, size_extrafield_local, extrafield_global,
                size_extrafield_global, comment, method,
                level == Z_DEFAULT_COMPRESSION ? Z_BEST_SPEED : level, raw, windowBits, memLevel, strategy,
                password, crcForCrypting, versionMadeBy, flagBase, zip64);
}

std::string ValidSheetName(const std::string &name)
{
    std::string sheet;
    for (char c : name)
        sheet.push_back(std::string_view("[]:*?/\\").find(c) != std::string_view::npos ? '_' : c);
    if (sheet.size() > 31)
        sheet.resize(31);
    while (!sheet.empty() && sheet.front() == '\'')
        sheet.erase(sheet.begin());
    while (!sheet.empty() && sheet.back() == '\'')
        sheet.pop_back();
    return sheet.empty() ? std::string("Sheet1") : sheet;
}

namespace {

bool WholeNumber(std::string_view text, double &value)
{
    return !text.empty() && TryParseDouble(text, value) && std::isfinite(value);
}

} // namespace

namespace {

// cellsOfRow(row, fn) calls fn(int col, std::string_view text) for the cells of one row.
template <class CellsOfRow>
bool WriteRowsXlsx(int rowCount, CellsOfRow &&cellsOfRow, const std::string &fileName,
                   const std::string &sheetName, std::string &error)
{
    // Written beside the target first, so that a failed export never leaves half a workbook.
    ReplacingFile whole(fileName);
    if (whole.Open() < 0) {
        error = "cannot create " + fileName + ": " + std::strerror(errno);
        return false;
    }
    const std::string partial = whole.Path();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // The library's own temporaries go into a folder of their own, which a later export clears
    // should this one be killed.
    const ScratchFolder scratch(FromUi(QCoreApplication::applicationName()) + "-xlsx");
    if (!scratch.Path().empty())
        options.tmpdir = const_cast<char *>(scratch.Path().c_str());
    lxw_workbook *book = workbook_new_opt(partial.c_str(), &options);
    if (!book) {
        error = "cannot create " + fileName;
        return false;
    }
    const std::string sheetText = ValidSheetName(sheetName);
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetText.c_str());
    lxw_error status = sheet ? LXW_NO_ERROR : LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
    std::string cellText;
    for (int row = 0; status == LXW_NO_ERROR && row < rowCount && row < 1048576; ++row) {
        cellsOfRow(row, [&](int col, std::string_view text) {
            if (status != LXW_NO_ERROR || col >= 16384 || text.empty())
                return;
            double value = 0;
            if (WholeNumber(text, value))
                status = worksheet_write_number(sheet, static_cast<lxw_row_t>(row),
                                                static_cast<lxw_col_t>(col), value, nullptr);
            else {
                cellText.assign(text.substr(0, 32767));
                status = worksheet_write_string(sheet, static_cast<lxw_row_t>(row),
                                                static_cast<lxw_col_t>(col), cellText.c_str(), nullptr);
            }
        });
    }
    const lxw_error closed = workbook_close(book);
    if (status == LXW_NO_ERROR)
        status = closed;
    if (status != LXW_NO_ERROR) {
        error = lxw_strerror(status);
        return false;
    }
    if (!whole.Commit()) {
        error = "cannot replace " + fileName + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

bool WriteTableXlsx(const FileGrid &table, const std::string &fileName, const std::string &sheetName,
                    std::string &error)
{
    return WriteRowsXlsx(
        table.RowCount, [&table](int row, auto &&fn) { table.ForEachCellOfRow(row, fn); }, fileName,
        sheetName, error);
}

bool WriteGridXlsx(const StringGrid &grid, const std::string &fileName, const std::string &sheetName,
                   std::string &error)
{
    const std::vector<int> columns = grid.ColumnsByStoreCell();
    return WriteRowsXlsx(
        grid.RowCount(), [&grid, &columns](int row, auto &&fn) { grid.ForEachCellOfRow(row, columns, fn); },
        fileName, sheetName, error);
}
