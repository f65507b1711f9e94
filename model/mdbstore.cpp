#include "model/mdbstore.h"

#include <mdbtools.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Big enough for any memo of the Access user interface (65,535 characters as UTF-8) and for one
// page of a BLOB, which libmdb copies into the bound buffer piece by piece.
constexpr std::size_t BindSize = 256 * 1024;

struct TableDef {
    MdbTableDef *table = nullptr;
    ~TableDef()
    {
        if (table)
            mdb_free_tabledef(table);
    }
};

std::uint32_t Read32(const unsigned char *p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

std::uint64_t Read64(const unsigned char *p)
{
    return std::uint64_t(Read32(p)) | (std::uint64_t(Read32(p + 4)) << 32);
}

std::string TakeGString(char *text)
{
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

ColumnInfo DescribeColumn(const MdbColumn *column)
{
    ColumnInfo info;
    info.Name = column->name;
    switch (column->col_type) {
    case MDB_BOOL: info = {info.Name, ColumnType::Integer, "Yes/No"}; break;
    case MDB_BYTE: info = {info.Name, ColumnType::Integer, "Byte"}; break;
    case MDB_INT: info = {info.Name, ColumnType::Integer, "Integer"}; break;
    case MDB_LONGINT: info = {info.Name, ColumnType::Integer, "Long Integer"}; break;
    case MDB_COMPLEX: info = {info.Name, ColumnType::Integer, "Complex"}; break;
    case MDB_MONEY: info = {info.Name, ColumnType::Real, "Currency"}; break;
    case MDB_FLOAT: info = {info.Name, ColumnType::Real, "Single"}; break;
    case MDB_DOUBLE: info = {info.Name, ColumnType::Real, "Double"}; break;
    case MDB_DATETIME: info = {info.Name, ColumnType::Text, "DateTime"}; break;
    case MDB_BINARY: info = {info.Name, ColumnType::Binary, "Binary"}; break;
    case MDB_TEXT: info = {info.Name, ColumnType::Text, "Text"}; break;
    case MDB_OLE: info = {info.Name, ColumnType::Binary, "OLE"}; break;
    case MDB_MEMO: info = {info.Name, ColumnType::Text, "Memo"}; break;
    case MDB_REPID: info = {info.Name, ColumnType::Text, "Replication ID"}; break;
    case MDB_NUMERIC:
        // libmdb 1.0 keeps a NUMERIC column's precision in col_scale and its scale in col_prec.
        info = {info.Name,
                column->col_prec == 0 && column->col_scale <= 18 ? ColumnType::Integer : ColumnType::Real,
                "Numeric"};
        break;
    default: info = {info.Name, ColumnType::Binary, "Unknown"}; break;
    }
    return info;
}

// Sort order of the Access engine: NULL first, numbers by value, text ignoring case.
bool LessForSort(const StoreValue &a, const StoreValue &b)
{
    if (IsNull(a) || IsNull(b))
        return IsNull(a) && !IsNull(b);
    const bool aText = std::holds_alternative<std::string>(a), bText = std::holds_alternative<std::string>(b);
    if (!aText && !bText) {
        const auto x = AsDouble(a), y = AsDouble(b);
        return x && y && *x < *y;
    }
    if (aText != bText)
        return !aText;
    const auto &s = std::get<std::string>(a), &t = std::get<std::string>(b);
    return std::lexicographical_compare(
        s.begin(), s.end(), t.begin(), t.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

bool Matches(const StoreCondition &condition, const StoreValue &cell)
{
    if (condition.What == StoreCondition::Kind::Equal)
        return ValuesEqual(cell, condition.Value);
    const auto value = AsInteger(cell), divisor = AsInteger(condition.Value);
    if (!value || !divisor || *divisor == 0)
        return false;
    if (*divisor == -1)
        return true;
    return *value % *divisor == 0;
}

// Pages of memory resident in a process, or -1 when it cannot be told.
long ResidentPages(pid_t pid)
{
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long total = 0, resident = -1;
    statm >> total >> resident;
    return statm ? resident : -1;
}

enum class CatalogTrial { Readable, Unreadable, TooSlow, TooBig, NotTried };

// libmdb follows the page links of a damaged file without a bound: a chain of pages that loops makes
// its catalog read run on and take memory until the machine gives out. So the catalog is read first
// in a child process, which is stopped when it takes too long or too much memory; only a file whose
// catalog reads there is read in this process.
CatalogTrial TryCatalogRead(MdbHandle *mdb)
{
    const auto limits = MdbStore::CatalogLimits();
    const long pageBytes = sysconf(_SC_PAGESIZE);
    const long before = ResidentPages(getpid());
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return CatalogTrial::NotTried;
    if (child == 0) {
        // Only libmdb runs here, and the child ends without running anything of the parent's exit.
        _exit(mdb_read_catalog(mdb, MDB_ANY) ? 0 : 1);
    }
    const auto start = std::chrono::steady_clock::now();
    auto pause = std::chrono::microseconds(100);
    CatalogTrial verdict = CatalogTrial::Readable;
    int status = 0;
    while (true) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
            break;
        if (ended < 0 && errno != EINTR)
            return CatalogTrial::Unreadable;
        const long resident = ResidentPages(child);
        if (std::chrono::steady_clock::now() - start > limits.Time)
            verdict = CatalogTrial::TooSlow;
        else if (before >= 0 && resident >= 0 &&
                 std::uint64_t(std::max(0L, resident - before)) * std::uint64_t(pageBytes) > limits.Bytes)
            verdict = CatalogTrial::TooBig;
        if (verdict != CatalogTrial::Readable) {
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return verdict;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(10000));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? CatalogTrial::Readable : CatalogTrial::Unreadable;
}

} // namespace

MdbStore::Limits &MdbStore::CatalogLimits()
{
    static Limits limits;
    return limits;
}

struct AccessFile {
    MdbHandle *mdb = nullptr;
    ~AccessFile()
    {
        if (mdb)
            mdb_close(mdb);
    }
};

MdbStore::MdbStore(std::unique_ptr<AccessFile> file, std::string path, std::uint64_t fileSize)
    : file_(std::move(file)), path_(std::move(path)), fileSize_(fileSize)
{
}

MdbStore::~MdbStore() = default;

std::unique_ptr<MdbStore> MdbStore::Open(const std::string &path, std::string &error)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "The Access database \"" + path + "\" cannot be opened: " + ec.message() + ".";
        return nullptr;
    }
    auto file = std::make_unique<AccessFile>();
    file->mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    MdbHandle *mdb = file->mdb;
    if (!mdb) {
        error = "The Access database \"" + path +
                "\" cannot be opened: the file is damaged or is not an "
                "Access database.";
        return nullptr;
    }
    // Access files are whole pages; a file cut short (an interrupted copy) is caught here rather
    // than read as a database with rows silently missing.
    const auto pageSize = std::uint64_t(mdb->fmt->pg_size);
    if (pageSize == 0 || size % pageSize != 0) {
        error = "The Access database \"" + path + "\" is damaged: the file is incomplete (cut short?).";
        return nullptr;
    }
    const auto damaged = [&](const char *reason) {
        error = "The Access database \"" + path + "\" is damaged: " + reason + ".";
        return nullptr;
    };
    switch (TryCatalogRead(mdb)) {
    case CatalogTrial::Readable: break;
    case CatalogTrial::Unreadable: return damaged("its list of tables cannot be read");
    case CatalogTrial::TooSlow: return damaged("reading its list of tables does not come to an end");
    case CatalogTrial::TooBig: return damaged("reading its list of tables takes ever more memory");
    case CatalogTrial::NotTried:
        error = "The Access database \"" + path + "\" cannot be opened: " + std::strerror(errno) + ".";
        return nullptr;
    }
    if (!mdb_read_catalog(mdb, MDB_ANY))
        return damaged("its list of tables cannot be read");
    mdb_set_bind_size(mdb, BindSize);
    return std::unique_ptr<MdbStore>(new MdbStore(std::move(file), path, size));
}

std::vector<std::string> MdbStore::Tables()
{
    std::vector<std::string> tables;
    for (guint i = 0; file_->mdb->catalog && i < file_->mdb->catalog->len; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(file_->mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
            tables.emplace_back(entry->object_name);
    }
    return tables;
}

static bool ReadTable(MdbHandle *mdb, const std::string &name, TableDef &def)
{
    // The catalog read at opening is searched here: libmdb's look-up by name reads the whole catalog
    // again at every call, which on a damaged file with a long catalog takes seconds per table.
    for (guint i = 0; mdb->catalog && i < mdb->catalog->len && !def.table; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && g_ascii_strcasecmp(entry->object_name, name.c_str()) == 0)
            def.table = mdb_read_table(entry);
    }
    return def.table && mdb_read_columns(def.table);
}

std::vector<ColumnInfo> MdbStore::Columns(const std::string &table)
{
    std::vector<ColumnInfo> columns;
    TableDef def;
    if (!ReadTable(file_->mdb, table, def)) {
        error_ = "The table [" + table + "] does not exist in \"" + path_ + "\".";
        return columns;
    }
    for (guint i = 0; i < def.table->columns->len; ++i)
        columns.push_back(DescribeColumn(static_cast<MdbColumn *>(g_ptr_array_index(def.table->columns, i))));
    return columns;
}

std::vector<IndexInfo> MdbStore::Indexes(const std::string &table)
{
    std::vector<IndexInfo> indexes;
    TableDef def;
    if (!ReadTable(file_->mdb, table, def) || !mdb_read_indices(def.table))
        return indexes;
    for (guint i = 0; i < def.table->indices->len; ++i) {
        const auto *index = static_cast<MdbIndex *>(g_ptr_array_index(def.table->indices, i));
        if (index->index_type == 2) // the reference side of a relationship, not an index of its own
            continue;
        IndexInfo info;
        info.Name = index->name;
        info.Unique = index->index_type == 1 || (index->flags & MDB_IDX_UNIQUE);
        info.IgnoreCase = true;
        for (unsigned k = 0; k < index->num_keys && k < MDB_MAX_IDX_COLS; ++k) {
            const int column = index->key_col_num[k] - 1;
            if (column >= 0 && guint(column) < def.table->columns->len)
                info.Columns.emplace_back(
                    static_cast<MdbColumn *>(g_ptr_array_index(def.table->columns, column))->name);
        }
        if (!info.Columns.empty())
            indexes.push_back(std::move(info));
    }
    return indexes;
}

std::int64_t MdbStore::RowCount(const std::string &table)
{
    std::int64_t count = 0;
    StoreQuery query{table, {}, {}, {}};
    if (!Select(query, [&](std::span<const StoreValue>) {
            ++count;
            return true;
        }))
        return -1;
    return count;
}

namespace {

// Turns one cracked field of the current row into a value. Fixed-size numbers are decoded from
// their bytes; text goes through libmdb's conversion to UTF-8.
class FieldReader {
public:
    FieldReader(MdbHandle *mdb, std::uint64_t fileSize) : mdb_(mdb), fileSize_(fileSize) {}

    // False when the field points outside the page or its BLOB is damaged.
    bool Read(MdbColumn *column, const MdbField &field, StoreValue &out)
    {
        if (column->col_type == MDB_BOOL) {
            // A yes/no value lives in the row's null mask: a set bit (not null) is yes.
            out = std::int64_t(field.is_null ? 0 : 1);
            return true;
        }
        if (field.is_null) {
            out = std::monostate();
            return true;
        }
        const int size = field.siz;
        const std::size_t pageSize = std::size_t(mdb_->fmt->pg_size);
        if (field.start < 0 || size < 0 || std::size_t(field.start) + std::size_t(size) > pageSize)
            return false;
        const unsigned char *bytes = mdb_->pg_buf + field.start;
        // A field shorter than its type is damaged: refused before a byte of it is decoded.
        if (size < FixedSize(column->col_type))
            return false;
        switch (column->col_type) {
        case MDB_BYTE: out = std::int64_t(bytes[0]); return true;
        case MDB_INT: out = std::int64_t(std::int16_t(bytes[0] | (bytes[1] << 8))); return true;
        case MDB_LONGINT:
        case MDB_COMPLEX: out = std::int64_t(std::int32_t(Read32(bytes))); return true;
        case MDB_FLOAT: out = double(ReadFloatLE(bytes)); return true;
        case MDB_DOUBLE: out = std::bit_cast<double>(Read64(bytes)); return true;
        case MDB_MONEY: out = double(std::int64_t(Read64(bytes))) / 10000.0; return true;
        case MDB_DATETIME: return ReadDate(std::bit_cast<double>(Read64(bytes)), out);
        case MDB_NUMERIC: return ReadNumeric(column, field.start, out);
        case MDB_REPID: out = TakeGString(mdb_uuid_to_string(mdb_->pg_buf, field.start)); return true;
        case MDB_TEXT: return ReadText(bytes, std::size_t(size), out);
        case MDB_MEMO:
            out = TakeGString(mdb_col_to_string(mdb_, mdb_->pg_buf, field.start, MDB_MEMO, size));
            return true;
        case MDB_BINARY: out = Blob(bytes, bytes + size); return true;
        case MDB_OLE: return ReadBlob(column, bytes, std::size_t(size), out);
        default: out = Blob(bytes, bytes + size); return true;
        }
    }

private:
    // The bytes a field of a fixed-size type holds; 0 for the types of any length.
    static int FixedSize(int type)
    {
        switch (type) {
        case MDB_BYTE: return 1;
        case MDB_INT: return 2;
        case MDB_LONGINT:
        case MDB_COMPLEX:
        case MDB_FLOAT: return 4;
        case MDB_DOUBLE:
        case MDB_MONEY:
        case MDB_DATETIME: return 8;
        case MDB_REPID: return 16;
        case MDB_NUMERIC: return 17;
        default: return 0;
        }
    }

    bool ReadText(const unsigned char *bytes, std::size_t size, StoreValue &out)
    {
        // UTF-8 needs at most three bytes for each stored character (one byte compressed).
        text_.assign(3 * size + 16, '\0');
        mdb_unicode2ascii(mdb_, reinterpret_cast<const char *>(bytes), size, text_.data(), text_.size());
        out = std::string(text_.c_str(), strnlen(text_.c_str(), text_.size()));
        return true;
    }

    bool ReadDate(double days, StoreValue &out)
    {
        if (days < 0.0 || days > 1e6) { // outside what the calendar conversion handles
            out = days;
            return true;
        }
        std::tm time{};
        mdb_date_to_tm(days, &time);
        char text[80];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.tm_year + 1900,
                      time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
        out = std::string(text);
        return true;
    }

    bool ReadNumeric(const MdbColumn *column, int start, StoreValue &out)
    {
        const std::string text =
            TakeGString(mdb_numeric_to_string(mdb_, start, column->col_scale, column->col_prec));
        std::int64_t whole = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), whole);
        if (column->col_prec == 0 && ec == std::errc() && end == text.data() + text.size()) { // no decimals
            out = whole;
            return true;
        }
        double number = 0;
        std::from_chars(text.data(), text.data() + text.size(), number);
        out = number;
        return true;
    }

    // A BLOB lies in the row (inline), on one other page, or on a chain of pages. libmdb follows
    // the chain through the column's bound buffer; the total is capped at the file's size, so
    // that a damaged chain that loops back on itself ends.
    bool ReadBlob(MdbColumn *column, const unsigned char *bytes, std::size_t size, StoreValue &out)
    {
        Blob blob;
        if (size >= MDB_MEMO_OVERHEAD && column->bind_ptr) {
            char header[MDB_MEMO_OVERHEAD];
            std::memcpy(header, bytes, MDB_MEMO_OVERHEAD);
            const auto *chunk = static_cast<const std::uint8_t *>(column->bind_ptr);
            std::size_t length = mdb_ole_read(mdb_, column, header, BindSize);
            while (length > 0) {
                blob.insert(blob.end(), chunk, chunk + length);
                if (blob.size() > fileSize_)
                    return false;
                length = mdb_ole_read_next(mdb_, column, header);
            }
        }
        out = std::move(blob);
        return true;
    }

    MdbHandle *mdb_;
    std::uint64_t fileSize_;
    std::string text_;
};

} // namespace

bool MdbStore::Select(const StoreQuery &query, const RowHandler &onRow)
{
    TableDef def;
    if (!ReadTable(file_->mdb, query.Table, def)) {
        error_ = "Cannot read [" + query.Table + "] from \"" + path_ + "\": the table does not exist.";
        return false;
    }
    MdbTableDef *table = def.table;
    auto find = [&](const std::string &name) -> int {
        for (guint i = 0; i < table->columns->len; ++i)
            if (EqualIgnoringCase(static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i))->name, name))
                return int(i);
        error_ = "Cannot read [" + query.Table + "] from \"" + path_ + "\": it has no column [" + name + "].";
        return -1;
    };
    std::vector<int> wanted, conditions;
    for (const std::string &name : query.Columns)
        if (wanted.push_back(find(name)); wanted.back() < 0)
            return false;
    for (const StoreCondition &condition : query.Where)
        if (conditions.push_back(find(condition.Column)); conditions.back() < 0)
            return false;
    const int order = query.OrderBy.empty() ? -1 : find(query.OrderBy);
    if (!query.OrderBy.empty() && order < 0)
        return false;

    // BLOB columns are read through a bound buffer.
    std::vector<std::vector<char>> buffers;
    for (int index : wanted) {
        auto *column = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, index));
        if (column->col_type == MDB_OLE && !column->bind_ptr) {
            buffers.emplace_back(BindSize);
            column->bind_ptr = buffers.back().data();
        }
    }

    struct Kept {
        StoreValue key;
        std::vector<StoreValue> values;
    };
    std::vector<Kept> kept;
    std::vector<MdbField> fields(table->num_cols + 1);
    std::vector<StoreValue> row(wanted.size());
    FieldReader reader(file_->mdb, fileSize_);
    auto column = [&](int index) {
        return static_cast<MdbColumn *>(g_ptr_array_index(table->columns, index));
    };
    auto damaged = [&] {
        error_ = "Cannot read [" + query.Table + "] from \"" + path_ + "\": the file is damaged.";
        return false;
    };

    std::size_t fetched = 0;
    mdb_rewind_table(table);
    while (mdb_fetch_row(table)) {
        ++fetched;
        // Crack the row again to tell NULL from an empty text, which the bound values do not.
        int start = 0;
        std::size_t size = 0;
        if (table->cur_row == 0 || mdb_find_row(file_->mdb, int(table->cur_row) - 1, &start, &size) != 0)
            return damaged();
        if (mdb_crack_row(table, start & 0x1fff, size, fields.data()) < 0)
            return damaged();
        std::vector<const MdbField *> byColumn(table->num_cols, nullptr);
        for (unsigned i = 0; i < table->num_cols; ++i)
            if (fields[i].colnum >= 0 && unsigned(fields[i].colnum) < table->num_cols)
                byColumn[fields[i].colnum] = &fields[i];
        auto read = [&](int index, StoreValue &out) {
            return byColumn[index] && reader.Read(column(index), *byColumn[index], out);
        };
        bool pass = true;
        StoreValue cell;
        for (std::size_t c = 0; c < conditions.size() && pass; ++c) {
            if (!read(conditions[c], cell))
                return damaged();
            pass = Matches(query.Where[c], cell);
        }
        if (!pass)
            continue;
        for (std::size_t c = 0; c < wanted.size(); ++c)
            if (!read(wanted[c], row[c]))
                return damaged();
        if (order >= 0) {
            Kept item;
            if (!read(order, item.key))
                return damaged();
            item.values = row;
            kept.push_back(std::move(item));
        } else if (!onRow(row)) {
            return true;
        }
    }
    // Pages missing from a damaged or cut file make libmdb end the scan early without an error;
    // the table's own row count shows it.
    if (fetched < table->num_rows) {
        error_ = "Cannot read [" + query.Table + "] from \"" + path_ + "\": the file is damaged (" +
                 std::to_string(fetched) + " of " + std::to_string(table->num_rows) + " rows could be read).";
        return false;
    }
    if (order >= 0) {
        std::stable_sort(kept.begin(), kept.end(),
                         [](const Kept &a, const Kept &b) { return LessForSort(a.key, b.key); });
        for (const Kept &item : kept)
            if (!onRow(item.values))
                break;
    }
    return true;
}

bool MdbStore::ReadOnlyError()
{
    error_ = "The Access database \"" + path_ + "\" is only read by this program; nothing was written.";
    return false;
}

bool MdbStore::BeginWrite()
{
    return ReadOnlyError();
}

std::int64_t MdbStore::Update(const std::string &, const std::vector<StoreAssignment> &,
                              const std::vector<StoreCondition> &)
{
    ReadOnlyError();
    return -1;
}

bool MdbStore::Insert(const std::string &, const std::vector<StoreAssignment> &)
{
    return ReadOnlyError();
}

std::int64_t MdbStore::InsertNew(const std::string &, const std::vector<std::string> &, const StoreQuery &,
                                 const std::vector<StoreValue> &)
{
    ReadOnlyError();
    return -1;
}
