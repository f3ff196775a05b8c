#pragma once

// What a load run measured, and its two printed forms.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace zarvok::loadtool {

// Order-to-step latencies in milliseconds.
struct Latency {
    std::size_t samples = 0;
    double p50 = 0, p90 = 0, p99 = 0, max = 0;
};
// The nearest-rank percentiles of the values (which it sorts).
Latency LatencyOf(std::vector<double>& ms);

// The server's resident memory in kB, when its process was given.
struct ServerMemory {
    std::optional<int64_t> startKb;     // before the first bot connected
    std::optional<int64_t> loggedInKb;  // every bot logged in, no game yet
    std::optional<int64_t> inGamesKb;   // median of the samples with the most games running
    int gamesRunning = 0;               // the games running in those samples
    std::optional<int64_t> playPeakKb;  // the largest sample during the play
    // VmHWM at the end of the play: the server's peak since it started,
    // the password hashing of the logins included.
    std::optional<int64_t> peakKb;
    std::optional<int64_t> afterKb;     // after every bot has gone
    // (inGamesKb - loggedInKb) / gamesRunning.
    std::optional<double> perGameKb;
};

struct Figures {
    int bots = 0;
    double loginSeconds = 0;  // from the first connection until every bot had logged in
    double playSeconds = 0;   // the measured time

    int64_t gamesStarted = 0;
    int64_t gamesFinished = 0;
    int64_t gamesAbandoned = 0;  // still running at the deadline, or dropped with a failed bot
    int64_t steps = 0;           // SyncUpdateT entries of the finished games
    int64_t entries = 0;         // entries applied, each copy counted
    double stepsPerGame = 0;     // over the finished games
    double gameSecondsP50 = 0;   // from the room's opening to the end, finished games

    Latency latency;
    ServerMemory memory;

    // Faults.
    int64_t refusedEntries = 0;    // an entry a copy could not read or apply
    int64_t refusedOrders = 0;     // a computer order the bot's own copy refused
    int64_t copiesDiffering = 0;   // the two copies of a finished game not the same game
    int64_t savedChecked = 0;      // finished games compared with their saved file
    int64_t savedMissing = 0;      // finished games without a saved file
    int64_t savedDiffering = 0;    // saved file unreadable or not the game the copies hold
    int64_t protocolErrors = 0;    // unexpected messages, refusals, closed connections
    int64_t botsNotLoggedIn = 0;
    std::vector<std::string> errorSamples;  // the first few faults, described

    double toolCpuSeconds = 0;
    std::optional<double> serverCpuSeconds;  // during the play, when the process was given

    int64_t Errors() const {
        return refusedEntries + refusedOrders + copiesDiffering + savedMissing + savedDiffering + protocolErrors +
               botsNotLoggedIn;
    }
    // Errors, or nothing finished: the run shows nothing.
    bool Failed() const { return Errors() > 0 || gamesFinished == 0; }
};

void WriteJson(const Figures& f, std::ostream& out);
void WriteText(const Figures& f, std::ostream& out);

}  // namespace zarvok::loadtool
