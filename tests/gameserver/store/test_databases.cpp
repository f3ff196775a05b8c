/*
 * Gives the store tests their databases. TempFolder makes a private folder and later removes it,
 * FindPostgresBinaries picks the newest installed PostgreSQL, and PostgresServer runs a server of
 * its own in such a folder. The server is built with initdb and driven with pg_ctl, each run
 * through runLogged without a shell. Every command's output is gathered in the folder's
 * commands.log, so a failure can report it. As root, the folder is first handed to nobody and each
 * command runs as nobody through runuser.
 */
#include "test_databases.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "gameserver/store/database.h"

extern char** environ;

namespace zarvok::gameserver::testing {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUnprivilegedUser = "nobody";

// A TCP port nobody listens on now. The server listens on no TCP address at
// all, but the port names its socket file.
int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) {
        throw std::system_error(errno, std::generic_category(), "socket");
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // Binding to port 0 (addr is zeroed) lets the kernel pick a free loopback port, and
    // getsockname reads it back. The socket is closed before the port is used, so the port is
    // likely but not certain to stay free.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    ::close(s);
    if (!ok) {
        throw std::runtime_error("no free port");
    }
    return ntohs(addr.sin_port);
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Runs argv without a shell, its output appended to log; throws with the log
// when it fails.
void runLogged(const std::vector<std::string>& argv, const fs::path& log) {
    // The char pointers point into argv's strings, which outlive both the spawn and the wait.
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // stdin comes from /dev/null so nothing waits for input. stdout appends to log, and stderr is
    // then made a copy of it, which needs the open to come first.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    // posix_spawnp looks the program up in PATH, as chown and runuser need. It returns an error
    // number instead of setting errno.
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        throw std::system_error(rc, std::generic_category(), "cannot start " + argv[0]);
    }
    int status = 0;
    // Waits again whenever a signal interrupts the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A non-zero exit or a death by signal throws with the whole log, including earlier commands'
    // output.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(argv[0] + " failed:\n" + readFile(log));
    }
}

}  // namespace

TempFolder::TempFolder() : TempFolder(fs::temp_directory_path()) {}

TempFolder::TempFolder(const fs::path& parent) {
    // mkdtemp replaces XXXXXX in place, so pattern becomes the new folder's path.
    std::string pattern = (parent / "zarvok-store-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code form keeps the destructor from throwing when removal fails.
    fs::remove_all(path_, ignored);
}

std::optional<fs::path> FindPostgresBinaries() {
    std::optional<fs::path> best;
    int bestVersion = -1;
    std::error_code ec;
    // Without /usr/lib/postgresql the iterator reports through ec and yields nothing, so the
    // result is absent.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const fs::path bin = entry.path() / "bin";
        const std::string version = entry.path().filename().string();
        // Only folders named by 1 to 4 digits that hold both initdb and pg_ctl count, which keeps
        // stoi in range. Given folders 15 and 16, 16 wins.
        if (!fs::exists(bin / "initdb") || !fs::exists(bin / "pg_ctl") ||
            !std::all_of(version.begin(), version.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            version.empty() || version.size() > 4) {
            continue;
        }
        if (std::stoi(version) > bestVersion) {
            bestVersion = std::stoi(version);
            best = bin;
        }
    }
    return best;
}

// The socket's path must stay short (about 100 bytes) and reachable by the
// unprivileged user, so the server lives in /tmp whatever TMPDIR says.
PostgresServer::PostgresServer(const fs::path& binaries) : binaries_(binaries), folder_("/tmp"), port_(freePort()) {
    // As root, the folder is handed to nobody before anything runs as nobody. chown itself runs
    // directly and not through run, which would run it as nobody.
    if (::geteuid() == 0) {
        const std::string chown = "chown";
        runLogged({chown, std::string(kUnprivilegedUser) + ":", folder_.Path().string()},
                  folder_.Path() / "commands.log");
    }
    const std::string data = (folder_.Path() / "data").string();
    // The cluster's superuser is zarvok with trust authentication, so the passwordless addresses
    // from Uri connect. -N skips syncing to disk.
    run("initdb", {"-N", "-D", data, "-A", "trust", "-U", "zarvok", "-E", "UTF8", "--locale=C"});
    start();
}

PostgresServer::~PostgresServer() {
    try {
        stop();
    } catch (const std::exception&) {
        // Never started or already gone; the folder goes all the same.
    }
}

void PostgresServer::Restart() {
    stop();
    start();
}

void PostgresServer::start() const {
    // -k puts the socket file in the server's folder, and -p supplies the port part of that file's
    // name. The empty listen_addresses opens no TCP address, and fsync=off skips disk syncs. -w
    // waits until the server accepts connections.
    const std::string options = "-k " + folder_.Path().string() + " -p " + std::to_string(port_) +
                                " -c listen_addresses='' -c fsync=off";
    run("pg_ctl", {"-D", (folder_.Path() / "data").string(), "-l", (folder_.Path() / "server.log").string(), "-o",
                   options, "-w", "start"});
}

void PostgresServer::stop() const {
    // -m fast ends open connections instead of waiting for clients to leave, which Restart relies
    // on to cut the store's connection.
    run("pg_ctl", {"-D", (folder_.Path() / "data").string(), "-m", "fast", "-w", "stop"});
}

std::string PostgresServer::Uri(const std::string& database) const {
    // The host is left empty in the authority and given instead as a query parameter holding the
    // socket folder, which libpq takes as a Unix socket directory.
    return "postgresql://zarvok@/" + database + "?host=" + folder_.Path().string() +
           "&port=" + std::to_string(port_);
}

std::string PostgresServer::NewDatabase() {
    // Names come from a counter on the server, so tests sharing server_ get store_1, store_2 and
    // so on. The connection to the postgres database lives only for this one statement.
    const std::string name = "store_" + std::to_string(++databases_);
    // A database name cannot be a placeholder; this one is made right here.
    OpenPostgres(Uri("postgres"))->Run("CREATE DATABASE " + name);
    return Uri(name);
}

void PostgresServer::run(const std::string& program, const std::vector<std::string>& args) const {
    std::vector<std::string> argv;
    if (::geteuid() == 0) {
        // As root, each program is prefixed so that it runs as nobody, who owns the folder after
        // the constructor's chown.
        argv = {"runuser", "-u", kUnprivilegedUser, "--"};
    }
    argv.push_back((binaries_ / program).string());
    argv.insert(argv.end(), args.begin(), args.end());
    runLogged(argv, folder_.Path() / "commands.log");
}

}  // namespace zarvok::gameserver::testing
