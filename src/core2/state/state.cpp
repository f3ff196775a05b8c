/*
 * Implements the One City state's node helpers, state creation, the negotiation that founds
 * cities, and player removal. Construction and negotiation go through shared corecommon templates,
 * and the static_assert requires State to fit them. Kill validates the ids, copies the state and
 * removes players on the copy, so the original is never changed. Players removed by Kill lose
 * their nodes. Players finished by tryToEnd keep them, which is why the winner still owns its map
 * at the end.
 */
#include "core2/state/state.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "coreutils/rules.h"
#include "utils/errors.h"
#include "utils/rand.h"

namespace zarvok::core2::state {

namespace {

std::size_t idx(int i) { return static_cast<std::size_t>(i); }

}  // namespace

// Makes the node neutral and empty; position and adjacency stay as they are.
void Node::Reset() {
    City = false;
    Owner = -1;
    Soldiers = 0;
    MakingSoldiers = 0;
}

// Compares adjacency in order as well as all game fields, so the same neighbours listed in a
// different order compare unequal.
bool Node::operator==(const Node& o) const {
    return Pos == o.Pos && std::ranges::equal(Neighbours, o.Neighbours) &&
           std::ranges::equal(Neighbourhood, o.Neighbourhood) && City == o.City && Owner == o.Owner &&
           Soldiers == o.Soldiers && MakingSoldiers == o.MakingSoldiers;
}

// The shared templates take this state as it is.
static_assert(corecommon::RuleState<State>);

std::optional<State> NewState(int players, std::shared_ptr<const graphgen::Data> gameMap) {
    return corecommon::NewStateOf<State>(players, std::move(gameMap));
}

std::optional<State> NewState(int players, graphgen::Data gameMap) {
    // Wraps a map passed by value in a shared pointer so both overloads build through the same
    // template.
    return corecommon::NewStateOf<State>(players, std::make_shared<const graphgen::Data>(std::move(gameMap)));
}

// --- Negotiation and removal of players --------------------------------------

State State::Negotation(const std::map<int, std::vector<int>>& nids) const {
    State s = *this;
    // Each node a player wins in the negotiation becomes its city.
    s.negotiate(nids, [](Node& node, Player& p, int nid) {
        node.City = true;
        p.CityNode = nid;
    });
    return s;
}

// Only the player's record is cleared here; the nodes are left for the caller to reset or keep.
void State::killPlayer(int pid, coreutils::Result result, const std::string& text) {
    Player& p = Players[idx(pid)];
    p.Playing = false;
    p.Territory = 0;
    p.CreatingSoldier = false;
    p.CurrSoldiers = 0;
    p.MaxSoldiers = 0;
    p.CityNode = -1;
    p.Dead = true;
    p.DeathInfo = coreutils::DeathInfo{result, text};
}

// Everyone who was left leaving at once is a draw. A listed player that is
// already out keeps the result it left with.
void State::killInPlace(const std::vector<int>& ids, const std::string& deathText) {
    // Duplicate ids simply mark the same player again.
    std::vector<uint8_t> listed(Players.size(), 0);
    for (int pid : ids) {
        listed[idx(pid)] = 1;
    }
    // Draw only if every living player is listed: with three alive, killing {0, 1} gives Lost,
    // while {0, 1, 2} gives Draw.
    bool everyone = true;
    for (std::size_t p = 0; p < Players.size(); p++) {
        if (!Players[p].Dead && listed[p] == 0) {
            everyone = false;
        }
    }
    const coreutils::Result result = everyone ? coreutils::Result::Draw : coreutils::Result::Lost;
    std::vector<uint8_t> killed(Players.size(), 0);
    for (std::size_t p = 0; p < Players.size(); p++) {
        if (listed[p] != 0 && !Players[p].Dead) {
            killPlayer(static_cast<int>(p), result, deathText);
            killed[p] = 1;
        }
    }
    // Only the nodes of players killed in this call go neutral; players already dead keep their
    // result and their nodes are not touched again.
    for (Node& node : Nodes) {
        if (node.Owner >= 0 && killed[idx(node.Owner)] != 0) {
            node.Reset();
        }
    }
    // Ends the game if this removal left at most one player.
    tryToEnd();
}

State State::Kill(const std::vector<int>& ids, const std::string& deathText) const {
    // playerIndex runs on every id before the copy is made; its result is not used.
    for (int pid : ids) {
        playerIndex(pid);
    }
    State s = *this;
    s.killInPlace(ids, deathText);
    return s;
}

bool State::tryToEnd() {
    // Players finished here go through killPlayer alone, so their nodes are not reset.
    return endWhenOneLeft([this](int pid, coreutils::Result result, const std::string& text) {
        killPlayer(pid, result, text);
    });
}

}  // namespace zarvok::core2::state
