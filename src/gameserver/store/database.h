#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// The little the account store asks of a database connection, so that the
// accounts are kept by one piece of code over SQLite and PostgreSQL alike.
namespace zarvok::gameserver {

// A value bound to a statement's placeholder $1, $2, ...
using SqlValue = std::variant<std::string, double, std::int64_t>;

// A value read back. PostgreSQL hands every value over as text; the readers
// below turn it into what the column holds. Throw StoreError on a value that
// is not of that kind.
using SqlCell = std::variant<std::string, double, std::int64_t>;
std::string CellText(const SqlCell& cell);
double CellReal(const SqlCell& cell);
std::int64_t CellInteger(const SqlCell& cell);

struct SqlResult {
    std::vector<std::vector<SqlCell>> rows;
    std::int64_t changed = 0;  // rows inserted, updated or deleted
};

class Database {
public:
    virtual ~Database() = default;
    // One statement with its values bound to $1, $2, ... (never spliced into
    // the text). Throws StoreError when the database fails.
    SqlResult Run(const std::string& sql, const std::vector<SqlValue>& values = {}) { return run(sql, values); }
    // Starts a transaction that will write (SQLite takes its write lock at
    // once, so that a waiting writer waits instead of failing).
    virtual void Begin() = 0;

private:
    virtual SqlResult run(const std::string& sql, const std::vector<SqlValue>& values) = 0;
};

// A transaction over its scope: rolled back unless Commit was reached.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Database& db_;
    bool open_ = true;
};

// The tables of the accounts and their ratings, created when missing, with
// the database's own name for a double (realType).
std::vector<std::string> SchemaStatements(const std::string& realType);

// The connections of the two kinds, with the schema created when missing.
std::unique_ptr<Database> OpenSqlite(const std::string& path);
std::unique_ptr<Database> OpenPostgres(const std::string& uri);
// "postgresql://..." and "postgres://..." open PostgreSQL, anything else SQLite.
std::unique_ptr<Database> OpenDatabase(const std::string& database);

}  // namespace zarvok::gameserver
