// The accounts and ratings over either database: the same statements, with
// placeholders only, run on SQLite and on PostgreSQL.
#include "gameserver/store/store.h"

#include <utility>

#include "gameserver/store/account_rules.h"
#include "gameserver/store/database.h"
#include "gameserver/store/password.h"

namespace zarvok::gameserver {

namespace {

constexpr const char* kNameTaken = "The name is taken.";
constexpr const char* kNoSuchAccount = "There is no account of this name.";

class SqlStore final : public Store {
public:
    explicit SqlStore(std::unique_ptr<Database> db) : db_(std::move(db)) {}

    std::optional<std::string> Register(const std::string& name, const std::string& password,
                                        const std::string& mail) override {
        for (const auto& refusal : {NameRefusal(name), PasswordRefusal(password), MailRefusal(mail)}) {
            if (refusal) {
                return refusal;
            }
        }
        // Checked first so that a taken name costs no hashing; the insert
        // below still refuses a name another server took meanwhile.
        if (storedHash(name)) {
            return kNameTaken;
        }
        const SqlResult inserted = db_->Run(
            "INSERT INTO accounts (name, password_hash, mail, mail_validated) VALUES ($1, $2, $3, 0)"
            " ON CONFLICT (name) DO NOTHING",
            {name, HashPassword(password), mail});
        if (inserted.changed == 0) {
            return kNameTaken;
        }
        return std::nullopt;
    }

    std::optional<Account> Login(const std::string& name, const std::string& password) override {
        const std::optional<std::string> hash = storedHash(name);
        // An unknown name is checked against the decoy: it takes as long as a
        // wrong password and tells nothing about which names exist.
        const bool matches = VerifyPassword(hash ? *hash : DecoyHash(), password);
        if (!hash || !matches) {
            return std::nullopt;
        }
        return Find(name);
    }

    std::optional<Account> Find(const std::string& name) override {
        if (NameRefusal(name)) {
            return std::nullopt;
        }
        const SqlResult found =
            db_->Run("SELECT name, mail, mail_validated FROM accounts WHERE name = $1", {name});
        if (found.rows.empty()) {
            return std::nullopt;
        }
        const auto& row = found.rows.front();
        Account account{CellText(row[0]), CellText(row[1]), CellInteger(row[2]) != 0, {}};
        for (const auto& rating : db_->Run("SELECT kind, value FROM ratings WHERE name = $1", {name}).rows) {
            account.ratings[CellText(rating[0])] = CellReal(rating[1]);
        }
        return account;
    }

    std::optional<std::string> ChangeMail(const std::string& name, const std::string& mail) override {
        if (auto refusal = MailRefusal(mail)) {
            return refusal;
        }
        if (NameRefusal(name)) {
            return kNoSuchAccount;
        }
        // A new address has not been validated; the same one stays as it was.
        const SqlResult updated = db_->Run(
            "UPDATE accounts SET mail_validated = CASE WHEN mail = $2 THEN mail_validated ELSE 0 END, mail = $2"
            " WHERE name = $1",
            {name, mail});
        return updated.changed == 0 ? std::optional<std::string>(kNoSuchAccount) : std::nullopt;
    }

    std::optional<std::string> ChangePassword(const std::string& name, const std::string& password) override {
        if (auto refusal = PasswordRefusal(password)) {
            return refusal;
        }
        if (!storedHash(name)) {
            return kNoSuchAccount;
        }
        const SqlResult updated =
            db_->Run("UPDATE accounts SET password_hash = $2 WHERE name = $1", {name, HashPassword(password)});
        return updated.changed == 0 ? std::optional<std::string>(kNoSuchAccount) : std::nullopt;
    }

    std::optional<std::string> ResetPassword(const std::string& name, const std::string& mail) override {
        if (mail.empty() || NameRefusal(name)) {
            return std::nullopt;
        }
        const SqlResult found = db_->Run("SELECT mail FROM accounts WHERE name = $1", {name});
        if (found.rows.empty() || CellText(found.rows.front()[0]) != mail) {
            return std::nullopt;
        }
        std::string password = RandomPassword();
        // The mail is compared again in the update: a change of address in
        // between (by another server) wins over the reset.
        const SqlResult updated =
            db_->Run("UPDATE accounts SET password_hash = $3 WHERE name = $1 AND mail = $2",
                     {name, mail, HashPassword(password)});
        if (updated.changed == 0) {
            return std::nullopt;
        }
        return password;
    }

    void SetRatings(const std::map<std::string, std::map<std::string, double>>& ratings) override {
        Transaction tx(*db_);
        for (const auto& [name, kinds] : ratings) {
            if (NameRefusal(name) || db_->Run("SELECT 1 FROM accounts WHERE name = $1", {name}).rows.empty()) {
                continue;
            }
            for (const auto& [kind, value] : kinds) {
                db_->Run(
                    "INSERT INTO ratings (name, kind, value) VALUES ($1, $2, $3)"
                    " ON CONFLICT (name, kind) DO UPDATE SET value = excluded.value",
                    {name, kind, value});
            }
        }
        tx.Commit();
    }

private:
    // The password hash of the account, absent when there is none (names
    // that could never be registered are not looked up).
    std::optional<std::string> storedHash(const std::string& name) {
        if (NameRefusal(name)) {
            return std::nullopt;
        }
        const SqlResult found = db_->Run("SELECT password_hash FROM accounts WHERE name = $1", {name});
        if (found.rows.empty()) {
            return std::nullopt;
        }
        return CellText(found.rows.front()[0]);
    }

    std::unique_ptr<Database> db_;
};

}  // namespace

std::unique_ptr<Store> OpenStore(const std::string& database) {
    return std::make_unique<SqlStore>(OpenDatabase(database));
}

}  // namespace zarvok::gameserver
