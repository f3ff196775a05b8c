/*
 * Turns cells read from SQLite or PostgreSQL into the kind a column holds, guards a transaction by
 * scope, lists the schema and picks the connection kind from the address. PostgreSQL cells come as
 * text, so the number readers parse text and throw StoreError when it is not wholly a number.
 */
#include "gameserver/store/database.h"

#include <charconv>
#include <string_view>
#include <system_error>

#include "gameserver/store/store.h"

namespace zarvok::gameserver {

namespace {

// The whole text must be a number: "12" gives 12, while "", "12x", " 12" and an out-of-range value
// throw.
template <typename T>
T parseNumber(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) {
        throw StoreError("the database gave \"" + text + "\" where a number belongs");
    }
    return value;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

std::string CellText(const SqlCell& cell) {
    if (const auto* text = std::get_if<std::string>(&cell)) {
        return *text;
    }
    throw StoreError("the database gave a number where a text belongs");
}

double CellReal(const SqlCell& cell) {
    if (const auto* real = std::get_if<double>(&cell)) {
        return *real;
    }
    if (const auto* integer = std::get_if<std::int64_t>(&cell)) {
        return static_cast<double>(*integer);
    }
    // The two number kinds are handled above, so this get finds a string.
    return parseNumber<double>(std::get<std::string>(cell));
}

// A real is refused even when whole, so 3.0 throws, while the text "42" gives 42.
std::int64_t CellInteger(const SqlCell& cell) {
    if (const auto* integer = std::get_if<std::int64_t>(&cell)) {
        return *integer;
    }
    if (const auto* text = std::get_if<std::string>(&cell)) {
        return parseNumber<std::int64_t>(*text);
    }
    throw StoreError("the database gave a real number where an integer belongs");
}

Transaction::Transaction(Database& db) : db_(db) { db_.Begin(); }

Transaction::~Transaction() {
    if (!open_) {
        return;
    }
    // A destructor must not throw, so a failed rollback is swallowed.
    try {
        db_.Run("ROLLBACK");
    } catch (const StoreError&) {
        // The connection is gone, and the transaction with it.
    }
}

void Transaction::Commit() {
    // open_ is cleared only after COMMIT succeeds: when COMMIT throws, the destructor still tries
    // ROLLBACK.
    db_.Run("COMMIT");
    open_ = false;
}

// IF NOT EXISTS lets every open run these against tables already there.
std::vector<std::string> SchemaStatements(const std::string& realType) {
    return {
        "CREATE TABLE IF NOT EXISTS accounts ("
        " name TEXT PRIMARY KEY NOT NULL,"
        " password_hash TEXT NOT NULL,"
        " mail TEXT NOT NULL,"
        " mail_validated INTEGER NOT NULL DEFAULT 0)",
        "CREATE TABLE IF NOT EXISTS ratings ("
        " name TEXT NOT NULL,"
        " kind TEXT NOT NULL,"
        " value " + realType + " NOT NULL,"
        " PRIMARY KEY (name, kind))",
    };
}

std::unique_ptr<Database> OpenDatabase(const std::string& database) {
    if (startsWith(database, "postgresql://") || startsWith(database, "postgres://")) {
        return OpenPostgres(database);
    }
    return OpenSqlite(database);
}

}  // namespace zarvok::gameserver
