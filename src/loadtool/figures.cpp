/*
 * Computes the latency percentiles of a load run and prints its Figures either as a one-line JSON
 * object or as a text report. LatencyOf works on any list of numbers, and merge also uses it for
 * game lengths in seconds. The two writers only read the figures. Optional memory and CPU values
 * print as null in JSON and as a dash in the text, so a run without the server's process still
 * gives complete output.
 */
#include "loadtool/figures.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <ostream>

namespace zarvok::loadtool {

// Sorts in place, so the caller's vector comes back ordered; an empty list gives zero samples and
// every percentile zero.
Latency LatencyOf(std::vector<double>& ms) {
    Latency l;
    l.samples = ms.size();
    if (ms.empty()) return l;
    std::sort(ms.begin(), ms.end());
    // Nearest rank: the value at position ceil(p·n), counted from one. With four values, p50 takes
    // the second, and p90 and p99 both take the fourth. The clamp keeps the position between one
    // and n.
    auto rank = [&](double p) {
        const auto k = static_cast<std::size_t>(std::ceil(p * static_cast<double>(ms.size())));
        return ms[std::clamp<std::size_t>(k, 1, ms.size()) - 1];
    };
    l.p50 = rank(0.50);
    l.p90 = rank(0.90);
    l.p99 = rank(0.99);
    l.max = ms.back();
    return l;
}

namespace {

using Json = nlohmann::ordered_json;

template <typename T>
Json orNull(const std::optional<T>& v) {
    return v ? Json(*v) : Json(nullptr);
}

// Rounds to three decimals: 1.23456 becomes 1.235.
double rounded(double v) { return std::round(v * 1000) / 1000; }

}  // namespace

void WriteJson(const Figures& f, std::ostream& out) {
    const ServerMemory& m = f.memory;
    Json j;
    j["bots"] = f.bots;
    j["login_s"] = rounded(f.loginSeconds);
    j["play_s"] = rounded(f.playSeconds);
    j["games_started"] = f.gamesStarted;
    j["games_finished"] = f.gamesFinished;
    j["games_abandoned"] = f.gamesAbandoned;
    j["steps"] = f.steps;
    j["entries"] = f.entries;
    j["steps_per_game"] = rounded(f.stepsPerGame);
    j["game_s_p50"] = rounded(f.gameSecondsP50);
    j["latency_ms"] = {{"samples", f.latency.samples}, {"p50", rounded(f.latency.p50)}, {"p90", rounded(f.latency.p90)},
                       {"p99", rounded(f.latency.p99)},  {"max", rounded(f.latency.max)}};
    // Each memory reading may be absent and then prints as null; the count of games running is
    // always a plain number.
    j["server_rss_kb"] = {{"start", orNull(m.startKb)},    {"logged_in", orNull(m.loggedInKb)},
                          {"in_games", orNull(m.inGamesKb)}, {"games_running", m.gamesRunning},
                          {"play_peak", orNull(m.playPeakKb)}, {"peak", orNull(m.peakKb)},
                          {"after", orNull(m.afterKb)},
                          {"per_game", orNull(m.perGameKb ? std::optional(rounded(*m.perGameKb)) : std::nullopt)}};
    // The total from Errors is written next to the counters it adds up.
    j["errors"] = f.Errors();
    j["refused_entries"] = f.refusedEntries;
    j["refused_orders"] = f.refusedOrders;
    j["copies_differing"] = f.copiesDiffering;
    j["saved_checked"] = f.savedChecked;
    j["saved_missing"] = f.savedMissing;
    j["saved_differing"] = f.savedDiffering;
    j["protocol_errors"] = f.protocolErrors;
    j["bots_not_logged_in"] = f.botsNotLoggedIn;
    j["tool_cpu_s"] = rounded(f.toolCpuSeconds);
    j["server_cpu_s"] = orNull(f.serverCpuSeconds ? std::optional(rounded(*f.serverCpuSeconds)) : std::nullopt);
    // dump without an indent gives the whole object on one line, followed by a newline.
    out << j.dump() << "\n";
}

void WriteText(const Figures& f, std::ostream& out) {
    const ServerMemory& m = f.memory;
    auto kb = [](const std::optional<int64_t>& v) { return v ? std::to_string(*v) + " kB" : std::string("-"); };
    // Fixed notation with one decimal applies to the doubles streamed below; integers are
    // unaffected, and values passed through std::to_string keep that function's own format.
    out << std::fixed << std::setprecision(1);
    out << "bots                " << f.bots << ", logged in after " << f.loginSeconds << " s, played " << f.playSeconds
        << " s\n";
    out << "games               " << f.gamesFinished << " finished, " << f.gamesAbandoned << " abandoned, "
        << f.gamesStarted << " started\n";
    out << "steps               " << f.steps << " (" << f.stepsPerGame << " a game, a game lasts " << f.gameSecondsP50
        << " s at the median); " << f.entries << " entries applied\n";
    out << "order to step (ms)  p50 " << f.latency.p50 << ", p90 " << f.latency.p90 << ", p99 " << f.latency.p99
        << ", max " << f.latency.max << " over " << f.latency.samples << " receipts\n";
    out << "server memory       start " << kb(m.startKb) << ", logged in " << kb(m.loggedInKb) << ", "
        << m.gamesRunning << " games running " << kb(m.inGamesKb) << ", peak in play " << kb(m.playPeakKb)
        << ", peak (VmHWM) " << kb(m.peakKb) << ", after "
        << kb(m.afterKb) << "\n";
    // Memory per game is cut to whole kB: 812.7 prints as 812 kB.
    out << "memory per game     " << (m.perGameKb ? std::to_string(static_cast<int64_t>(*m.perGameKb)) + " kB" : "-")
        << "\n";
    out << "cpu                 tool " << f.toolCpuSeconds << " s, server "
        << (f.serverCpuSeconds ? std::to_string(*f.serverCpuSeconds) + " s" : std::string("-")) << " during the play\n";
    out << "errors              " << f.Errors() << ": refused entries " << f.refusedEntries << ", refused orders "
        << f.refusedOrders << ", copies differing " << f.copiesDiffering << ", saved games checked " << f.savedChecked
        << " (missing " << f.savedMissing << ", differing " << f.savedDiffering << "), protocol errors "
        << f.protocolErrors << ", bots not logged in " << f.botsNotLoggedIn << "\n";
    // The sampled fault descriptions follow, one indented line each.
    for (const std::string& e : f.errorSamples) out << "  " << e << "\n";
    // A run with no finished game says so, since Failed counts it as failed even when there are no
    // errors.
    if (f.gamesFinished == 0) out << "no game finished\n";
}

}  // namespace zarvok::loadtool
