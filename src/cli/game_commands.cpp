/*
 * Runs the selfplay and replay subcommands and prints one JSON object per line. Selfplay parses
 * its flags into SelfplayOptions, plays each game with consecutive seeds, optionally saves the
 * serialized bytes to a folder, and reports steps, results and a hash of the bytes. Replay reads a
 * saved file through readBounded, rebuilds the game with LoadGame, prints its summary and, with
 * --check, compares the saved history with a fresh serialization entry by entry. Bad command lines
 * and unreadable files throw UsageError; a failed check returns 1.
 */
#include "cli/game_commands.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

#include "cli/args.h"
#include "cli/json_out.h"
#include "corewrapper/saved_file.h"
#include "corewrapper/selfplay.h"
#include "corewrapper/wrapper.h"
#include "graphgen/graphgen.h"
#include "utils/numeric.h"

namespace zarvok::cli {

namespace {

using corewrapper::GameMode;

// Defaults cover the optional flags; mode, size, types and seed have no usable default, and
// parseSelfplay requires them.
struct SelfplayOptions {
    GameMode mode = GameMode::CityLess;
    int size = 0;
    std::vector<int> types;
    int64_t seed = 0;
    int64_t games = 1;
    int64_t maxSteps = 5000;
    std::optional<std::string> saveDir;
    bool follow = false;
};

std::vector<int> parseTypes(const std::string& text) {
    std::vector<int> types;
    std::stringstream ss(text);
    std::string piece;
    // Example: "1,2,2" gives {1, 2, 2}; "1,,2" fails on its empty piece; empty text yields no
    // pieces and fails the count.
    while (std::getline(ss, piece, ',')) {
        if (piece != "1" && piece != "2") {
            throw UsageError{"selfplay: player types are 1 or 2, not '" + piece + "'"};
        }
        types.push_back(piece == "1" ? 1 : 2);
    }
    // getline yields no empty last piece for "1,2,", so a trailing comma is checked on the text
    // itself.
    if (types.size() < 2 || types.size() > 6 || (!text.empty() && text.back() == ',')) {
        throw UsageError{"selfplay: --types needs 2 to 6 comma-separated types"};
    }
    return types;
}

SelfplayOptions parseSelfplay(const std::vector<std::string>& args) {
    SelfplayOptions o;
    bool haveMode = false, haveSize = false, haveTypes = false, haveSeed = false;
    for (std::size_t i = 0; i < args.size(); i++) {
        const std::string& flag = args[i];
        // --follow is the only flag without a value; every other flag consumes the next argument,
        // even one starting with "--".
        if (flag == "--follow") {
            o.follow = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            throw UsageError{"selfplay: " + flag + " needs a value"};
        }
        const std::string& value = args[++i];
        if (flag == "--mode") {
            if (value != "classic" && value != "onecity") {
                throw UsageError{"selfplay: mode is classic or onecity, not '" + value + "'"};
            }
            o.mode = value == "classic" ? GameMode::CityLess : GameMode::OneCity;
            haveMode = true;
        } else if (flag == "--size") {
            auto mode = ParseMapMode(value);
            if (!mode) {
                throw UsageError{"selfplay: unknown size '" + value + "' (S, M, L, XL, 0, 1, 2, 3 or 10)"};
            }
            o.size = *mode;
            haveSize = true;
        } else if (flag == "--types") {
            o.types = parseTypes(value);
            haveTypes = true;
        } else if (flag == "--seed") {
            auto seed = ParseInt64(value);
            if (!seed) {
                throw UsageError{"selfplay: malformed seed '" + value + "'"};
            }
            o.seed = *seed;
            haveSeed = true;
        } else if (flag == "--games") {
            auto k = ParseInt64(value);
            if (!k || *k < 1) {
                throw UsageError{"selfplay: games must be a positive number, not '" + value + "'"};
            }
            o.games = *k;
        } else if (flag == "--max-steps") {
            auto m = ParseInt64(value);
            // The upper bound keeps the value within int for the cast in RunSelfplay.
            if (!m || *m < 0 || *m > 1'000'000'000) {
                throw UsageError{"selfplay: max-steps must be a number from 0, not '" + value + "'"};
            }
            o.maxSteps = *m;
        } else if (flag == "--save") {
            o.saveDir = value;
        } else {
            throw UsageError{"selfplay: unknown option '" + flag + "'"};
        }
    }
    // Flags may repeat, the last value winning; only the presence of the four required ones is
    // checked.
    if (!haveMode || !haveSize || !haveTypes || !haveSeed) {
        throw UsageError{"selfplay: --mode, --size, --types and --seed are required"};
    }
    // The folder is checked before any game runs, so a bad path fails at once.
    if (o.saveDir && !std::filesystem::is_directory(*o.saveDir)) {
        throw UsageError{"selfplay: '" + *o.saveDir + "' is not a folder"};
    }
    return o;
}

std::string resultsJson(const corewrapper::Wrapper& w) {
    std::string out = "{";
    bool first = true;
    // Players by name; P0, P1, ... sort in id order up to P9.
    std::map<std::string, std::string> byName;
    for (int id = 0; id < w.PlayerCount(); id++) {
        const corewrapper::Player& p = w.PlayerAt(id);
        // Players sharing a name share one key, and the one with the highest id wins.
        byName[p.Name()] = p.Alive() ? "Playing" : coreutils::String(p.DeathInfo().Result);
    }
    for (const auto& [name, result] : byName) {
        out += (first ? "" : ",") + JsonString(name) + ":" + JsonString(result);
        first = false;
    }
    return out + "}";
}

// The whole file, or a usage error naming why not.
std::string readBounded(const std::string& path) {
    corewrapper::SavedFile f = corewrapper::ReadSavedFile(path);
    switch (f.problem) {
        case corewrapper::FileProblem::None:
            return std::move(f.bytes);
        case corewrapper::FileProblem::Missing:
            throw UsageError{"replay: cannot read " + path + ": no such file"};
        case corewrapper::FileProblem::Folder:
            throw UsageError{"replay: cannot read " + path + ": it is a folder"};
        case corewrapper::FileProblem::TooLarge:
            // Shifting by 20 gives the limit in whole megabytes, rounded down.
            throw UsageError{"replay: " + path + " is larger than " +
                             std::to_string(corewrapper::kMaxSerializedGameBytes >> 20) +
                             " MB, more than any saved game"};
        case corewrapper::FileProblem::Unreadable:
            // Unreadable leaves the switch and reaches the generic message below.
            break;
    }
    throw UsageError{"replay: cannot read " + path};
}

std::string modeName(GameMode mode) { return mode == GameMode::CityLess ? "classic" : "onecity"; }

std::string sizeName(int mapMode) {
    const std::string label = graphgen::ModeLabel(mapMode);
    // A mode without a label prints as its number.
    return label.empty() ? std::to_string(mapMode) : label;
}

}  // namespace

int RunSelfplay(const std::vector<std::string>& args, std::ostream& out) {
    const SelfplayOptions o = parseSelfplay(args);
    for (int64_t i = 0; i < o.games; i++) {
        // Game i uses o.seed + i, so --seed 7 --games 3 plays seeds 7, 8 and 9 and saves
        // game-7.json to game-9.json.
        const int64_t seed = utils::WrappingAdd(o.seed, i);
        const auto game = o.follow ? corewrapper::PlayFollowedGame(o.mode, o.size, o.types, seed, static_cast<int>(o.maxSteps))
                                   : corewrapper::PlaySelfGame(o.mode, o.size, o.types, seed, static_cast<int>(o.maxSteps));
        const std::string bytes = game.wrapper->Serialize();
        if (o.saveDir) {
            const auto path = std::filesystem::path(*o.saveDir) / ("game-" + std::to_string(seed) + ".json");
            std::ofstream file(path, std::ios::binary);
            file << bytes;
            // A failed write shows at flush and stops the remaining games with a usage error;
            // files already written stay.
            if (!file.flush()) {
                throw UsageError{"selfplay: cannot write " + path.string()};
            }
        }
        out << "{\"seed\":" << seed << ",\"steps\":" << game.steps << ",\"results\":" << resultsJson(*game.wrapper)
            << ",\"history\":\"" << corewrapper::Fnv1a64Hex(bytes) << "\"";
        // copiesEqual is printed only when the played game carries that value.
        if (game.copiesEqual) {
            out << ",\"copiesEqual\":" << (*game.copiesEqual ? "true" : "false");
        }
        out << "}\n";
    }
    return 0;
}

int RunReplay(const std::vector<std::string>& args, std::ostream& out) {
    std::optional<std::string> file;
    bool check = false;
    // The first argument not starting with '-' is the file, an empty argument included; a second
    // file or any other dash argument is an error.
    for (const std::string& a : args) {
        if (a == "--check") {
            check = true;
        } else if (!file && (a.empty() || a[0] != '-')) {
            file = a;
        } else {
            throw UsageError{"replay: unexpected argument '" + a + "'"};
        }
    }
    if (!file) {
        throw UsageError{"replay: which file?"};
    }
    const std::string bytes = readBounded(*file);
    const auto loaded = corewrapper::LoadGame(bytes);
    // LoadGame signals failure with an empty game and a message, which goes into the usage error.
    if (!loaded.game) {
        throw UsageError{"replay: " + *file + " is not a game that can be rebuilt: " + loaded.error};
    }
    const corewrapper::Wrapper* w = loaded.game.get();
    std::string players = "[";
    for (int id = 0; id < w->PlayerCount(); id++) {
        players += (players.size() > 1 ? "," : "") + JsonString(w->PlayerAt(id).Name());
    }
    players += "]";
    // The summary is printed before the check, so a failed check still leaves it on out.
    out << "{\"mode\":\"" << modeName(w->GameMode()) << "\",\"size\":\"" << sizeName(w->MapMode())
        << "\",\"players\":" << players << ",\"steps\":" << w->History().size() << ",\"results\":" << resultsJson(*w)
        << "}\n";
    if (check) {
        // The history as saved must be what the rebuilt game produced
        // itself, entry by entry and meaning by meaning (another participant
        // may write an empty map as null).
        const auto saved = corewrapper::DecodeSerializedGame(bytes);
        // Decoding both sides lets SameMeaning compare entries by meaning, not bytes; either side
        // failing to decode counts as a difference.
        const auto again = corewrapper::DecodeSerializedGame(w->Serialize());
        if (!saved || !again || !std::equal(saved->History.begin(), saved->History.end(), again->History.begin(),
                                            again->History.end(), corewrapper::SameMeaning)) {
            std::cerr << "zarvok-cli: replay: the rebuilt history differs from the saved one\n";
            // Status 1 marks a history mismatch, distinct from usage errors.
            return 1;
        }
    }
    return 0;
}

}  // namespace zarvok::cli
