#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

// The game server's accounts and ratings. One store is opened per server
// process; several processes share accounts and ratings through PostgreSQL.
//
// A Store object is used by one thread at a time: the server serialises the
// calls on one store (or opens one store per thread). Several stores, in one
// process or in several, may use the same database at once.
namespace zarvok::gameserver {

// Limits on what a user may choose (bytes): refusals, not faults.
inline constexpr std::size_t kMaxNameBytes = 32, kMaxMailBytes = 254, kMaxPasswordBytes = 128, kMinPasswordBytes = 1;

struct Account {
    std::string name;
    std::string mail;
    bool mailValidated = false;
    // Rating kind ("elo0", "elo1", ...) -> value; kinds the account never
    // played are absent.
    std::map<std::string, double> ratings;
    bool operator==(const Account&) const = default;
};

// The database failed (not the user's fault): the server reports it and goes on.
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Store {
public:
    virtual ~Store() = default;
    // A new account; the text shown to the user when it cannot be made (name
    // taken, empty or too long name, password too short or too long, mail too
    // long, name or mail with control characters or not UTF-8). Names are
    // compared exactly (case-sensitive bytes).
    virtual std::optional<std::string> Register(const std::string& name, const std::string& password,
                                                const std::string& mail) = 0;
    // The account when the name exists and the password matches; absent
    // otherwise (the same for an unknown name as for a wrong password, and the
    // unknown-name path takes the same hashing time).
    virtual std::optional<Account> Login(const std::string& name, const std::string& password) = 0;
    virtual std::optional<Account> Find(const std::string& name) = 0;
    // Absent when done, else the refusal text (unknown account, too long ...).
    // A different address is no longer validated.
    virtual std::optional<std::string> ChangeMail(const std::string& name, const std::string& mail) = 0;
    virtual std::optional<std::string> ChangePassword(const std::string& name, const std::string& password) = 0;
    // When name and mail belong to one account (mail compared exactly, and only
    // when non-empty): a new random password (16 characters from [A-Za-z0-9])
    // is set and returned, for the server to mail; absent otherwise.
    virtual std::optional<std::string> ResetPassword(const std::string& name, const std::string& mail) = 0;
    // The ratings of several accounts after a game, written in one
    // transaction: name -> (kind -> value). Unknown names are skipped.
    virtual void SetRatings(const std::map<std::string, std::map<std::string, double>>& ratings) = 0;
};

// "postgresql://..." or "postgres://..." opens PostgreSQL (libpq connection
// URI); anything else is the path of an SQLite file, created with its
// folder's existing permissions when missing. The schema is created when
// missing (idempotent, safe when two processes start together). Throws
// StoreError when the database cannot be opened.
std::unique_ptr<Store> OpenStore(const std::string& database);

}  // namespace zarvok::gameserver
