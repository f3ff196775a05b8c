// zarvok-server: the game server. Accounts and ratings in an SQLite file (or
// a shared PostgreSQL database), lobbies and the games it runs, finished
// games written as saved games. Stops cleanly on SIGINT or SIGTERM.

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "gameserver/net.h"
#include "gameserver/store/store.h"

namespace {

// Printed to standard output for --help, and to standard error after the reason by usage.
constexpr const char* kUsage =
    "usage: zarvok-server [--listen HOST:PORT] [--data DIR] [--database FILE|postgresql://...]\n"
    "                     [--cert FILE --key FILE] [--saved-games DIR] [--mail DIR]\n"
    "  --listen       where to listen (default 127.0.0.1:54775)\n"
    "  --data         the folder of the defaults below (default zarvok-server-data)\n"
    "  --database     accounts and ratings: an SQLite file (default DATA/accounts.db) or a\n"
    "                 PostgreSQL address shared by several servers\n"
    "  --cert, --key  serve wss:// with this certificate chain and key (PEM)\n"
    "  --saved-games  where finished games are written (default DATA/games)\n"
    "  --mail         where new-password mails are written for delivery (default DATA/mail)\n";

// database, savedGames and mail stay empty here until parse derives them from data when they were
// not given.
struct Options {
    std::string listen = "127.0.0.1:54775";
    std::string data = "zarvok-server-data";
    std::string database, cert, key, savedGames, mail;
};

// Exits with status 2 and never returns, so parse can call it inside the conditional expression
// that picks an option.
[[noreturn]] void usage(const std::string& why) {
    std::cerr << "zarvok-server: " << why << "\n" << kUsage;
    std::exit(2);
}

// Every option but --help takes the next argument as its value, and a repeated option keeps its
// last value; --help is seen only where an option is expected, so "--data --help" names a folder.
Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            std::exit(0);
        }
        // Checked before the option name, so an unknown option in last place is reported as
        // missing its value.
        if (i + 1 >= argc) usage("missing value of " + a);
        // The last branch never yields a value because usage exits; o.data only gives it the
        // std::string& type of the others.
        std::string& value = a == "--listen"        ? o.listen
                             : a == "--data"        ? o.data
                             : a == "--database"    ? o.database
                             : a == "--cert"        ? o.cert
                             : a == "--key"         ? o.key
                             : a == "--saved-games" ? o.savedGames
                             : a == "--mail"        ? o.mail
                                                    : (usage("unknown option " + a), o.data);
        value = argv[++i];
    }
    // Derived after the loop, so --data works wherever it stands: --data d gives d/accounts.db,
    // d/games and d/mail, and options given explicitly stay as given.
    const std::filesystem::path data(o.data);
    if (o.database.empty()) o.database = (data / "accounts.db").string();
    if (o.savedGames.empty()) o.savedGames = (data / "games").string();
    if (o.mail.empty()) o.mail = (data / "mail").string();
    return o;
}

// "host:port", "[v6]:port" or a bare port.
void splitListen(const std::string& listen, zarvok::gameserver::ServerSettings& s) {
    // The last colon splits, so "[::1]:8080" gives host "[::1]" and port "8080", and a bare "9000"
    // keeps the address already in s.
    const auto colon = listen.rfind(':');
    std::string host = colon == std::string::npos ? s.address : listen.substr(0, colon);
    const std::string port = colon == std::string::npos ? listen : listen.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    char* end = nullptr;
    // With end checked, "", "80x" and anything outside 0..65535 are refused; 0 is accepted and
    // asks for a free port.
    const long p = std::strtol(port.c_str(), &end, 10);
    if (port.empty() || *end != '\0' || p < 0 || p > 65535) usage("not a port: " + port);
    s.address = host;
    s.port = static_cast<unsigned short>(p);
}

bool isPostgres(const std::string& database) {
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zarvok::gameserver;
    const Options o = parse(argc, argv);
    ServerSettings settings;
    splitListen(o.listen, settings);
    settings.certificateFile = o.cert;
    settings.keyFile = o.key;
    HubSettings hub;
    hub.savedGamesDir = o.savedGames;
    hub.mailDir = o.mail;
    hub.seed = std::chrono::system_clock::now().time_since_epoch().count();
    hub.clockMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };

    // The signals wait for the thread that stops the server.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before GameServer starts any thread, and new threads inherit the mask, so SIGINT or
    // SIGTERM stays pending until sigwait in the stopper takes it instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        if (!isPostgres(o.database)) {
            // Only an SQLite file needs its folder: the default zarvok-server-data/accounts.db
            // creates zarvok-server-data, while a bare file name has an empty parent and creates
            // nothing.
            const auto folder = std::filesystem::path(o.database).parent_path();
            if (!folder.empty()) std::filesystem::create_directories(folder);
        }
        // Already listening once constructed, so Port() below is the real port even when 0 was
        // asked for; failures throw to the catch.
        GameServer server(settings, OpenStore(o.database), hub, std::clog);
        // The address of a shared database may hold a password: it is not shown.
        std::clog << "zarvok-server: listening on " << (o.cert.empty() ? "ws://" : "wss://") << settings.address << ":"
                  << server.Port() << ", accounts in "
                  << (isPostgres(o.database) ? std::string("PostgreSQL") : o.database) << std::endl;
        std::atomic<bool> signalled = false;
        std::thread stopper([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            signalled = true;
            std::clog << "zarvok-server: stopping" << std::endl;
            server.Stop();
        });
        server.Run();
        // Without a signal the stopper would wait in sigwait forever and join would hang; a
        // SIGTERM to that thread alone wakes it.
        if (!signalled) pthread_kill(stopper.native_handle(), SIGTERM);  // the loop ended by itself
        stopper.join();
    } catch (const std::exception& e) {
        std::cerr << "zarvok-server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
