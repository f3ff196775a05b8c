// The accounts in an SQLite file: the default store of a single server
// process. WAL mode lets readers go on while one writer writes; a writer
// waits for another's lock up to the busy timeout.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "gameserver/store/database.h"
#include "gameserver/store/store.h"

namespace zarvok::gameserver {

namespace {

// How long, in milliseconds, a statement waits for another connection's lock before SQLite returns
// SQLITE_BUSY, which run reports as a StoreError.
constexpr int kBusyTimeoutMs = 5000;

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Leaves a cached statement ready for its next use, also when a step failed.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() {
        // Reset rewinds the statement, also after a failed step, so the next run starts fresh;
        // clearing the bindings releases the texts copied in by the last call.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

// NULL reads as an empty string. Text and blobs take the default branch and are cut by the byte
// count, not at a zero byte; the count is read after the text, as SQLite requires.
SqlCell readCell(sqlite3_stmt* s, int column) {
    switch (sqlite3_column_type(s, column)) {
        case SQLITE_INTEGER:
            return static_cast<std::int64_t>(sqlite3_column_int64(s, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(s, column);
        case SQLITE_NULL:
            return std::string();
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
            return std::string(text == nullptr ? "" : text, static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
        }
    }
}

class SqliteDatabase final : public Database {
public:
    explicit SqliteDatabase(const std::string& path) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        db_.reset(raw);  // closed also when opening failed
        if (rc != SQLITE_OK) {
            throw StoreError("cannot open the SQLite database \"" + path + "\": " +
                             (raw == nullptr ? sqlite3_errstr(rc) : sqlite3_errmsg(raw)));
        }
        sqlite3_extended_result_codes(db_.get(), 1);
        sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
        // Set before the schema transaction, since SQLite does not switch to WAL inside an open
        // transaction.
        Run("PRAGMA journal_mode = WAL");
        Transaction tx(*this);
        for (const std::string& statement : SchemaStatements("REAL")) {
            Run(statement);
        }
        tx.Commit();
    }

    // IMMEDIATE takes the write lock at BEGIN, so waiting for another writer happens there, under
    // the busy timeout, instead of failing later when a read turns into a write.
    void Begin() override { Run("BEGIN IMMEDIATE"); }

private:
    SqlResult run(const std::string& sql, const std::vector<SqlValue>& values) override {
        sqlite3_stmt* s = prepared(sql);
        ResetOnExit reset{s};
        bindAll(s, values);
        SqlResult result;
        for (;;) {
            const int rc = sqlite3_step(s);
            if (rc == SQLITE_DONE) {
                break;
            }
            if (rc != SQLITE_ROW) {
                fail("running a statement");
            }
            std::vector<SqlCell> row;
            for (int c = 0; c < sqlite3_column_count(s); c++) {
                row.push_back(readCell(s, c));
            }
            result.rows.push_back(std::move(row));
        }
        // sqlite3_changes64 keeps the count of the last writing statement, so a SELECT would
        // report that stale count; read-only statements leave changed as it was.
        if (!sqlite3_stmt_readonly(s)) {
            result.changed = sqlite3_changes64(db_.get());
        }
        return result;
    }

    [[noreturn]] void fail(const std::string& doing) const {
        throw StoreError("SQLite failed " + doing + ": " + sqlite3_errmsg(db_.get()));
    }

    // Each distinct SQL text is prepared once and cached in statements_, keyed by the text; a
    // failed prepare throws before anything is cached.
    sqlite3_stmt* prepared(const std::string& sql) {
        auto it = statements_.find(sql);
        if (it == statements_.end()) {
            sqlite3_stmt* raw = nullptr;
            if (sqlite3_prepare_v2(db_.get(), sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) !=
                SQLITE_OK) {
                fail("preparing a statement");
            }
            it = statements_.emplace(sql, Statement(raw)).first;
        }
        return it->second.get();
    }

    void bindAll(sqlite3_stmt* s, const std::vector<SqlValue>& values) {
        // SQLite counts up to the highest $N, so a text that uses $2 twice and $1 once needs two
        // values.
        if (static_cast<int>(values.size()) != sqlite3_bind_parameter_count(s)) {
            throw StoreError("a statement was given the wrong number of values");
        }
        for (std::size_t i = 0; i < values.size(); i++) {
            // Values bind by name, value i to $(i+1), wherever that name appears in the text;
            // index 0 means the text has no such name.
            const std::string name = "$" + std::to_string(i + 1);
            const int index = sqlite3_bind_parameter_index(s, name.c_str());
            if (index == 0 || bind(s, index, values[i]) != SQLITE_OK) {
                fail("binding " + name);
            }
        }
    }

    static int bind(sqlite3_stmt* s, int index, const SqlValue& value) {
        if (const auto* text = std::get_if<std::string>(&value)) {
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once; the explicit size keeps any
            // zero bytes.
            return sqlite3_bind_text64(s, index, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        if (const auto* real = std::get_if<double>(&value)) {
            return sqlite3_bind_double(s, index, *real);
        }
        return sqlite3_bind_int64(s, index, std::get<std::int64_t>(value));
    }

    std::unique_ptr<sqlite3, CloseDb> db_;
    // Declared after db_, so finalised before the connection closes.
    std::map<std::string, Statement> statements_;
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& path) {
    if (path.empty()) {
        // SQLite would open a temporary database that is gone at exit.
        throw StoreError("no database file was given");
    }
    return std::make_unique<SqliteDatabase>(path);
}

}  // namespace zarvok::gameserver
