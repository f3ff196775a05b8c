/*
 * Bookkeeping shared by the transitions: removing a player, recomputing the players from the
 * nodes, turning production into soldiers and choosing the next phase. loadNextState is the last
 * step of the transitions. It first tries to end the game, then walks the cycle of movement,
 * territory and soldiers. It stops at the first phase that has someone to play and marks exactly
 * those players Playing. Passing through territory with no split owner converts production first,
 * so new soldiers count before the soldiers phase is judged.
 */
#include <cstddef>

#include "core1/state/state.h"
#include "corecommon/scratch.h"
#include "corecommon/state_queries.h"
#include "coreutils/rules.h"
#include "utils/errors.h"

namespace zarvok::core1::state {

namespace {
std::size_t idx(int i) { return static_cast<std::size_t>(i); }
}  // namespace

// Clears every count and records the result and text, but leaves the player's nodes alone. Kill
// resets them itself, and killTerritoryless reaches only players that own none.
void State::killPlayer(int pid, coreutils::Result result, const std::string& text) {
    Player& p = Players[idx(pid)];
    p.Playing = false;
    p.Territory = 0;
    p.CurrSoldiers = 0;
    p.MaxSoldiers = 0;
    p.CreatingSoldiers = 0;
    p.TerritoryUntilNextSoldier = 0;
    p.Dead = true;
    p.DeathInfo = coreutils::DeathInfo{result, text};
}

// Rebuilds every player's counts from the nodes alone, so it may follow any change to them. The
// limit and the territory still needed for the next soldier come from coreutils::MaxSoldiers of
// the territory, for living players only; dead players keep zero.
void State::recalculatePlayers() {
    for (Player& p : Players) {
        p.Territory = 0;
        p.CurrSoldiers = 0;
        p.MaxSoldiers = 0;
        p.CreatingSoldiers = 0;
        p.TerritoryUntilNextSoldier = 0;
    }
    for (const Node& node : Nodes) {
        if (node.Owner < 0) {
            continue;
        }
        Player& p = Players[idx(node.Owner)];
        p.Territory++;
        p.CurrSoldiers += node.Soldiers;
        p.CreatingSoldiers += node.MakingSoldiers;
    }
    for (Player& p : Players) {
        if (!p.Dead) {
            const auto limit = coreutils::MaxSoldiers(p.Territory);
            p.MaxSoldiers = limit.maxSoldiers;
            p.TerritoryUntilNextSoldier = limit.territoryUntilNextSoldier;
        }
    }
}

// Soldiers being made join the standing ones.
void State::convertProduction() {
    // Player counts stay stale until recalculatePlayers runs.
    for (Node& node : Nodes) {
        node.Soldiers += node.MakingSoldiers;
        node.MakingSoldiers = 0;
    }
}

void State::killTerritoryless() {
    for (std::size_t p = 0; p < Players.size(); p++) {
        // Only living players left with no node die, as lost, with the text "Killed".
        if (!Players[p].Dead && Players[p].Territory == 0) {
            killPlayer(static_cast<int>(p), coreutils::Result::Lost, "Killed");
        }
    }
}

bool State::tryToEnd() {
    // Returns true when the base's endWhenOneLeft ended the game; killPlayer is the way it records
    // each player's result.
    return endWhenOneLeft([this](int pid, coreutils::Result result, const std::string& text) {
        killPlayer(pid, result, text);
    });
}

// A player whose nodes form more than one connected part must choose one.
// Neutral nodes never make a split owner.
bool State::loadTerritoryPlaying() {
    // The first node of each owner marks that owner's whole connected part. A later node of the
    // same owner left unmarked lies in another part, so the owner must play. A part holds a single
    // owner, so one mark vector serves every owner without clashes.
    corecommon::Scratch& scratch = corecommon::ThreadScratch();
    scratch.mark.assign(Nodes.size(), 0);
    std::vector<uint8_t> walked(Players.size(), 0);
    bool any = false;
    for (std::size_t n = 0; n < Nodes.size(); n++) {
        const int owner = Nodes[n].Owner;
        if (owner < 0) {
            continue;
        }
        if (walked[idx(owner)] == 0) {
            walked[idx(owner)] = 1;
            corecommon::MarkOwnerComponent(Nodes, static_cast<int>(n), scratch.mark, scratch.stack);
        } else if (scratch.mark[n] == 0) {
            Players[idx(owner)].Playing = true;
            any = true;
        }
    }
    return any;
}

void State::loadNextState(state::MoveType t) {
    if (tryToEnd()) {
        return;
    }
    // Every player is cleared first, so only the chosen phase's players end up Playing.
    for (Player& p : Players) {
        p.Playing = false;
    }
    if (t == MoveType::Negotation) {
        // Negotiation is never skipped: all living players play it.
        for (Player& p : Players) {
            p.Playing = !p.Dead;
        }
        MoveType = MoveType::Negotation;
        return;
    }
    // Every living player owns a node, so it has soldiers or may build one and
    // one round finds a phase to play. Two rounds without anyone to play mean
    // a broken state, which must not hang the game.
    for (int step = 0; step < 6; step++) {
        bool any = false;
        switch (t) {
            case MoveType::Moves:
                for (Player& p : Players) {
                    // Anyone with a soldier moves. With nobody holding one, the loop tries
                    // territory next.
                    if (p.CurrSoldiers != 0) {
                        p.Playing = true;
                        any = true;
                    }
                }
                if (any) {
                    MoveType = MoveType::Moves;
                    return;
                }
                t = MoveType::Territory;
                break;
            case MoveType::Territory:
                if (loadTerritoryPlaying()) {
                    MoveType = MoveType::Territory;
                    return;
                }
                // Skipping territory still converts production and recomputes the players, as
                // Territory does after its orders, so the soldiers phase sees the new soldiers and
                // limits.
                convertProduction();
                recalculatePlayers();
                t = MoveType::Soldiers;
                break;
            case MoveType::Soldiers:
                for (Player& p : Players) {
                    // A player plays the soldiers phase while it owns a node and is below its
                    // limit.
                    if (p.CurrSoldiers < p.MaxSoldiers && p.Territory > 0) {
                        p.Playing = true;
                        any = true;
                    }
                }
                if (any) {
                    MoveType = MoveType::Soldiers;
                    return;
                }
                t = MoveType::Moves;
                break;
            // End, or any other phase, cannot be continued from here.
            default:
                throw ProgrammingError("wrong state");
        }
    }
    throw ProgrammingError("nobody can play");
}

}  // namespace zarvok::core1::state
