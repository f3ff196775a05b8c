// One suite for both databases: every behaviour of the account store holds
// the same on SQLite and on a real PostgreSQL server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gameserver/store/database.h"
#include "gameserver/store/password.h"
#include "gameserver/store/store.h"
#include "test_databases.h"

namespace zarvok::gameserver {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Optional;
using testing::FindPostgresBinaries;
using testing::PostgresServer;
using testing::TempFolder;

// The two backends that every TEST_P below runs on, once each.
enum class Kind { SQLite, PostgreSQL };

// testName and PrintTo make gtest show SQLite or PostgreSQL instead of the enum's value. This
// holds both in instance names such as Stores/StoreTest.X/SQLite and in failure messages.
std::string kindName(Kind kind) { return kind == Kind::SQLite ? "SQLite" : "PostgreSQL"; }
void PrintTo(Kind kind, std::ostream* os) { *os << kindName(kind); }
std::string testName(const ::testing::TestParamInfo<Kind>& info) { return kindName(info.param); }

// Builds the Account a store should return. Its mail is not validated, and unless ratings are
// given it has none, as every account has right after Register.
Account account(std::string name, std::string mail, std::map<std::string, double> ratings = {}) {
    return Account{std::move(name), std::move(mail), false, std::move(ratings)};
}

class StoreTest : public ::testing::TestWithParam<Kind> {
protected:
    // One server for the whole suite, started by the first test that needs it.
    static void TearDownTestSuite() { server_.reset(); }

    // The PostgreSQL server is started once, kept in the static server_ and shared by every later
    // test until TearDownTestSuite. Without binaries, GTEST_SKIP leaves SetUp with store_ null and
    // the body does not run; the next PostgreSQL test then tries again. Each test still gets a
    // database of its own, so no account carries over from one test to another.
    void SetUp() override {
        if (GetParam() == Kind::PostgreSQL && !server_) {
            const auto binaries = FindPostgresBinaries();
            if (!binaries) {
                GTEST_SKIP() << "no PostgreSQL under /usr/lib/postgresql/*/bin (scripts/install-deps installs it)";
            }
            server_ = std::make_unique<PostgresServer>(*binaries);
        }
        database_ = freshDatabase();
        store_ = OpenStore(database_);
    }

    // The address of a database nobody opened yet.
    std::string freshDatabase() {
        if (GetParam() == Kind::PostgreSQL) {
            return server_->NewDatabase();
        }
        // SQLite files go in this fixture's own folder_, numbered by files_. A second call in the
        // same test, as in StoresOpenedTogetherOnANewDatabaseAllWork, therefore gives accounts2.db
        // rather than reusing accounts1.db.
        return (folder_.Path() / ("accounts" + std::to_string(++files_) + ".db")).string();
    }

    // Like a restart of the server: the store is closed and opened again.
    void reopen() {
        // The old store is destroyed before the new one opens, so the two never hold the database
        // at the same time.
        store_.reset();
        store_ = OpenStore(database_);
    }

    // The database under the store, for what the store does not show.
    std::unique_ptr<Database> raw() const { return OpenDatabase(database_); }

    // Being static inline, this one server is shared by every test of the suite. Resetting it in
    // TearDownTestSuite stops the server and deletes its folder.
    static inline std::unique_ptr<PostgresServer> server_;
    TempFolder folder_;
    int files_ = 0;
    std::string database_;
    std::unique_ptr<Store> store_;
};

struct RegisterCase {
    std::string name;
    std::string password;
    std::string mail;
    std::optional<std::string> refusal;  // part of the refusal text, absent when the account is made
};

TEST_P(StoreTest, RegisterMakesAccountsAndRefusesWhatCannotBeOne) {
    // Ann exists first so that both the taken name and the name ann, which differs only by case,
    // can be checked.
    ASSERT_EQ(store_->Register("Ann", "first", "ann@example.org"), std::nullopt);
    // The string is built with a length because a literal would end at the NUL byte.
    const std::string withZero("a\0b", 3);
    // The sizes mark the limits. A 32-byte name passes and 33 bytes fail. A 128-byte password
    // passes and 129 bytes fail. A mail of 242 m plus the 12 bytes of @example.org is 254 bytes
    // and passes; one more m makes 255 and fails. Names and mails refuse control characters, DEL
    // and NUL among them, and malformed UTF-8: a lone 0xFF, an overlong form, a surrogate and a
    // cut sequence. Passwords take any bytes but must not be empty.
    const std::vector<RegisterCase> cases = {
        {"ann", "pw", "", std::nullopt},  // names differ by case
        {"Ann", "second", "", "taken"},
        {"", "pw", "", "empty"},
        {std::string(32, 'n'), "pw", "", std::nullopt},
        {std::string(33, 'n'), "pw", "", "longer than 32 bytes"},
        {"a\tb", "pw", "", "control characters"},
        {"a\nb", "pw", "", "control characters"},
        {"del\x7f", "pw", "", "control characters"},
        {withZero, "pw", "", "control characters"},
        {"next\xC2\x85line", "pw", "", "control characters"},
        {"\xC3\xA9l\xC3\xA8ve \xE2\x98\x83", "pw", "", std::nullopt},
        {"\xFF", "pw", "", "not valid UTF-8"},
        {"overlong\xC0\xAF", "pw", "", "not valid UTF-8"},
        {"surrogate\xED\xA0\x80", "pw", "", "not valid UTF-8"},
        {"cut\xE2\x98", "pw", "", "not valid UTF-8"},
        {"p0", "", "", "too short"},
        {"p128", std::string(128, 'x'), "", std::nullopt},
        {"p129", std::string(129, 'x'), "", "longer than 128 bytes"},
        {"pany", std::string("\0\n\xFF", 3), "", std::nullopt},
        {"m254", "pw", std::string(242, 'm') + "@example.org", std::nullopt},
        {"m255", "pw", std::string(243, 'm') + "@example.org", "longer than 254 bytes"},
        {"mcr", "pw", "a\r\nb@example.org", "control characters"},
        {"mbad", "pw", "\xFF@example.org", "not valid UTF-8"},
    };
    for (const RegisterCase& c : cases) {
        SCOPED_TRACE("name \"" + c.name + "\" mail \"" + c.mail + "\"");
        const auto refusal = store_->Register(c.name, c.password, c.mail);
        if (!c.refusal) {
            EXPECT_EQ(refusal, std::nullopt);
            // An accepted case logs in with its own password and shows the given mail,
            // unvalidated, with no ratings.
            EXPECT_THAT(store_->Login(c.name, c.password), Optional(account(c.name, c.mail)));
        } else {
            EXPECT_THAT(refusal, Optional(HasSubstr(*c.refusal)));
            // A refused case leaves no account behind; only Ann, made before the loop, is found.
            EXPECT_EQ(store_->Find(c.name).has_value(), c.name == "Ann");
        }
    }
    // The taken name kept its own account.
    EXPECT_THAT(store_->Login("Ann", "first"), Optional(account("Ann", "ann@example.org")));
    // The refused second registration did not change Ann's password.
    EXPECT_EQ(store_->Login("Ann", "second"), std::nullopt);
}

TEST_P(StoreTest, LoginNeedsTheExactNameAndPassword) {
    ASSERT_EQ(store_->Register("Ann", "correct horse", "ann@example.org"), std::nullopt);
    EXPECT_THAT(store_->Login("Ann", "correct horse"), Optional(account("Ann", "ann@example.org")));
    // Each pair is off by one detail: a byte missing or added, a letter's case, an empty password,
    // an unknown or empty name, or Ann followed by a NUL byte. Names and passwords therefore match
    // only byte for byte and over their full length.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"Ann", "correct hors"},  {"Ann", "correct horse "}, {"Ann", "Correct horse"}, {"Ann", ""},
        {"ann", "correct horse"}, {"Bob", "correct horse"},  {"", "correct horse"},
        {std::string("Ann\0", 4), "correct horse"},
    };
    for (const auto& [name, password] : refused) {
        SCOPED_TRACE(name + " / " + password);
        EXPECT_EQ(store_->Login(name, password), std::nullopt);
    }
    // The failed logins made no account for Bob.
    EXPECT_EQ(store_->Find("Bob"), std::nullopt);
    EXPECT_THAT(store_->Find("Ann"), Optional(account("Ann", "ann@example.org")));
}

TEST_P(StoreTest, OnlyAnArgon2idHashOfThePasswordIsStored) {
    const std::string password = "p4ssw0rd-in-clear";
    ASSERT_EQ(store_->Register("Ann", password, ""), std::nullopt);
    // Reads the table straight from the database through raw(), past the store, to see every
    // column as it is stored.
    const SqlResult rows = raw()->Run("SELECT * FROM accounts");
    ASSERT_EQ(rows.rows.size(), 1u);
    std::string hash;
    // No text cell may hold the clear password. The cell starting with $argon2 is taken as the
    // hash.
    for (const SqlCell& cell : rows.rows[0]) {
        if (const auto* text = std::get_if<std::string>(&cell)) {
            EXPECT_THAT(*text, ::testing::Not(HasSubstr(password)));
            if (text->starts_with("$argon2")) {
                hash = *text;
            }
        }
    }
    EXPECT_THAT(hash, ::testing::StartsWith("$argon2id$"));
    // The stored hash verifies this password, so it is a hash of this password and not of
    // something else.
    EXPECT_TRUE(VerifyPassword(hash, password));
}

TEST_P(StoreTest, ChangeMailKeepsValidationOnlyForTheSameAddress) {
    ASSERT_EQ(store_->Register("Ann", "pw", "ann@example.org"), std::nullopt);
    // The store has no call that validates a mail, so the flag is set in the table directly.
    raw()->Run("UPDATE accounts SET mail_validated = 1");
    // Setting the same address again keeps the account validated.
    EXPECT_EQ(store_->ChangeMail("Ann", "ann@example.org"), std::nullopt);
    EXPECT_THAT(store_->Find("Ann"), Optional(Account{"Ann", "ann@example.org", true, {}}));

    // A different address drops the validation.
    EXPECT_EQ(store_->ChangeMail("Ann", "ann@example.net"), std::nullopt);
    EXPECT_THAT(store_->Find("Ann"), Optional(account("Ann", "ann@example.net")));

    // New mails must meet the same limits as at Register.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {std::string(255, 'm'), "longer than 254 bytes"},
        {"a\nb@example.org", "control characters"},
        {"\xC3@example.org", "not valid UTF-8"},
    };
    for (const auto& [mail, refusal] : refused) {
        EXPECT_THAT(store_->ChangeMail("Ann", mail), Optional(HasSubstr(refusal)));
    }
    // An unknown name is refused with a message rather than answered with nullopt.
    EXPECT_THAT(store_->ChangeMail("Bob", "bob@example.org"), Optional(HasSubstr("no account")));
    // An empty mail is accepted, and it clears the address.
    EXPECT_EQ(store_->ChangeMail("Ann", ""), std::nullopt);
    EXPECT_THAT(store_->Find("Ann"), Optional(account("Ann", "")));
    EXPECT_EQ(store_->Find("Bob"), std::nullopt);
}

TEST_P(StoreTest, ChangePasswordReplacesTheOldOne) {
    ASSERT_EQ(store_->Register("Ann", "old", ""), std::nullopt);
    // Each refused change leaves the old password working.
    EXPECT_THAT(store_->ChangePassword("Ann", ""), Optional(HasSubstr("too short")));
    EXPECT_THAT(store_->ChangePassword("Ann", std::string(129, 'x')), Optional(HasSubstr("longer than 128")));
    EXPECT_THAT(store_->ChangePassword("Bob", "new"), Optional(HasSubstr("no account")));
    EXPECT_TRUE(store_->Login("Ann", "old"));

    EXPECT_EQ(store_->ChangePassword("Ann", "new"), std::nullopt);
    EXPECT_TRUE(store_->Login("Ann", "new"));
    EXPECT_FALSE(store_->Login("Ann", "old"));
    EXPECT_EQ(store_->Find("Bob"), std::nullopt);
}

TEST_P(StoreTest, ResetPasswordNeedsTheAccountsOwnMail) {
    ASSERT_EQ(store_->Register("Ann", "old", "ann@example.org"), std::nullopt);
    ASSERT_EQ(store_->Register("Bob", "bobs", "bob@example.org"), std::nullopt);
    ASSERT_EQ(store_->Register("Cid", "cids", ""), std::nullopt);
    // Each pair here fails. The mail differs in case or by a trailing space, belongs to another
    // account, or is empty, even for Cid, whose stored mail is empty. Otherwise the name is
    // unknown or differs only in case. Every one of these failures answers nullopt alike, so a
    // caller cannot tell an unknown name from a wrong mail.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"Ann", "ANN@example.org"}, {"Ann", "ann@example.org "}, {"Ann", "bob@example.org"},
        {"Ann", ""},                {"Cid", ""},                  {"Dan", "ann@example.org"},
        {"ann", "ann@example.org"},
    };
    for (const auto& [name, mail] : refused) {
        SCOPED_TRACE(name + " / " + mail);
        EXPECT_EQ(store_->ResetPassword(name, mail), std::nullopt);
    }
    // The refused resets left the passwords as they were.
    EXPECT_TRUE(store_->Login("Ann", "old"));
    EXPECT_TRUE(store_->Login("Cid", "cids"));

    // A reset returns the new password, 16 letters or digits, and the old one stops working.
    const auto first = store_->ResetPassword("Ann", "ann@example.org");
    ASSERT_THAT(first, Optional(MatchesRegex("[A-Za-z0-9]{16}")));
    EXPECT_FALSE(store_->Login("Ann", "old"));
    EXPECT_THAT(store_->Login("Ann", *first), Optional(account("Ann", "ann@example.org")));

    // A second reset draws another password, and the first one stops working. Bob's account is
    // untouched.
    const auto second = store_->ResetPassword("Ann", "ann@example.org");
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first);
    EXPECT_FALSE(store_->Login("Ann", *first));
    EXPECT_TRUE(store_->Login("Ann", *second));
    EXPECT_TRUE(store_->Login("Bob", "bobs"));
}

TEST_P(StoreTest, RatingsAreWrittenTogetherAndReadBackExactly) {
    ASSERT_EQ(store_->Register("Ann", "pw", ""), std::nullopt);
    ASSERT_EQ(store_->Register("Bob", "pw", ""), std::nullopt);
    // Ghost has no account, so its rating is dropped without an error and without a row. Values
    // such as 0.1 and -1234.56789012345 must come back equal, so ratings are kept without loss.
    store_->SetRatings({{"Ann", {{"elo0", 987.5}, {"elo1", 1000}}},
                        {"Bob", {{"elo0", 0.1}, {"elo1", -1234.56789012345}}},
                        {"Ghost", {{"elo0", 5}}}});
    EXPECT_THAT(store_->Find("Ann"), Optional(account("Ann", "", {{"elo0", 987.5}, {"elo1", 1000}})));
    EXPECT_THAT(store_->Login("Bob", "pw"),
                Optional(account("Bob", "", {{"elo0", 0.1}, {"elo1", -1234.56789012345}})));
    EXPECT_EQ(store_->Find("Ghost"), std::nullopt);

    // A later game of one kind leaves the other kinds as they were.
    store_->SetRatings({{"Ann", {{"elo1", 1016.0625}}}, {"Bob", {{"elo2", 1e-7}}}});
    // Ann's elo1 is replaced and her elo0 kept. Bob gains elo2 beside his two older kinds.
    EXPECT_THAT(store_->Find("Ann"), Optional(account("Ann", "", {{"elo0", 987.5}, {"elo1", 1016.0625}})));
    EXPECT_THAT(store_->Find("Bob"),
                Optional(account("Bob", "", {{"elo0", 0.1}, {"elo1", -1234.56789012345}, {"elo2", 1e-7}})));
    // No ratings row exists for Ghost, not just none visible through Find.
    EXPECT_TRUE(raw()->Run("SELECT * FROM ratings WHERE name = $1", {std::string("Ghost")}).rows.empty());
}

TEST_P(StoreTest, RatingsOfAGameThatFailToBeWrittenAreAllLeftOut) {
    ASSERT_EQ(store_->Register("Ann", "pw", ""), std::nullopt);
    ASSERT_EQ(store_->Register("Bob", "pw", ""), std::nullopt);
    // The database refuses the rating kind "broken", as a failing disk would
    // refuse any write.
    const auto db = raw();
    // SQLite puts the condition in the trigger itself. PostgreSQL needs a trigger function that
    // raises for the refused row.
    if (GetParam() == Kind::SQLite) {
        db->Run("CREATE TRIGGER refuse_broken BEFORE INSERT ON ratings WHEN NEW.kind = 'broken'"
                " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    } else {
        db->Run("CREATE FUNCTION refuse_broken() RETURNS trigger LANGUAGE plpgsql AS"
                " $$BEGIN IF NEW.kind = 'broken' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END$$");
        db->Run("CREATE TRIGGER refuse_broken BEFORE INSERT ON ratings FOR EACH ROW EXECUTE FUNCTION refuse_broken()");
    }
    // Bob's refused rating makes the whole call throw StoreError.
    EXPECT_THROW(store_->SetRatings({{"Ann", {{"elo0", 1016}}}, {"Bob", {{"broken", 984}}}}), StoreError);
    // Ann's rating, which the database would accept, was not kept either. A game's ratings are
    // written all together or not at all.
    EXPECT_THAT(store_->Find("Ann"), Optional(account("Ann", "")));
    // The failed transaction is over: the next game's ratings are written.
    store_->SetRatings({{"Ann", {{"elo0", 1016}}}, {"Bob", {{"elo0", 984}}}});
    EXPECT_THAT(store_->Find("Ann"), Optional(account("Ann", "", {{"elo0", 1016}})));
    EXPECT_THAT(store_->Find("Bob"), Optional(account("Bob", "", {{"elo0", 984}})));
}

TEST_P(StoreTest, AFailedWriteShowsNeitherPasswordNorHash) {
    // The database refuses names of five bytes or more, as a full disk would
    // refuse any write; PostgreSQL would name the failing row in the details.
    if (GetParam() == Kind::SQLite) {
        // Annabel is 7 bytes, so its insert is refused; Ann, at 3 bytes, passes later.
        raw()->Run("CREATE TRIGGER short_names BEFORE INSERT ON accounts WHEN length(NEW.name) >= 5"
                   " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    } else {
        // PostgreSQL refuses the row through a CHECK constraint instead of a trigger.
        raw()->Run("ALTER TABLE accounts ADD CONSTRAINT short_names CHECK (length(name) < 5)");
    }
    // A refusal by the database comes back as a thrown StoreError, not as a refusal string. Its
    // message must name neither the hash nor the clear password.
    try {
        store_->Register("Annabel", "pw-in-clear", "");
        ADD_FAILURE() << "registered";
    } catch (const StoreError& e) {
        EXPECT_THAT(e.what(), ::testing::Not(HasSubstr("$argon2")));
        EXPECT_THAT(e.what(), ::testing::Not(HasSubstr("pw-in-clear")));
    }
    // The store still registers accounts after the failed write.
    EXPECT_EQ(store_->Register("Ann", "pw", ""), std::nullopt);
}

TEST_P(StoreTest, ReopeningKeepsEveryAccount) {
    ASSERT_EQ(store_->Register("Ann", "pw-ann", "ann@example.org"), std::nullopt);
    ASSERT_EQ(store_->Register("Bob", "pw-bob", ""), std::nullopt);
    ASSERT_EQ(store_->ChangeMail("Bob", "bob@example.org"), std::nullopt);
    store_->SetRatings({{"Ann", {{"elo0", 987.5}}}, {"Bob", {{"elo1", 0.1}}}});
    // After reopening, the accounts, passwords, changed mail and ratings must all be read back
    // from the same database.
    reopen();
    EXPECT_THAT(store_->Login("Ann", "pw-ann"), Optional(account("Ann", "ann@example.org", {{"elo0", 987.5}})));
    EXPECT_THAT(store_->Login("Bob", "pw-bob"), Optional(account("Bob", "bob@example.org", {{"elo1", 0.1}})));
    // The name stays taken after reopening.
    EXPECT_THAT(store_->Register("Ann", "again", ""), Optional(HasSubstr("taken")));
}

TEST_P(StoreTest, SqlLookingInputIsStoredAsData) {
    // Each string holds quotes and SQL keywords. They must come back as the same bytes, and
    // nothing they spell may run.
    const std::string name = "'; DROP TABLE accounts; --";
    const std::string mail = "x'); DROP TABLE ratings; --@example.org";
    const std::string password = "' OR '1'='1";
    ASSERT_EQ(store_->Register("Ann", "pw", ""), std::nullopt);
    ASSERT_EQ(store_->Register(name, password, mail), std::nullopt);
    store_->SetRatings({{name, {{"elo0'; DELETE FROM ratings; --", 1.5}}}, {"Ann", {{"elo0", 2}}}});
    EXPECT_THAT(store_->Login(name, password),
                Optional(account(name, mail, {{"elo0'; DELETE FROM ratings; --", 1.5}})));
    // The quoted password does not open Ann's account.
    EXPECT_EQ(store_->Login("Ann", password), std::nullopt);
    // A quoted name matches no account.
    EXPECT_EQ(store_->Login("' OR name <> '", password), std::nullopt);
    EXPECT_THAT(store_->ResetPassword(name, mail), Optional(MatchesRegex("[A-Za-z0-9]{16}")));
    // Ann's rating survives the kind string that spells a DELETE.
    EXPECT_THAT(store_->Find("Ann"), Optional(account("Ann", "", {{"elo0", 2}})));
}

TEST_P(StoreTest, StoresOpenedTogetherOnANewDatabaseAllWork) {
    // This is a database no store has opened yet, and the four stores below open it at once.
    const std::string database = freshDatabase();
    constexpr int kServers = 4;
    std::vector<std::unique_ptr<Store>> stores(kServers);
    std::vector<std::string> failures(kServers);
    {
        // Each thread writes only its own slot of stores and failures. Leaving this block destroys
        // the jthreads, which joins them, so the checks below see every result.
        std::vector<std::jthread> starting;
        for (int i = 0; i < kServers; i++) {
            starting.emplace_back([&, i] {
                try {
                    stores[i] = OpenStore(database);
                } catch (const StoreError& e) {
                    failures[i] = e.what();
                }
            });
        }
    }
    for (int i = 0; i < kServers; i++) {
        // Every open succeeded with an empty message, and each store can write.
        EXPECT_EQ(failures[i], "");
        ASSERT_TRUE(stores[i]);
        EXPECT_EQ(stores[i]->Register("player" + std::to_string(i), "pw", ""), std::nullopt);
    }
    // Every store sees what the others wrote.
    for (int i = 0; i < kServers; i++) {
        // Store 0 finds the players the other three registered, so all four share one database.
        EXPECT_TRUE(stores[0]->Find("player" + std::to_string(i)));
    }
}

// Runs every TEST_P once on SQLite and once on PostgreSQL, named by testName.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values(Kind::SQLite, Kind::PostgreSQL), testName);

TEST(PostgresStore, ALostConnectionCostsOneCallOnly) {
    const auto binaries = FindPostgresBinaries();
    if (!binaries) {
        GTEST_SKIP() << "no PostgreSQL under /usr/lib/postgresql/*/bin (scripts/install-deps installs it)";
    }
    // This test has its own server because it is not part of StoreTest and it restarts the server.
    PostgresServer server(*binaries);
    const auto store = OpenStore(server.NewDatabase());
    ASSERT_EQ(store->Register("Ann", "pw", ""), std::nullopt);
    // Restart closes every connection the store holds.
    server.Restart();
    // Only the first call after the restart fails; the next call works again, and so do writes.
    EXPECT_THROW(store->Find("Ann"), StoreError);
    EXPECT_THAT(store->Find("Ann"), Optional(account("Ann", "")));
    EXPECT_EQ(store->Register("Bob", "pw", ""), std::nullopt);
}

TEST(OpenStore, RefusesWhatCannotBeOpenedWithoutShowingThePassword) {
    TempFolder folder;
    // None of these can be opened. They are an empty address, a SQLite file in a folder that does
    // not exist, and PostgreSQL addresses under both schemes. Each PostgreSQL address carries a
    // password and points at a socket folder with no server.
    const std::vector<std::string> databases = {
        "",
        (folder.Path() / "missing-folder" / "accounts.db").string(),
        "postgresql://zarvok:s3cret-pw@/postgres?host=" + (folder.Path() / "no-server").string() + "&port=1",
        "postgres://zarvok:s3cret-pw@/postgres?host=" + (folder.Path() / "no-server").string() + "&port=1",
    };
    for (const std::string& database : databases) {
        SCOPED_TRACE(database);
        try {
            OpenStore(database);
            ADD_FAILURE() << "opened";
        } catch (const StoreError& e) {
            // The error message must not contain the password from the address.
            EXPECT_THAT(e.what(), ::testing::Not(HasSubstr("s3cret-pw")));
        }
    }
    // The failed open did not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing-folder"));
}

}  // namespace
}  // namespace zarvok::gameserver
