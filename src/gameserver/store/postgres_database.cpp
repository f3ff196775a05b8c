// The accounts in PostgreSQL: several server processes behind one address
// share accounts and ratings.
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include <libpq-fe.h>

#include "gameserver/store/database.h"
#include "gameserver/store/store.h"

namespace zarvok::gameserver {

namespace {

// Any fixed number: every server process creating the schema takes this
// lock first, so that two processes starting together do not both create
// the same table (CREATE TABLE IF NOT EXISTS is not safe against that).
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7417345)";

struct Finish {
    void operator()(PGconn* c) const { PQfinish(c); }
};
struct Clear {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, Clear>;

// "NOTICE: relation already exists, skipping" and the like are not news.
void ignoreNotice(void*, const char*) {}

std::string textOf(const SqlValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        if (text->find('\0') != std::string::npos) {
            // libpq would cut the text at the zero byte and store another one.
            throw StoreError("a text with a zero byte cannot be stored");
        }
        return *text;
    }
    char buffer[32];
    const auto [end, ec] = std::holds_alternative<double>(value)
                               ? std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(value))
                               : std::to_chars(buffer, buffer + sizeof buffer, std::get<std::int64_t>(value));
    return std::string(buffer, end);
}

// Rows inserted, updated or deleted; none for a query.
std::int64_t changedRows(PGresult* r) {
    const std::string tuples = PQcmdTuples(r);
    return tuples.empty() || PQresultStatus(r) != PGRES_COMMAND_OK ? 0 : CellInteger(tuples);
}

class PostgresDatabase final : public Database {
public:
    explicit PostgresDatabase(const std::string& uri) : conn_(PQconnectdb(uri.c_str())) {
        if (conn_ == nullptr) {
            throw StoreError("cannot open the PostgreSQL database: out of memory");
        }
        if (PQstatus(conn_.get()) != CONNECTION_OK) {
            // The message names no password; the address may hold one, so it
            // is not repeated here.
            throw StoreError(std::string("cannot open the PostgreSQL database: ") + PQerrorMessage(conn_.get()));
        }
        prepareSession();
        Transaction tx(*this);
        Run(kSchemaLock);
        for (const std::string& statement : SchemaStatements("DOUBLE PRECISION")) {
            Run(statement);
        }
        tx.Commit();
    }

    void Begin() override { Run("BEGIN"); }

private:
    SqlResult run(const std::string& sql, const std::vector<SqlValue>& values) override {
        reconnectIfLost();
        std::vector<std::string> texts;
        texts.reserve(values.size());
        for (const SqlValue& v : values) {
            texts.push_back(textOf(v));
        }
        std::vector<const char*> pointers;
        for (const std::string& t : texts) {
            pointers.push_back(t.c_str());
        }
        Result r(PQexecParams(conn_.get(), sql.c_str(), static_cast<int>(pointers.size()), nullptr, pointers.data(),
                              nullptr, nullptr, 0));
        const ExecStatusType status = PQresultStatus(r.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            throw StoreError(std::string("PostgreSQL failed running a statement: ") + PQerrorMessage(conn_.get()));
        }
        SqlResult result;
        for (int row = 0; row < PQntuples(r.get()); row++) {
            std::vector<SqlCell> cells;
            for (int c = 0; c < PQnfields(r.get()); c++) {
                cells.emplace_back(std::string(PQgetvalue(r.get(), row, c),
                                               static_cast<std::size_t>(PQgetlength(r.get(), row, c))));
            }
            result.rows.push_back(std::move(cells));
        }
        result.changed = changedRows(r.get());
        return result;
    }

    void prepareSession() {
        PQsetNoticeProcessor(conn_.get(), ignoreNotice, nullptr);
        // Errors without their details: a failing row's details would carry
        // password hashes into the server's log.
        PQsetErrorVerbosity(conn_.get(), PQERRORS_TERSE);
        // Real numbers as text in their shortest exact form, whatever the
        // server's default: ratings read back bit for bit.
        Run("SET extra_float_digits = 3");
    }

    // A server restart or a dropped connection costs the statement that
    // found it, not every later one.
    void reconnectIfLost() {
        if (PQstatus(conn_.get()) == CONNECTION_OK) {
            return;
        }
        PQreset(conn_.get());
        if (PQstatus(conn_.get()) != CONNECTION_OK) {
            throw StoreError(std::string("lost the PostgreSQL database: ") + PQerrorMessage(conn_.get()));
        }
        prepareSession();
    }

    std::unique_ptr<PGconn, Finish> conn_;
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& uri) { return std::make_unique<PostgresDatabase>(uri); }

}  // namespace zarvok::gameserver
