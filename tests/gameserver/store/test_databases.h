#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The databases the store's tests run on: a folder of their own for SQLite
// files, and a real PostgreSQL server of their own.
namespace zarvok::gameserver::testing {

// A new empty folder (under the system's temporary folder unless another
// parent is given), removed with everything in it at the end of its scope.
class TempFolder {
public:
    TempFolder();
    explicit TempFolder(const std::filesystem::path& parent);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The folder of the newest installed PostgreSQL's initdb and pg_ctl, absent
// when none is installed.
std::optional<std::filesystem::path> FindPostgresBinaries();

// A PostgreSQL server in a temporary folder, reached through a Unix socket in
// that folder only; stopped and deleted at the end of its scope. PostgreSQL
// does not run as root, so as root it runs as the user nobody. Throws
// std::runtime_error with the server's log when it cannot start.
class PostgresServer {
public:
    explicit PostgresServer(const std::filesystem::path& binaries);
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // The address of a new, empty database of this server.
    std::string NewDatabase();
    // Stops the server, closing every connection, and starts it again.
    void Restart();
    // The address of one of this server's databases.
    std::string Uri(const std::string& database) const;

private:
    void run(const std::string& program, const std::vector<std::string>& args) const;
    void start() const;
    void stop() const;

    std::filesystem::path binaries_;
    TempFolder folder_;  // outlives the server, which is stopped first
    int port_ = 0;
    int databases_ = 0;
};

}  // namespace zarvok::gameserver::testing
