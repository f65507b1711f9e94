/*
 * Gives row access to an inversion database through one SQLite connection that the store owns.
 * Open and Create check the path, open the file and restrict the connection before a store exists.
 * Row methods build SQL with quoted names and numbered parameters, take a statement from the cache
 * in Prepare, then bind, step and reset it. Writes may nest: only the outermost level begins and
 * ends a transaction in SQLite, and a failure noted in writeFailed_ turns the final commit into a
 * rollback.
 */
#include "model/sqlitestore.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

// The name a"b becomes "a""b", so a quote inside a name cannot end the identifier early.
std::string QuoteIdentifier(const std::string &name)
{
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + '"';
}

static std::uint32_t BigEndian(const unsigned char *p, int bytes)
{
    // The bytes 0x10 0x00 give 16 << 8 = 4096; at most four bytes fit the result.
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | p[i];
    return value;
}

// A file cut short keeps its header, which still records the page size and page count: compare
// them with the file's size, so that a truncated copy is reported at once rather than on some
// later read.
static bool LooksTruncated(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    unsigned char header[100] = {};
    // The SQLite header is 100 bytes long, so a file too short to fill it, an empty one included,
    // counts as truncated.
    if (!file.read(reinterpret_cast<char *>(header), sizeof header))
        return true;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // When the size cannot be told, the verdict is left to SQLite's own open.
    if (ec)
        return false;
    std::uint64_t pageSize = BigEndian(header + 16, 2);
    // The field has two bytes, too few for 65536, so the file format writes that page size as 1.
    if (pageSize == 1)
        pageSize = 65536;
    // A page size is a power of two from 512 up, and a whole file consists of full pages: 5000
    // bytes at 4096 per page leave 904 over, so such a file is reported.
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || size % pageSize != 0)
        return true;
    const std::uint32_t pages = BigEndian(header + 28, 4);
    // The page count at offset 28 holds only if the change counter at 24 equals the copy at 92. A
    // writer that does not maintain the count leaves the two different, and then only the checks
    // above apply.
    const bool countValid = BigEndian(header + 92, 4) == BigEndian(header + 24, 4);
    // With 10 pages of 4096 bytes the header promises 40960 bytes; a file of 36864 is one page
    // short. A longer file passes.
    return countValid && size < pages * pageSize;
}

// A database file is data like any other: its views and triggers must not reach functions with side
// effects, and nothing may write the schema or the shadow tables behind SQLite's own checks.
static bool Defend(sqlite3 *db)
{
    // Both start at the opposite of the wanted value, so a setting counts only once SQLite has
    // written back that it took effect.
    int defensive = 0, trusted = 1;
    return sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &defensive) == SQLITE_OK && defensive == 1 &&
           sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &trusted) == SQLITE_OK && trusted == 0;
}

SqliteStore::SqliteStore(sqlite3 *db, std::string path, bool readOnly)
    : db_(db), path_(std::move(path)), readOnly_(readOnly)
{
    // A lock held by another connection is waited for up to 5000 milliseconds before a statement
    // fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    // Pages are read, never mapped: a file cut short by another program while it is open would end
    // this one at the first look into the mapping past its end, where a read only fails.
    Execute("PRAGMA mmap_size = 0");
}

SqliteStore::~SqliteStore()
{
    // One ROLLBACK is enough at any depth, as only the outermost BeginWrite opened a transaction.
    if (writeDepth_ > 0)
        Execute("ROLLBACK");
    // sqlite3_close refuses a connection that still has statements, so they go first. The pointers
    // in inserts_ are the same ones and must not be finalized a second time.
    for (auto &[sql, statement] : statements_)
        sqlite3_finalize(statement);
    sqlite3_close(db_);
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string &path, std::string &error, bool readOnly)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = "The database \"" + path + "\" does not exist.";
        return nullptr;
    }
    if (LooksTruncated(path)) {
        error = "The SQLite database \"" + path + "\" is damaged: the file is shorter than its header says.";
        return nullptr;
    }
    // SQLite writes its journal beside the file, so writing needs the folder too.
    const auto folder = fs::absolute(path, ec).parent_path();
    // Missing write permission is no error: the store opens read-only, and readOnly_ then makes
    // the write methods refuse.
    const bool writable = !readOnly && access(path.c_str(), W_OK) == 0 && access(folder.c_str(), W_OK) == 0;
    sqlite3 *db = nullptr;
    const int flags = writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK || !Defend(db)) {
        // A failed open usually still yields a handle, which carries the message and has to be
        // closed; the message is copied before that.
        error = "The SQLite database \"" + path + "\" cannot be opened: " + sqlite3_errmsg(db) + ".";
        sqlite3_close(db);
        return nullptr;
    }
    // From here the store owns the handle, so an early return closes it through the destructor.
    std::unique_ptr<SqliteStore> store(new SqliteStore(db, path, !writable));
    // Reading the schema makes SQLite check the header; a file that is not a database fails here.
    if (!store->Execute("SELECT count(*) FROM sqlite_schema")) {
        error = "The SQLite database \"" + path + "\" cannot be read: " + store->error_;
        return nullptr;
    }
    return store;
}

std::unique_ptr<SqliteStore> SqliteStore::Create(const std::string &path, std::string &error)
{
    std::error_code ec;
    // The create flag would open an existing file just as well, so existence is tested first.
    if (fs::exists(path, ec)) {
        error = "The file \"" + path + "\" already exists.";
        return nullptr;
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK ||
        !Defend(db)) {
        error = "The SQLite database \"" + path + "\" cannot be created: " + sqlite3_errmsg(db) + ".";
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<SqliteStore>(new SqliteStore(db, path, false));
}

// Must run before another call on the connection replaces SQLite's message. Inside a write it also
// marks the whole transaction as failed, so CommitWrite rolls back even if the caller carries on.
// The result is false so that callers can return it directly.
bool SqliteStore::Fail(const std::string &what)
{
    error_ = what + ": " + sqlite3_errmsg(db_) + ".";
    if (writeDepth_ > 0)
        writeFailed_ = true;
    return false;
}

// Runs SQL without parameters and discards any result rows. A success leaves error_ untouched
// while a failure overwrites it, so callers that roll back save the earlier text first.
bool SqliteStore::Execute(const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error_ = message ? message : sqlite3_errmsg(db_);
    error_ += ".";
    sqlite3_free(message);
    return false;
}

// Statements are cached by their full text and belong to the store. Equal text returns the same
// statement, reset, so a query must not be started again with the same text while it is still
// being stepped, for example from a Select row handler. A text that fails to prepare is not
// cached, and error_ is left for the caller to set.
sqlite3_stmt *SqliteStore::Prepare(const std::string &sql)
{
    if (auto found = statements_.find(sql); found != statements_.end()) {
        sqlite3_reset(found->second);
        // Old bindings may point at values that are gone, so they are dropped before the statement
        // is used again.
        sqlite3_clear_bindings(found->second);
        return found->second;
    }
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    statements_.emplace(sql, statement);
    return statement;
}

// Binds values[0] to ?1, values[1] to ?2 and so on. Text and non-empty BLOBs are bound without a
// copy (SQLITE_STATIC), so the values must stay alive and unchanged until the statement has
// finished running.
bool SqliteStore::BindAll(sqlite3_stmt *statement, const std::vector<const StoreValue *> &values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int index = int(i) + 1;
        const StoreValue &value = *values[i];
        int rc = SQLITE_OK;
        if (const auto *n = std::get_if<std::int64_t>(&value))
            rc = sqlite3_bind_int64(statement, index, *n);
        else if (const auto *d = std::get_if<double>(&value))
            rc = sqlite3_bind_double(statement, index, *d);
        else if (const auto *s = std::get_if<std::string>(&value))
            rc = sqlite3_bind_text64(statement, index, s->data(), s->size(), SQLITE_STATIC, SQLITE_UTF8);
        else if (const auto *b = std::get_if<Blob>(&value))
            // An empty BLOB stays an empty BLOB (a null data pointer would bind NULL).
            rc = b->empty() ? sqlite3_bind_zeroblob(statement, index, 0)
                            : sqlite3_bind_blob64(statement, index, b->data(), b->size(), SQLITE_STATIC);
        else
            rc = sqlite3_bind_null(statement, index);
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

// Each condition appends its value to the list and takes the new length as its parameter number:
// with two values already there, the first condition becomes ?3. The list holds pointers into
// where, which must outlive the statement's run. No conditions give an empty text.
std::string SqliteStore::WhereClause(const std::vector<StoreCondition> &where,
                                     std::vector<const StoreValue *> &values, const std::string &table)
{
    std::string sql;
    for (const StoreCondition &condition : where) {
        sql += sql.empty() ? " WHERE " : " AND ";
        values.push_back(&condition.Value);
        const std::string parameter = "?" + std::to_string(values.size());
        const std::string column = table + QuoteIdentifier(condition.Column);
        // A multiple of 5 keeps 0, 5 and 10; a NULL column or a divisor of 0 makes the remainder
        // NULL, and the row is left out.
        if (condition.What == StoreCondition::Kind::MultipleOf)
            sql += "(" + column + " % " + parameter + ") = 0";
        else if (std::holds_alternative<std::string>(condition.Value))
            sql += column + " = " + parameter + " COLLATE NOCASE";
        else
            sql += column + " = " + parameter;
    }
    return sql;
}

static StoreValue ColumnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return std::int64_t(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT: return sqlite3_column_double(statement, column);
    case SQLITE_TEXT: {
        // The text is fetched before its length, since the fetch may convert the value and change
        // the byte count. Using the length keeps embedded zero bytes, and the copy is needed
        // because SQLite's pointer does not outlast the next step.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        return std::string(text, std::size_t(sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_BLOB: {
        const auto *bytes = static_cast<const std::uint8_t *>(sqlite3_column_blob(statement, column));
        return Blob(bytes, bytes + sqlite3_column_bytes(statement, column));
    }
    default: return std::monostate();
    }
}

bool SqliteStore::Select(const StoreQuery &query, const RowHandler &onRow)
{
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < query.Columns.size(); ++i)
        sql += (i ? ", " : "") + QuoteIdentifier(query.Columns[i]);
    sql += " FROM " + QuoteIdentifier(query.Table);
    std::vector<const StoreValue *> values;
    sql += WhereClause(query.Where, values);
    if (!query.OrderBy.empty())
        sql += " ORDER BY " + QuoteIdentifier(query.OrderBy);
    const std::string what = "Cannot read [" + query.Table + "] from \"" + path_ + "\"";
    sqlite3_stmt *statement = Prepare(sql);
    if (!statement || !BindAll(statement, values))
        return Fail(what);
    // One buffer serves every row, so a handler must copy what it wants to keep past its call.
    std::vector<StoreValue> row(query.Columns.size());
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = ColumnValue(statement, int(i));
        if (!onRow(row)) {
            // A handler that has seen enough ends the query early, and that counts as success.
            rc = SQLITE_DONE;
            break;
        }
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok)
        Fail(what);
    // Without the reset, a query stopped early would stay active in the cache and keep its read
    // lock on the file.
    sqlite3_reset(statement);
    return ok;
}

std::vector<std::string> SqliteStore::Tables()
{
    std::vector<std::string> tables;
    // The underscore is escaped because LIKE takes it as any one character; SQLite's own sqlite_
    // tables are left out, but one named sqliteX is listed.
    sqlite3_stmt *statement = Prepare("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE "
                                      "'sqlite\\_%' ESCAPE '\\' AND name <> ?1 ORDER BY rowid");
    if (!statement) {
        Fail("Cannot list the tables of \"" + path_ + "\"");
        return tables;
    }
    sqlite3_bind_text(statement, 1, CopySourceTable, -1, SQLITE_STATIC);
    while (sqlite3_step(statement) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_reset(statement);
    return tables;
}

// SQLite's rules for a column's type affinity from its declared type.
static ColumnType TypeFromDeclaration(std::string declared)
{
    for (char &c : declared)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    // The order of the tests decides: POINT contains INT and becomes Integer, VARCHAR(50) becomes
    // Text, and a type that matches nothing, such as DATETIME, becomes Real.
    auto has = [&](const char *part) { return declared.find(part) != std::string::npos; };
    if (has("INT"))
        return ColumnType::Integer;
    if (has("CHAR") || has("CLOB") || has("TEXT"))
        return ColumnType::Text;
    if (has("BLOB") || declared.empty())
        return ColumnType::Binary;
    return ColumnType::Real;
}

std::vector<ColumnInfo> SqliteStore::Columns(const std::string &table)
{
    std::vector<ColumnInfo> columns;
    sqlite3_stmt *statement = Prepare("SELECT name, type FROM pragma_table_info(?1) ORDER BY cid");
    if (!statement) {
        Fail("Cannot read the columns of [" + table + "]");
        return columns;
    }
    sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ColumnInfo column;
        column.Name = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
        const auto *type = sqlite3_column_text(statement, 1);
        column.SourceType = type ? reinterpret_cast<const char *>(type) : "";
        column.Type = TypeFromDeclaration(column.SourceType);
        columns.push_back(std::move(column));
    }
    sqlite3_reset(statement);
    if (columns.empty())
        error_ = "The table [" + table + "] does not exist in \"" + path_ + "\".";
    return columns;
}

std::vector<IndexInfo> SqliteStore::Indexes(const std::string &table)
{
    std::vector<IndexInfo> indexes;
    sqlite3_stmt *list = Prepare("SELECT name, \"unique\" FROM pragma_index_list(?1) ORDER BY seq DESC");
    if (!list)
        return indexes;
    sqlite3_bind_text(list, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(list) == SQLITE_ROW) {
        IndexInfo index;
        index.Name = reinterpret_cast<const char *>(sqlite3_column_text(list, 0));
        index.Unique = sqlite3_column_int(list, 1) != 0;
        indexes.push_back(std::move(index));
    }
    sqlite3_reset(list);
    for (IndexInfo &index : indexes) {
        sqlite3_stmt *info = Prepare("SELECT name FROM pragma_index_info(?1) ORDER BY seqno");
        if (!info)
            break;
        sqlite3_bind_text(info, 1, index.Name.c_str(), -1, SQLITE_TRANSIENT);
        // An indexed expression or the row ID has a NULL name here and is left out of the column
        // list.
        while (sqlite3_step(info) == SQLITE_ROW)
            if (const auto *name = sqlite3_column_text(info, 0))
                index.Columns.emplace_back(reinterpret_cast<const char *>(name));
        sqlite3_reset(info);
    }
    return indexes;
}

std::int64_t SqliteStore::RowCount(const std::string &table)
{
    sqlite3_stmt *statement = Prepare("SELECT count(*) FROM " + QuoteIdentifier(table));
    if (!statement) {
        Fail("Cannot count the rows of [" + table + "]");
        return -1;
    }
    std::int64_t count = -1;
    if (sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int64(statement, 0);
    else
        Fail("Cannot count the rows of [" + table + "]");
    sqlite3_reset(statement);
    return count;
}

bool SqliteStore::BeginWrite()
{
    if (readOnly_) {
        error_ = "The database \"" + path_ + "\" is read-only.";
        return false;
    }
    if (writeDepth_ == 0) {
        // IMMEDIATE takes the write lock now, so a program working on the same file waits for the
        // whole command or sees none of it.
        if (!Execute("BEGIN IMMEDIATE"))
            return false;
        // Cleared only here: an inner BeginWrite must not wipe out a failure noted earlier in the
        // same transaction.
        writeFailed_ = false;
    }
    ++writeDepth_;
    return true;
}

bool SqliteStore::CommitWrite()
{
    if (writeDepth_ == 0)
        return false;
    // An inner commit writes nothing; its result tells whether a failure has already doomed the
    // transaction.
    if (--writeDepth_ > 0)
        return !writeFailed_;
    if (writeFailed_) {
        // The cause is kept because a failing ROLLBACK would replace it.
        const std::string reason = error_;
        Execute("ROLLBACK");
        error_ = reason;
        return false;
    }
    // A COMMIT that fails, for instance on a busy file, can leave the transaction open; without
    // the rollback the next BEGIN IMMEDIATE would be refused.
    if (!Execute("COMMIT")) {
        const std::string reason = error_;
        Execute("ROLLBACK");
        error_ = reason;
        return false;
    }
    return true;
}

// An inner rollback cannot undo its own part alone. With Begin, Begin, Rollback, Commit the depth
// goes 1, 2, 1, 0, and the Commit finds writeFailed_ set, undoes everything and returns false.
void SqliteStore::RollbackWrite()
{
    if (writeDepth_ == 0)
        return;
    writeFailed_ = true;
    if (--writeDepth_ == 0) {
        const std::string reason = error_;
        Execute("ROLLBACK");
        error_ = reason;
    }
}

std::int64_t SqliteStore::Change(const std::string &sql, const std::vector<const StoreValue *> &values,
                                 const std::string &what)
{
    sqlite3_stmt *statement = Prepare(sql);
    if (!statement || !BindAll(statement, values) || sqlite3_step(statement) != SQLITE_DONE) {
        Fail(what);
        if (statement)
            sqlite3_reset(statement);
        return -1;
    }
    sqlite3_reset(statement);
    // A result of 0 is a success that touched no row, unlike -1; an update counts matched rows
    // even where the value stays the same.
    return sqlite3_changes64(db_);
}

std::int64_t SqliteStore::Update(const std::string &table, const std::vector<StoreAssignment> &set,
                                 const std::vector<StoreCondition> &where)
{
    const std::string what = "Cannot update [" + table + "] in \"" + path_ + "\"";
    if (readOnly_ || set.empty()) {
        error_ = readOnly_ ? "The database \"" + path_ + "\" is read-only." : what + ": nothing to set.";
        return -1;
    }
    std::string sql = "UPDATE " + QuoteIdentifier(table) + " SET ";
    std::vector<const StoreValue *> values;
    // The assignments take the first parameter numbers and the conditions follow: two assignments
    // and one condition give SET "a" = ?1, "b" = ?2 WHERE "c" = ?3.
    for (const StoreAssignment &assignment : set) {
        values.push_back(&assignment.Value);
        sql += (values.size() > 1 ? ", " : "") + QuoteIdentifier(assignment.Column) + " = ?" +
               std::to_string(values.size());
    }
    sql += WhereClause(where, values);
    return Change(sql, values, what);
}

bool SqliteStore::Insert(const std::string &table, const std::vector<StoreAssignment> &values)
{
    const std::string what = "Cannot add a row to [" + table + "] in \"" + path_ + "\"";
    if (readOnly_ || values.empty()) {
        error_ = readOnly_ ? "The database \"" + path_ + "\" is read-only." : what + ": no values.";
        return false;
    }
    std::string key = table;
    std::vector<const StoreValue *> bound;
    bound.reserve(values.size());
    for (const StoreAssignment &assignment : values) {
        bound.push_back(&assignment.Value);
        // The zero character keeps the names apart in the key: table ab with column c and table a
        // with column bc would otherwise share one.
        key += '\0';
        key += assignment.Column;
    }
    sqlite3_stmt *statement = nullptr;
    if (auto found = inserts_.find(key); found != inserts_.end()) {
        statement = found->second;
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    } else {
        std::string sql = "INSERT INTO " + QuoteIdentifier(table) + " (", parameters;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const char *separator = i > 0 ? ", " : "";
            sql += separator + QuoteIdentifier(values[i].Column);
            parameters += separator + ("?" + std::to_string(i + 1));
        }
        sql += ") VALUES (" + parameters + ")";
        statement = Prepare(sql);
        if (statement)
            inserts_.emplace(std::move(key), statement);
    }
    if (!statement || !BindAll(statement, bound) || sqlite3_step(statement) != SQLITE_DONE) {
        Fail(what);
        if (statement)
            sqlite3_reset(statement);
        return false;
    }
    sqlite3_reset(statement);
    return true;
}

// Adds the source rows that the target does not hold yet, compared over all targetColumns. Source
// columns come first and the fixed values after them, so columns A, B, C with source x, y and one
// fixed value get s."x", s."y" and ?1. Rows are compared with the target and not with each other,
// so two equal new source rows are both added.
std::int64_t SqliteStore::InsertNew(const std::string &target, const std::vector<std::string> &targetColumns,
                                    const StoreQuery &source, const std::vector<StoreValue> &fixed)
{
    const std::string what = "Cannot add rows to [" + target + "] in \"" + path_ + "\"";
    if (readOnly_ || targetColumns.empty() || targetColumns.size() != source.Columns.size() + fixed.size()) {
        error_ =
            readOnly_ ? "The database \"" + path_ + "\" is read-only." : what + ": the columns do not match.";
        return -1;
    }
    std::vector<const StoreValue *> values;
    std::vector<std::string> expressions;
    for (const std::string &column : source.Columns)
        expressions.push_back("s." + QuoteIdentifier(column));
    for (const StoreValue &value : fixed) {
        // A numbered parameter can stand in both the SELECT list and the join while its value is
        // bound once.
        values.push_back(&value);
        expressions.push_back("?" + std::to_string(values.size()));
    }
    // An anti-join: SQLite indexes the target for it, where a NOT EXISTS would scan it per row.
    std::string sql = "INSERT INTO " + QuoteIdentifier(target) + " (", select = " SELECT ",
                join = " LEFT JOIN " + QuoteIdentifier(target) + " AS t ON ";
    for (std::size_t i = 0; i < targetColumns.size(); ++i) {
        const char *separator = i > 0 ? ", " : "";
        sql += separator + QuoteIdentifier(targetColumns[i]);
        select += separator + expressions[i];
        // IS: NULL equals NULL, as the comparison of the rows read does.
        join += std::string(i > 0 ? " AND " : "") + "t." + QuoteIdentifier(targetColumns[i]) + " IS " +
                expressions[i] + " COLLATE NOCASE";
    }
    // Against an empty target every row is new, and the join would only cost time.
    bool empty = true;
    // Reads at most one row, as the handler stops the query at the first.
    if (!Select({target, {targetColumns.front()}, {}, {}}, [&](std::span<const StoreValue>) {
            empty = false;
            return false;
        }))
        return -1;
    sql += ")" + select + " FROM " + QuoteIdentifier(source.Table) + " AS s" + (empty ? std::string() : join);
    // Called once the fixed values are in the list, so that its parameter numbers continue theirs.
    const std::string where = WhereClause(source.Where, values, "s.");
    // A source row without a match has NULL for the whole t side, row ID included, so this test
    // keeps just the new rows.
    if (!empty)
        sql += (where.empty() ? " WHERE " : where + " AND ") + "t.rowid IS NULL";
    else
        sql += where;
    if (!source.OrderBy.empty())
        sql += " ORDER BY s." + QuoteIdentifier(source.OrderBy);
    return Change(sql, values, what);
}

// TypeFromDeclaration reads each of these names back as the same type, so a copied table keeps its
// column types.
static const char *DeclaredType(ColumnType type)
{
    switch (type) {
    case ColumnType::Integer: return "INTEGER";
    case ColumnType::Real: return "REAL";
    case ColumnType::Text: return "TEXT";
    case ColumnType::Binary: return "BLOB";
    }
    return "BLOB";
}

// The setting belongs to the connection, not the file, and SQLite refuses to change it inside a
// transaction, so this must be called before BeginWrite.
bool SqliteStore::LeaveFlushToMaker()
{
    return Execute("PRAGMA synchronous = OFF");
}

bool SqliteStore::CreateTable(const std::string &table, const std::vector<ColumnInfo> &columns,
                              const std::string &primaryKey)
{
    std::string sql = "CREATE TABLE " + QuoteIdentifier(table) + " (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += (i ? ", " : "") + QuoteIdentifier(columns[i].Name) + " " + DeclaredType(columns[i].Type);
        // A primaryKey that matches no column gives a table without a declared key.
        if (!primaryKey.empty() && EqualIgnoringCase(columns[i].Name, primaryKey))
            sql += " PRIMARY KEY";
    }
    sql += ")";
    if (columns.empty() || !Execute(sql.c_str())) {
        error_ = "Cannot create the table [" + table + "] in \"" + path_ + "\": " + error_;
        if (writeDepth_ > 0)
            writeFailed_ = true;
        return false;
    }
    return true;
}

// With IgnoreCase, text columns are indexed under NOCASE, the collation WhereClause uses for text;
// SQLite can use an index for such a comparison only if the collations agree. In a unique index,
// values that differ only in ASCII case then count as duplicates. An index without columns returns
// false.
bool SqliteStore::CreateIndex(const std::string &table, const IndexInfo &index)
{
    std::vector<ColumnInfo> columns;
    if (index.IgnoreCase)
        columns = Columns(table);
    // The column list stays empty unless IgnoreCase is set, so this is then false for every name.
    auto isText = [&](const std::string &name) {
        for (const ColumnInfo &column : columns)
            if (EqualIgnoringCase(column.Name, name))
                return column.Type == ColumnType::Text;
        return false;
    };
    std::string sql = std::string(index.Unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                      QuoteIdentifier(index.Name) + " ON " + QuoteIdentifier(table) + " (";
    for (std::size_t i = 0; i < index.Columns.size(); ++i)
        sql += (i ? ", " : "") + QuoteIdentifier(index.Columns[i]) +
               (isText(index.Columns[i]) ? " COLLATE NOCASE" : "");
    sql += ")";
    return !index.Columns.empty() && Execute(sql.c_str());
}
