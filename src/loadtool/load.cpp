/*
 * Puts a game server under load with bots that play each other in pairs, and measures the run.
 * Each pair registers, logs in, opens a private lobby, joins it, and plays game after game with an
 * advisor's orders. Each bot keeps a copy of the game, fed with every entry the server sends. At
 * the end of a game the two copies are compared with each other and, when a folder was given, with
 * the server's saved file. RunLoad splits the pairs over worker threads and moves the shared phase
 * from Login to Play to Stop while it samples the server's memory. After the join, every worker's
 * Tally is merged into the Figures.
 */
#include "loadtool/load.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "connection/client_controller.h"
#include "corewrapper/advisor.h"
#include "corewrapper/messages.h"
#include "corewrapper/saved_file.h"
#include "corewrapper/selfplay.h"
#include "corewrapper/wrapper.h"
#include "loadtool/process.h"
#include "loadtool/saved_games.h"
#include "server/messages.h"
#include "server/requests.h"

namespace zarvok::loadtool {

// Packs the three numbers into separate bit ranges: runSeed 1, pair 2 and game 3 give 1073741824 +
// 2097152 + 3 = 1075838979. The ranges do not overlap while game stays below 1048576 and pair
// below 1024.
int64_t GameSeed(int64_t runSeed, int pair, int64_t game) {
    const uint64_t seed = (static_cast<uint64_t>(runSeed) << 30) + (static_cast<uint64_t>(pair) << 20) +
                          static_cast<uint64_t>(game);
    // Clearing the top bit keeps the seed non-negative.
    return static_cast<int64_t>(seed & static_cast<uint64_t>(INT64_MAX));
}

namespace {

using Clock = std::chrono::steady_clock;
using server::ServerToClient;
using server::ServerToClientType;

// Bots connect in waves, so that the server's password hashing is not
// asked for hundreds of accounts at once.
constexpr int kBotsPerWave = 20;
// With 20 bots a wave and 100 ms between waves, bot 45 connects 200 ms after the start.
constexpr auto kWaveInterval = std::chrono::milliseconds(100);
// The computer player type that advises the bots.
constexpr int kAdvisorType = 1;
// Fault descriptions kept for the report.
constexpr std::size_t kErrorSamples = 10;

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Set by RunLoad and read by every worker. Login lasts until the logins are done or time out, Play
// is when games may open, and Stop ends the workers; a worker's exception also sets Stop.
enum class Phase : uint8_t { Login, Play, Stop };

// Where a bot is in its exchange with the server; handle accepts only the message kinds its stage
// expects and treats anything else as a protocol error.
enum class Stage : uint8_t {
    Unconnected,
    Registering,
    LoggingIn,
    Ready,     // logged in, in no lobby or room
    Creating,  // the creator, waiting for its lobby's code
    Joining,   // the joiner, waiting to be in the lobby
    InLobby,   // waiting for the game to start
    Playing,
    Leaving,  // its copy has ended; waiting for the room to be left
};

const char* stageName(Stage s) {
    switch (s) {
        case Stage::Unconnected: return "unconnected";
        case Stage::Registering: return "registering";
        case Stage::LoggingIn: return "logging in";
        case Stage::Ready: return "ready";
        case Stage::Creating: return "creating a lobby";
        case Stage::Joining: return "joining a lobby";
        case Stage::InLobby: return "in a lobby";
        case Stage::Playing: return "playing";
        case Stage::Leaving: return "leaving the room";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

// What every worker reads or counts together.
struct Shared {
    explicit Shared(const Options& o) : options(o) {}
    // A reference: the options belong to RunLoad's caller and must outlive the workers.
    const Options& options;
    std::atomic<Phase> phase{Phase::Login};
    // RunLoad's login wait ends once loggedIn plus givenUp reaches the number of bots.
    std::atomic<int> loggedIn{0};
    std::atomic<int> givenUp{0};  // bots that will not log in
    // Read with each memory sample so that the server's memory can be related to the number of
    // games running.
    std::atomic<int> pairsInGame{0};
    // Present only when a saved-games folder was given, and set before the threads start.
    std::optional<SavedGames> saved;
};

// The counters of the figures that the workers add up.
constexpr int64_t Figures::*kCounters[] = {
    &Figures::gamesStarted,  &Figures::gamesFinished,   &Figures::gamesAbandoned, &Figures::steps,
    &Figures::entries,       &Figures::refusedEntries,  &Figures::refusedOrders,  &Figures::copiesDiffering,
    &Figures::savedChecked,  &Figures::savedMissing,    &Figures::savedDiffering, &Figures::protocolErrors,
};

// What one worker counts, merged once the workers have stopped.
struct Tally {
    // Only the counters in kCounters and the fault samples are merged; RunLoad fills the other
    // fields of the Figures itself.
    Figures counts;                 // the counters and the fault samples
    std::vector<double> latencies;  // ms
    std::vector<double> gameSeconds;
    std::vector<int64_t> gameSteps;

    void fault(int64_t Figures::*counter, std::string what) {
        ++(counts.*counter);
        note(std::move(what));
    }
    // Keeps only the first kErrorSamples descriptions; later faults still raise their counters.
    void note(std::string what) {
        if (counts.errorSamples.size() < kErrorSamples) counts.errorSamples.push_back(std::move(what));
    }
    // Moves t's fault descriptions over, so t's strings are left moved-from.
    void add(Tally& t) {
        for (const auto counter : kCounters) counts.*counter += t.counts.*counter;
        latencies.insert(latencies.end(), t.latencies.begin(), t.latencies.end());
        gameSeconds.insert(gameSeconds.end(), t.gameSeconds.begin(), t.gameSeconds.end());
        gameSteps.insert(gameSteps.end(), t.gameSteps.begin(), t.gameSteps.end());
        // Samples are taken worker by worker, so when there are more than ten faults the first
        // workers' descriptions fill the list.
        for (auto& e : t.counts.errorSamples) note(std::move(e));
    }
};

// One account's connection and state; the copy and the advisor follow the game the bot is in.
struct Bot {
    // The client gets a pointer to trace, a stream without a buffer, so its mode trace is
    // discarded; trace is declared before client, so it already exists when the client is built.
    Bot(const Options& o, std::string name, std::string password, Clock::time_point connectAt)
        : name(std::move(name)), password(std::move(password)), connectAt(connectAt),
          client(std::make_unique<connection::ClientController>(o.server, true, connection::ConnectSettings{},
                                                                &trace)) {}

    std::string name;
    std::string password;  // random, never shown
    Clock::time_point connectAt;
    std::ostream trace{nullptr};  // the controller's mode trace, dropped
    std::unique_ptr<connection::ClientController> client;
    Stage stage = Stage::Unconnected;
    bool loggedIn = false;
    // Present only during a game: made in enterGame, reset in finishGame or abandon.
    std::unique_ptr<corewrapper::Wrapper> copy;
    std::unique_ptr<corewrapper::Advisor> advisor;
    // -1 before any order in a game; enterGame resets it for each new game.
    int64_t orderedTurn = -1;
    int64_t thinkingTurn = -1;        // the turn it thinks about
    Clock::time_point thinkingUntil;  // and when it gives its order
    // Refilled by each Update call in drive, then handled in arrival order.
    std::vector<ServerToClient> inbox;
};

// Two bots that play each other, game after game.
struct Pair {
    Pair(int index, std::unique_ptr<Bot> creator, std::unique_ptr<Bot> joiner)
        : index(index), creator(std::move(creator)), joiner(std::move(joiner)) {}

    // Goes into GameSeed, so each pair plays its own seeds.
    int index;
    std::unique_ptr<Bot> creator, joiner;
    // Set only by abandon; a dead pair is skipped by drive for the rest of the run.
    bool dead = false;  // given up: its connections are closed
    int64_t games = 0;  // lobbies opened
    int64_t seed = 0;   // of the current game
    bool inGame = false;
    Clock::time_point gameStart;
    int64_t gameSteps = 0;
    // Turn -> when the last order of that turn so far was sent.
    std::map<int64_t, Clock::time_point> lastOrder;
};

// A finished game whose saved file has not been found yet.
struct PendingSave {
    int64_t seed;
    // The creator's copy, moved here from the pair in finishGame.
    std::unique_ptr<corewrapper::Wrapper> copy;
};

// Every game is a two-player CityLess game on the chosen map size; only the seed differs between
// games.
corewrapper::WrapperArgs gameArgs(const Options& o, int64_t seed) {
    corewrapper::WrapperArgs a;
    a.GameMode = static_cast<int64_t>(corewrapper::GameMode::CityLess);
    a.MapMode = o.mapSize;
    a.Seed = seed;
    a.Players = 2;
    // The fastest clock the game offers: 15 s for every step.
    a.TimeMode = static_cast<int64_t>(corewrapper::TimeMode::PerRound);
    a.Time = 15;
    a.Increment = 0;
    return a;
}

std::string typeName(ServerToClientType t) { return "message kind " + std::to_string(static_cast<int>(t)); }

// One thread driving its pairs round-robin.
class Worker {
public:
    // The pairs belong to RunLoad's vector; the worker only drives them.
    Worker(Shared& shared, std::vector<Pair*> pairs) : shared_(shared), pairs_(std::move(pairs)) {}

    // Loops until Stop and sleeps 1 ms only after a pass in which no pair had anything to do;
    // saved files are looked for about once a second.
    void Run() {
        auto lastPendingCheck = Clock::now();
        while (shared_.phase.load() != Phase::Stop) {
            bool busy = false;
            for (Pair* p : pairs_) busy = drive(*p) || busy;
            if (Clock::now() - lastPendingCheck > std::chrono::seconds(1)) {
                checkSaved(false);
                lastPendingCheck = Clock::now();
            }
            if (!busy) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // At Stop every pair still alive is abandoned, so games under way count as abandoned. The
        // last check then counts each file still absent as missing.
        for (Pair* p : pairs_) abandon(*p);
        checkSaved(true);
    }

    Tally tally;

private:
    // One pass over a pair; whether anything happened.
    bool drive(Pair& p) {
        if (p.dead) return false;
        const Phase phase = shared_.phase.load();
        // Once the login phase is over, a pair with a bot not yet logged in is dropped. This is
        // noted but not counted here; RunLoad computes botsNotLoggedIn.
        if (phase != Phase::Login && !(p.creator->loggedIn && p.joiner->loggedIn)) {
            tally.note(p.creator->name + ", " + p.joiner->name + ": not logged in in time");
            abandon(p);
            return true;
        }
        bool busy = false;
        for (Bot* b : {p.creator.get(), p.joiner.get()}) {
            if (b->stage == Stage::Unconnected) {
                // The bot waits for its wave's time before connecting.
                if (Clock::now() < b->connectAt) continue;
                if (const auto error = b->client->TryConnect()) {
                    fail(p, *b, "no connection: " + *error);
                    return true;
                }
                // Each bot registers a new account before logging in; the address uses the
                // .invalid domain, which is reserved for names that never resolve.
                b->client->Send(server::NewRegisterReq(b->name, b->password, b->name + "@load.invalid"));
                b->stage = Stage::Registering;
                busy = true;
                continue;
            }
            b->inbox.clear();
            const bool open = b->client->Update([b](ServerToClient m) { b->inbox.push_back(std::move(m)); });
            for (const ServerToClient& m : b->inbox) {
                busy = true;
                // A false result means the pair was given up and its clients reset, so the pass
                // stops at once.
                if (!handle(p, *b, m)) return true;
            }
            // Messages that arrived before a close are handled first, so a refusal among them is
            // what gets reported.
            if (!open) {
                fail(p, *b, std::string("connection closed while ") + stageName(b->stage));
                return true;
            }
        }
        // Actions come after both bots' messages are handled, so they see the newest state of both
        // copies.
        return act(p, phase) || busy;
    }

    // One message of the server; false when the pair was given up.
    bool handle(Pair& p, Bot& b, const ServerToClient& m) {
        const ServerToClientType t = m.T;
        switch (b.stage) {
            case Stage::Registering:
                // A message of any other kind leaves the switch and ends in the unexpected-message
                // failure below.
                if (t != ServerToClientType::GeneralResT) break;
                if (!m.GeneralRes.Ok) return fail(p, b, "registration refused: " + m.GeneralRes.Err);
                b.client->Send(server::NewLoginReq(b.name, b.password));
                b.stage = Stage::LoggingIn;
                return true;
            case Stage::LoggingIn:
                if (t != ServerToClientType::LoginResT) break;
                if (m.LoginRes.T != server::LoginResType::Success) {
                    return fail(p, b, "login refused: " + m.LoginRes.Error);
                }
                b.stage = Stage::Ready;
                b.loggedIn = true;
                ++shared_.loggedIn;
                return true;
            case Stage::Creating:
                if (t != ServerToClientType::LobbyMsgT) break;
                // A lobby code of 0 gives the joiner no lobby to join.
                if (m.LobbyMsg.LobbyId == 0) return fail(p, b, "a private lobby without a code");
                b.stage = Stage::InLobby;
                // The creator's lobby message drives the joiner: the join request goes out only
                // once the code is known.
                p.joiner->client->Send(server::NewJoinPrivateLobbyReq(m.LobbyMsg.LobbyId));
                p.joiner->stage = Stage::Joining;
                return true;
            case Stage::Joining:
                if (t != ServerToClientType::LobbyMsgT) break;
                b.stage = Stage::InLobby;
                return true;
            case Stage::InLobby:
                // In the lobby, another lobby message, such as the one sent when the other bot
                // arrives, is accepted and ignored.
                if (t == ServerToClientType::LobbyMsgT) return true;  // the other one came
                if (t != ServerToClientType::InitRoomMsgT) break;
                return enterGame(p, b, m.InitRoomMsg.value_or(""));
            case Stage::Playing:
            case Stage::Leaving:
                if (t == ServerToClientType::GameMsgT) return apply(p, b, m.GameMsg);
                // A leave confirmation counts only after the bot has asked to leave; while Playing
                // it is unexpected.
                if (t == ServerToClientType::LeaveRoomResT && b.stage == Stage::Leaving) {
                    b.stage = Stage::Ready;
                    return true;
                }
                break;
            case Stage::Unconnected:
            // A Ready bot expects nothing, so any message then is a protocol error.
            case Stage::Ready:
                break;
        }
        return fail(p, b, "unexpected " + typeName(t) + " while " + stageName(b.stage));
    }

    bool enterGame(Pair& p, Bot& b, const std::string& savedGame) {
        // The copy and the advisor are both rebuilt from the same saved-game bytes, so they start
        // from the same state.
        b.copy = corewrapper::Deserialize(savedGame);
        b.advisor = corewrapper::Advisor::FromSaved(savedGame, kAdvisorType, b.name);
        if (!b.copy || !b.advisor) return fail(p, b, "the room's game cannot be read");
        if (b.copy->Seed() != p.seed) return fail(p, b, "a room of another game");
        b.orderedTurn = -1;
        b.stage = Stage::Playing;
        // Both bots pass here, and only the first one to arrive starts the pair's game and its
        // counters.
        if (!p.inGame) {
            p.inGame = true;
            p.gameStart = Clock::now();
            p.gameSteps = 0;
            p.lastOrder.clear();
            ++tally.counts.gamesStarted;
            ++shared_.pairsInGame;
        }
        return true;
    }

    // An entry of the authority, checked before both the copy and the
    // advisor take it.
    bool apply(Pair& p, Bot& b, const server::Bytes& bytes) {
        // The arrival time is taken before any work, so applying the entry is not part of the
        // latency.
        const auto received = Clock::now();
        if (!b.copy) return fail(p, b, "an entry after the game was over");
        // A message without bytes is handled like one that cannot be decoded.
        const auto msg = bytes ? corewrapper::DecodeWrapperMsg(*bytes) : std::nullopt;
        if (!msg) {
            tally.fault(&Figures::refusedEntries, b.name + ": an entry that cannot be read");
            abandon(p);
            return false;
        }
        // The copy checks the entry before either side applies it, so a refused entry leaves both
        // the copy and the advisor unchanged.
        if (const auto why = b.copy->Refusal(*msg)) {
            tally.fault(&Figures::refusedEntries, b.name + ": entry refused at turn " +
                                                  std::to_string(b.copy->TurnCounter()) + ": " + *why);
            abandon(p);
            return false;
        }
        // The turn is read before the entry is applied, so the step is matched with the orders of
        // the turn it closes.
        const int64_t turn = b.copy->TurnCounter();
        b.copy->ClientUpdate(*bytes, b.name);
        b.advisor->Apply(*bytes);
        ++tally.counts.entries;
        if (msg->T == corewrapper::WrapperMsgT::SyncUpdateT) {
            // Only the creator counts steps, so each step is counted once per pair, while entries
            // count both copies.
            if (&b == p.creator.get()) {
                ++p.gameSteps;
                ++tally.counts.steps;
            }
            // Latency runs from the latest order of that turn to the step's arrival at each bot,
            // so one step can give two samples.
            if (const auto it = p.lastOrder.find(turn); it != p.lastOrder.end()) {
                tally.latencies.push_back(msBetween(it->second, received));
            }
        }
        return true;
    }

    // What the bots do of their own accord: orders, leaving an ended game,
    // checking it once both copies have ended, opening the next game.
    bool act(Pair& p, Phase phase) {
        bool busy = false;
        for (Bot* b : {p.creator.get(), p.joiner.get()}) {
            if (b->stage != Stage::Playing) continue;
            // An ended copy makes the bot ask to leave the room; it stops giving orders from then
            // on.
            if (b->copy->End()) {
                b->client->Send(server::NewLeaveRoomReq());
                b->stage = Stage::Leaving;
                busy = true;
            } else if (order(p, *b)) {
                busy = true;
            }
            // An order can give the pair up, and after that its bots have no clients.
            if (p.dead) return true;
        }
        // The copies are checked only once both have ended; finishGame then resets them, so this
        // runs once per game.
        if (p.inGame && p.creator->copy && p.joiner->copy && p.creator->copy->End() && p.joiner->copy->End()) {
            finishGame(p);
            busy = true;
        }
        // New games open only during Play, so none starts during the logins or after Stop.
        if (phase == Phase::Play && !p.inGame && p.creator->stage == Stage::Ready && p.joiner->stage == Stage::Ready) {
            p.seed = GameSeed(shared_.options.seed, p.index, p.games++);
            p.creator->client->Send(server::NewCreatePrivateLobbyReq(gameArgs(shared_.options, p.seed)));
            p.creator->stage = Stage::Creating;
            busy = true;
        }
        return busy;
    }

    // The advisor's order when the bot's player must give one this turn.
    bool order(Pair& p, Bot& b) {
        corewrapper::Player* me = b.copy->FindPlayer(b.name);
        if (!me) {
            fail(p, b, "a game without this player");
            return true;
        }
        const int64_t turn = b.copy->TurnCounter();
        // A player that is not Playing, or one that has already ordered this turn, gives no order.
        if (me->State() != corewrapper::PlayerState::Playing || b.orderedTurn == turn) return false;
        // The first sight of a turn starts the thinking delay: with thinkMs 500, the order goes
        // out at least 500 ms later, on a later pass.
        if (b.thinkingTurn != turn) {
            b.thinkingTurn = turn;
            b.thinkingUntil = Clock::now() + std::chrono::milliseconds(shared_.options.thinkMs);
        }
        if (Clock::now() < b.thinkingUntil) return false;
        // The turn is marked as ordered before the advisor is asked, so a refused order is not
        // tried again in the same turn.
        b.orderedTurn = turn;
        const auto text = b.advisor->OrderFor(b.name);
        const auto bytes = text ? me->SetBuffer(*text) : std::nullopt;
        if (!bytes) {
            // The advisor follows the same entries as the copy: a missing or
            // refused order means the two disagree. The clock will end the
            // player's game.
            tally.fault(&Figures::refusedOrders, b.name + ": no order its copy accepts at turn " + std::to_string(turn));
            return true;
        }
        // The map keeps the latest order time of each turn, from either bot.
        auto& last = p.lastOrder[turn];
        last = std::max(last, Clock::now());
        b.client->Send(server::NewGameActionMsg(bytes));
        // Orders more than four turns old are dropped: at turn 10, turns 5 and below go.
        std::erase_if(p.lastOrder, [turn](const auto& e) { return e.first < turn - 4; });
        return true;
    }

    void finishGame(Pair& p) {
        const auto now = Clock::now();
        ++tally.counts.gamesFinished;
        tally.gameSeconds.push_back(msBetween(p.gameStart, now) / 1000);
        tally.gameSteps.push_back(p.gameSteps);
        // The two bots' copies were fed separately from the server's entries; they must end as the
        // same game.
        if (!corewrapper::SameGame(*p.creator->copy, *p.joiner->copy)) {
            tally.fault(&Figures::copiesDiffering, "the copies of game " + std::to_string(p.seed) + " differ");
        }
        // The creator's copy is kept for the saved-file check only when a saved-games folder was
        // given.
        if (shared_.saved) pending_.push_back({p.seed, std::move(p.creator->copy)});
        for (Bot* b : {p.creator.get(), p.joiner.get()}) {
            b->copy.reset();
            b->advisor.reset();
        }
        p.inGame = false;
        --shared_.pairsInGame;
    }

    // Compares the finished games with the files the server saved; `last`:
    // the run is over, a file not there now is missing.
    void checkSaved(bool last) {
        // An entry leaves the list once its file is found or, on the last check, once it is
        // counted as missing; until then it waits for the next check.
        std::erase_if(pending_, [&](PendingSave& s) {
            const auto path = shared_.saved->Find(s.seed, last);
            if (!path) {
                if (last) tally.fault(&Figures::savedMissing, "no saved game of seed " + std::to_string(s.seed));
                return last;
            }
            ++tally.counts.savedChecked;
            // The file is read and rebuilt the same way the copies were, then compared with the
            // creator's copy.
            const auto saved = corewrapper::Deserialize(corewrapper::ReadSavedFile(path->string()).bytes);
            if (!saved || !corewrapper::SameGame(*saved, *s.copy)) {
                tally.fault(&Figures::savedDiffering, path->filename().string() + (saved ? " differs from the copies"
                                                                                      : " cannot be read"));
            }
            return true;
        });
    }

    // A protocol error: the pair is given up. False, for handle.
    bool fail(Pair& p, Bot& b, const std::string& why) {
        // Every protocol error ends the whole pair, not just the bot that hit it.
        tally.fault(&Figures::protocolErrors, b.name + ": " + why);
        abandon(p);
        return false;
    }

    // Closes the pair's connections; a game under way is abandoned.
    void abandon(Pair& p) {
        // Safe to call twice, since a second call returns at once; counters are raised only the
        // first time.
        if (p.dead) return;
        p.dead = true;
        if (p.inGame) {
            ++tally.counts.gamesAbandoned;
            --shared_.pairsInGame;
            p.inGame = false;
        }
        for (Bot* b : {p.creator.get(), p.joiner.get()}) {
            // A bot that never logged in counts towards givenUp, so RunLoad's login wait can end
            // without it.
            if (!b->loggedIn) ++shared_.givenUp;
            b->client.reset();  // the connection is cut without more ado
            b->copy.reset();
            b->advisor.reset();
        }
    }

    Shared& shared_;
    std::vector<Pair*> pairs_;
    std::vector<PendingSave> pending_;
};

// Each character is drawn uniformly from the first size characters of the alphabet.
std::string randomText(std::random_device& random, std::size_t length, const char* alphabet, std::size_t size) {
    std::string s;
    std::uniform_int_distribution<std::size_t> pick(0, size - 1);
    for (std::size_t i = 0; i < length; ++i) s += alphabet[pick(random)];
    return s;
}

std::vector<std::unique_ptr<Pair>> makePairs(const Options& o, Clock::time_point start) {
    std::random_device random;
    static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // The names are new on every run, also with the same seed.
    const std::string run = randomText(random, 5, kAlphabet, 36);
    auto bot = [&](int i) {
        // Bots 0 to 19 connect at the start, bots 20 to 39 100 ms later, and so on.
        const auto wave = std::chrono::duration_cast<Clock::duration>(kWaveInterval * (i / kBotsPerWave));
        return std::make_unique<Bot>(o, "b" + std::to_string(o.seed) + "-" + run + "-" + std::to_string(i),
                                     randomText(random, 24, kAlphabet, 36), start + wave);
    };
    std::vector<std::unique_ptr<Pair>> pairs;
    // Bots 2i and 2i+1 form pair i, and the even one creates the lobbies; with o.bots = 5, two
    // pairs are made.
    for (int i = 0; i < o.bots / 2; ++i) pairs.push_back(std::make_unique<Pair>(i, bot(2 * i), bot(2 * i + 1)));
    return pairs;
}

// Runs after the threads are joined. Steps per game and the median game length cover finished
// games only and stay 0 when no game finished.
Figures merge(std::vector<std::unique_ptr<Worker>>& workers) {
    Tally all;
    for (auto& w : workers) all.add(w->tally);
    Figures f = std::move(all.counts);
    f.latency = LatencyOf(all.latencies);
    if (!all.gameSteps.empty()) {
        int64_t sum = 0;
        for (const int64_t s : all.gameSteps) sum += s;
        f.stepsPerGame = static_cast<double>(sum) / static_cast<double>(all.gameSteps.size());
        // LatencyOf serves here as a plain median of game lengths in seconds.
        f.gameSecondsP50 = LatencyOf(all.gameSeconds).p50;
    }
    return f;
}

struct MemorySample {
    int gamesRunning;
    int64_t rssKb;
};

// The largest sample, and the samples with the most games running: their
// median and that count.
void perGame(std::vector<MemorySample>& samples, ServerMemory& m) {
    int most = 0;
    for (const auto& s : samples) {
        most = std::max(most, s.gamesRunning);
        // The peak is the largest sample, even one taken while no game was running.
        m.playPeakKb = std::max(m.playPeakKb.value_or(0), s.rssKb);
    }
    // With no sample in a game, or no logged-in reading, the per-game figures stay absent.
    if (most == 0 || !m.loggedInKb) return;
    std::vector<double> rss;
    for (const auto& s : samples) {
        if (s.gamesRunning == most) rss.push_back(static_cast<double>(s.rssKb));
    }
    m.gamesRunning = most;
    m.inGamesKb = static_cast<int64_t>(LatencyOf(rss).p50);
    // With 40000 kB logged in, a median of 52000 kB and 30 games running, each game takes 400 kB.
    m.perGameKb = static_cast<double>(*m.inGamesKb - *m.loggedInKb) / most;
}

}  // namespace

// The calling thread only times the phases and samples memory; the workers do all the talking with
// the server.
Figures RunLoad(const Options& o, std::ostream& log) {
    Shared shared(o);
    const int64_t wallStartMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // The saved-games finder is given the wall-clock start of the run in milliseconds.
    if (!o.savedGames.empty()) shared.saved.emplace(o.savedGames, wallStartMs);
    auto memory = [&]() -> std::optional<ProcessMemory> {
        return o.serverPid ? MemoryOf(*o.serverPid) : std::nullopt;
    };
    ServerMemory mem;
    if (const auto m = memory()) mem.startKb = m->rssKb;

    const auto start = Clock::now();
    auto pairs = makePairs(o, start);
    // There are never more threads than pairs, and pair i goes to worker i modulo the thread
    // count.
    const int threads = std::min<int>(o.threads, static_cast<int>(pairs.size()));
    std::vector<std::unique_ptr<Worker>> workers;
    for (int w = 0; w < threads; ++w) {
        std::vector<Pair*> mine;
        for (std::size_t i = static_cast<std::size_t>(w); i < pairs.size(); i += static_cast<std::size_t>(threads)) {
            mine.push_back(pairs[i].get());
        }
        workers.push_back(std::make_unique<Worker>(shared, std::move(mine)));
    }
    std::mutex failureMutex;
    std::exception_ptr failure;
    std::vector<std::jthread> running;
    for (auto& w : workers) {
        // Each thread catches its worker's exception, keeps the first one and stops every worker;
        // the exception is rethrown after the join.
        running.emplace_back([&, worker = w.get()] {
            try {
                worker->Run();
            } catch (...) {
                const std::lock_guard lock(failureMutex);
                if (!failure) failure = std::current_exception();
                shared.phase = Phase::Stop;
            }
        });
    }

    // Every bot logs in before the clock of the play starts; the server
    // hashes every password, so this takes a while.
    const auto loginDeadline = start + std::chrono::seconds(60 + o.bots);
    // The wait allows 60 s plus one second per bot (260 s for 200 bots), and it ends early once
    // every bot has logged in or given up, or a worker has failed.
    while (shared.phase.load() == Phase::Login && shared.loggedIn + shared.givenUp < o.bots &&
           Clock::now() < loginDeadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const auto playStart = Clock::now();
    Figures f;
    f.bots = o.bots;
    f.loginSeconds = msBetween(start, playStart) / 1000;
    log << "zarvok-load: " << shared.loggedIn.load() << " of " << o.bots << " bots logged in after " << f.loginSeconds
        << " s; playing for " << o.seconds << " s" << std::endl;
    if (const auto m = memory()) mem.loggedInKb = m->rssKb;
    const auto serverCpu0 = o.serverPid ? CpuSecondsOf(*o.serverPid) : std::nullopt;
    const double toolCpu0 = OwnCpuSeconds();
    Phase expected = Phase::Login;
    // The compare-exchange moves to Play only from Login, so a Stop set by a failing worker is not
    // overwritten.
    shared.phase.compare_exchange_strong(expected, Phase::Play);

    std::vector<MemorySample> samples;
    const auto deadline = playStart + std::chrono::seconds(o.seconds);
    // The server's memory is sampled every 200 ms, each sample paired with the number of games
    // then running.
    while (shared.phase.load() == Phase::Play && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const int inGame = shared.pairsInGame.load();
        if (const auto m = memory()) samples.push_back({inGame, m->rssKb});
    }
    // Stop goes out at the deadline whether or not games are still under way, so those games count
    // as abandoned.
    shared.phase = Phase::Stop;
    const auto playEnd = Clock::now();
    const auto serverCpu1 = o.serverPid ? CpuSecondsOf(*o.serverPid) : std::nullopt;
    const double toolCpu1 = OwnCpuSeconds();
    // The high-water mark is read after the play and before the bots leave.
    if (const auto m = memory()) mem.peakKb = m->hwmKb;
    running.clear();  // joins
    if (failure) std::rethrow_exception(failure);

    Figures merged = merge(workers);
    merged.bots = f.bots;
    merged.loginSeconds = f.loginSeconds;
    merged.playSeconds = msBetween(playStart, playEnd) / 1000;
    // Counts every bot that did not log in, whether or not it ever reached a connection.
    merged.botsNotLoggedIn = o.bots - shared.loggedIn.load();
    merged.toolCpuSeconds = toolCpu1 - toolCpu0;
    // Server CPU is reported only when both readings succeeded.
    if (serverCpu0 && serverCpu1) merged.serverCpuSeconds = *serverCpu1 - *serverCpu0;
    perGame(samples, mem);
    // What the server keeps once every bot has gone (the rooms of
    // abandoned games wait for their clocks).
    if (o.serverPid) {
        // The one-second pause gives the server time to react to the closed connections before the
        // last reading.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (const auto m = memory()) mem.afterKb = m->rssKb;
    }
    merged.memory = mem;
    return merged;
}

}  // namespace zarvok::loadtool
