// The load tool: its command line, the names of saved games, the
// percentiles, and a short run of four bots against the real server program.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "corewrapper/wrapper.h"
#include "loadtool/load.h"
#include "loadtool/saved_games.h"

namespace zarvok::loadtool {
namespace {

// Takes the vector by value so brace lists of string literals convert in the calls below.
ParsedOptions parse(std::vector<std::string> args) { return ParseOptions(args); }

TEST(Options, DefaultsAndBoundsOfTheCommandLine) {
    // With only --server given, the test expects 200 bots, 60 seconds, map size 0 and no server
    // pid.
    const auto o = parse({"--server", "127.0.0.1:54776"});
    ASSERT_TRUE(o.options) << o.error;
    EXPECT_EQ(o.options->bots, 200);
    EXPECT_EQ(o.options->seconds, 60);
    EXPECT_EQ(o.options->mapSize, 0);
    EXPECT_FALSE(o.options->serverPid);

    const auto all = parse({"--server", "h:1", "--bots", "1000", "--seconds", "600", "--map-size", "3", "--seed",
                            "-7", "--json", "--server-pid", "42", "--saved-games", "/tmp/g", "--think-ms", "500"});
    ASSERT_TRUE(all.options) << all.error;
    EXPECT_EQ(all.options->thinkMs, 500);
    EXPECT_EQ(all.options->bots, 1000);
    EXPECT_EQ(all.options->seed, -7);
    EXPECT_TRUE(all.options->json);
    EXPECT_EQ(all.options->serverPid, 42);

    // The accepted values above sit just inside the bounds these cases step over: 1000 bots
    // against 1002, 600 seconds against 601, map size 3 against 4, 500 ms thinking against 15000.
    const std::vector<std::vector<std::string>> refused = {
        {},                                            // no server
        {"--server", "127.0.0.1"},                     // no port
        {"--server", "127.0.0.1:0"},                   // port 0
        {"--server", "127.0.0.1:65536"},
        {"--server", "evil/path:80"},                  // would change the URL
        {"--server", "h:1", "--bots", "3"},            // odd: bots play in pairs
        {"--server", "h:1", "--bots", "0"},
        {"--server", "h:1", "--bots", "1002"},
        {"--server", "h:1", "--seconds", "0"},
        {"--server", "h:1", "--seconds", "601"},
        {"--server", "h:1", "--map-size", "4"},
        {"--server", "h:1", "--think-ms", "15000"},    // would lose every step to the clock
        {"--server", "h:1", "--seed", "12x"},
        {"--server", "h:1", "--server-pid", "0"},
        {"--server", "h:1", "--bots"},                 // value missing
        {"--server", "h:1", "--players", "2"},         // unknown
    };
    // Each refused line must give no options and a non-empty error text.
    for (const auto& args : refused) {
        const auto r = parse(args);
        EXPECT_FALSE(r.options) << ::testing::PrintToString(args);
        EXPECT_FALSE(r.error.empty());
    }
    // --help alone gives help even though a line without --server is otherwise refused.
    EXPECT_TRUE(parse({"--help"}).help);
}

TEST(SavedGames, TheSeedAndTimeAreReadFromTheServersFileNames) {
    // A negative seed puts two dashes in a row, as in the second name.
    const auto plain = ReadSavedName("classic-S-1073741824-1700000000000.json");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->seed, 1073741824);
    EXPECT_EQ(plain->ms, 1700000000000);
    const auto negative = ReadSavedName("classic-XL--5-12.json");
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative->seed, -5);
    // Refused: too few numbers, a non-numeric seed, a suffix after .json, and an unrelated file.
    for (const char* other : {"classic-S-12.json", "classic-S-x-12.json", "classic-S-1-12.json.part", "accounts.db",
                              "classic-S--12.json"}) {
        EXPECT_FALSE(ReadSavedName(other)) << other;
    }
}

TEST(Figures, PercentilesAreNearestRank) {
    std::vector<double> ms;
    // Samples come from 100 down to 1, so LatencyOf must sort; by nearest rank p50 is the 50th of
    // 100 sorted values, 50, and p99 the 99th, 99.
    for (int i = 100; i >= 1; --i) ms.push_back(i);
    const Latency l = LatencyOf(ms);
    EXPECT_EQ(l.samples, 100u);
    EXPECT_EQ(l.p50, 50);
    EXPECT_EQ(l.p90, 90);
    EXPECT_EQ(l.p99, 99);
    EXPECT_EQ(l.max, 100);
    // With a single sample every percentile is that sample.
    std::vector<double> one{7.5};
    EXPECT_EQ(LatencyOf(one).p50, 7.5);
    EXPECT_EQ(LatencyOf(one).p99, 7.5);
    // An empty list must still give a result, with a zero count.
    std::vector<double> none;
    EXPECT_EQ(LatencyOf(none).samples, 0u);
}

TEST(GameSeeds, DistinctForEveryPairAndGameAndNeverNegative) {
    std::set<int64_t> seen;
    // The runs include both ends of int64, where seeds must still come out non-negative and
    // distinct.
    for (const int64_t run : {int64_t{1}, int64_t{-1}, INT64_MIN, INT64_MAX}) {
        seen.clear();
        // Pairs 0, 37, up to 481 make 14, with five games each; seen is cleared per run, so seeds
        // must differ only within one run.
        for (int pair = 0; pair < 500; pair += 37) {
            for (int64_t game : {0, 1, 2, 1023, (1 << 20) - 1}) {
                const int64_t s = GameSeed(run, pair, game);
                EXPECT_GE(s, 0);
                EXPECT_TRUE(seen.insert(s).second) << run << " " << pair << " " << game;
            }
        }
    }
}

// A free port on loopback: bound, then let go.
unsigned short freePort() {
    // Binding to port 0 lets the kernel pick a free port, and getsockname reads it back before the
    // socket is closed.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

bool accepts(unsigned short port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    // True when a TCP connect to loopback on port succeeds, meaning something listens there.
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// The server program in a data folder of its own, stopped by SIGTERM.
class ServerProgram {
public:
    // The data folder is named by the process id, so test processes running side by side get
    // separate folders.
    ServerProgram()
        : dir_(std::filesystem::temp_directory_path() / ("zarvok-load-test-" + std::to_string(::getpid()))),
          port_(freePort()) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        const std::string listen = "127.0.0.1:" + std::to_string(port_);
        const std::string log = (dir_ / "server.log").string();
        // The child sends its stderr to server.log in the data folder and runs the program
        // ZARVOK_SERVER names; exit status 126 marks a failed redirect, 127 a failed exec.
        pid_ = ::fork();
        if (pid_ == 0) {
            if (!::freopen(log.c_str(), "w", stderr)) ::_exit(126);
            ::execl(ZARVOK_SERVER, ZARVOK_SERVER, "--data", dir_.c_str(), "--listen", listen.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Polls up to 200 times, 25 ms apart, about five seconds, until the port accepts; if it
        // never does, the constructor returns anyway and the test goes on.
        for (int i = 0; i < 200 && !accepts(port_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ~ServerProgram() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        std::filesystem::remove_all(dir_);
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    int Pid() const { return pid_; }
    // The games folder inside the data folder, passed to the load run as the place of the saved
    // games.
    std::string Games() const { return (dir_ / "games").string(); }

private:
    std::filesystem::path dir_;
    unsigned short port_;
    pid_t pid_ = -1;
};

TEST(Load, FourBotsFinishGamesWithoutFaultsAndTheirCopiesEqualTheSavedGames) {
    ServerProgram server;
    ASSERT_GT(server.Pid(), 0);
    Options o;
    o.server = server.Address();
    // Four bots make two pairs; serverPid is set, and the memory figures are then expected to be
    // present.
    o.bots = 4;
    o.seconds = 3;
    o.mapSize = 0;
    o.seed = 5;
    o.serverPid = server.Pid();
    o.savedGames = server.Games();
    std::ostringstream log;
    const Figures f = RunLoad(o, log);
    std::ostringstream report;
    WriteText(f, report);
    // The run's log and report are printed with any failing expectation.
    SCOPED_TRACE(log.str() + report.str());

    EXPECT_GE(f.gamesFinished, 1);
    EXPECT_EQ(f.Errors(), 0);
    EXPECT_EQ(f.botsNotLoggedIn, 0);
    // Every finished game is compared with its saved file, and each started game must end finished
    // or abandoned.
    EXPECT_EQ(f.savedChecked, f.gamesFinished) << "every finished game is compared with its saved file";
    EXPECT_GE(f.steps, f.gamesFinished);
    EXPECT_EQ(f.gamesStarted, f.gamesFinished + f.gamesAbandoned);

    EXPECT_GT(f.latency.samples, 0u);
    EXPECT_GT(f.latency.p50, 0);
    EXPECT_LE(f.latency.p50, f.latency.p90);
    EXPECT_LE(f.latency.p90, f.latency.p99);
    EXPECT_LE(f.latency.p99, f.latency.max);

    // The memory figures are optional; all three must be present before they can be compared.
    ASSERT_TRUE(f.memory.startKb && f.memory.peakKb && f.memory.afterKb);
    EXPECT_GE(*f.memory.peakKb, *f.memory.startKb);
    EXPECT_FALSE(f.Failed());
}

TEST(Load, SavedGamesThatDifferFromTheCopiesOrAreMissingAreFaults) {
    ServerProgram server;
    ASSERT_GT(server.Pid(), 0);
    // A folder the server does not write to: the first games of the pair
    // find another game under their seed there, the later ones nothing.
    const auto planted = std::filesystem::temp_directory_path() / ("zarvok-load-planted-" + std::to_string(::getpid()));
    std::filesystem::create_directories(planted);
    Options o;
    o.server = server.Address();
    // Two bots make one pair, pair 0, so the planted names use GameSeed(seed, 0, game) for games 0
    // and 1.
    o.bots = 2;
    o.seconds = 3;
    o.seed = 9;
    o.savedGames = planted.string();
    // An offline game with another seed, which the test expects to differ from what the bots
    // played.
    const std::string other = corewrapper::NewOffline(corewrapper::GameMode::CityLess, 77, 0, {1, 1})->Serialize();
    constexpr int kPlanted = 2;
    for (int game = 0; game < kPlanted; ++game) {
        // The name has the pattern ReadSavedName accepts, with the pair's game seed in the seed
        // place.
        std::ofstream(planted / ("classic-S-" + std::to_string(GameSeed(o.seed, 0, game)) + "-9999999999999.json"))
            << other;
    }
    std::ostringstream log;
    const Figures f = RunLoad(o, log);
    std::filesystem::remove_all(planted);

    // More games than planted must finish, so some find no file: the planted ones count as checked
    // and differing, the rest as missing, and each finished game is one error.
    ASSERT_GT(f.gamesFinished, kPlanted);
    EXPECT_EQ(f.savedDiffering, kPlanted);
    EXPECT_EQ(f.savedChecked, kPlanted);
    EXPECT_EQ(f.savedMissing, f.gamesFinished - kPlanted);
    EXPECT_EQ(f.Errors(), f.gamesFinished);
    EXPECT_TRUE(f.Failed());
}

}  // namespace
}  // namespace zarvok::loadtool
