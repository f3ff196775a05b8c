/*
 * Builds first states, checks territory and soldier orders, and implements every transition except
 * movement. Each transition copies the state and changes only the copy. Territory and Soldiers
 * apply the orders to the copy's nodes and recompute the players from them. Kill clears the chosen
 * players and their nodes. Territory, Soldiers and Kill end with loadNextState, which may end the
 * game or picks the next phase and who plays it.
 */
#include "core1/state/state.h"

#include <algorithm>
#include <cstddef>

#include "corecommon/scratch.h"
#include "corecommon/state_queries.h"
#include "coreutils/rules.h"
#include "utils/errors.h"
#include "utils/rand.h"

namespace zarvok::core1::state {

namespace {

std::size_t idx(int i) { return static_cast<std::size_t>(i); }

}  // namespace

void Node::Reset() {
    Owner = -1;
    Soldiers = 0;
    MakingSoldiers = 0;
}

// Spans are compared by content, not by address, so nodes of separately built equal maps compare
// equal.
bool Node::operator==(const Node& o) const {
    return Pos == o.Pos && std::ranges::equal(Neighbours, o.Neighbours) &&
           std::ranges::equal(Neighbourhood, o.Neighbourhood) && Owner == o.Owner && Soldiers == o.Soldiers &&
           MakingSoldiers == o.MakingSoldiers;
}

// The shared templates take this state as it is.
static_assert(corecommon::RuleState<State>);

std::optional<State> NewState(int players, std::shared_ptr<const graphgen::Data> gameMap) {
    return corecommon::NewStateOf<State>(players, std::move(gameMap));
}

// The map is moved into shared ownership first, as every state of the game shares it.
std::optional<State> NewState(int players, graphgen::Data gameMap) {
    return corecommon::NewStateOf<State>(players, std::make_shared<const graphgen::Data>(std::move(gameMap)));
}

// --- Checks of the players' orders -------------------------------------------

bool State::CheckTerritoryInput(int pid, int nid) const {
    // The node must exist and be owned by the player.
    return nid >= 0 && idx(nid) < Nodes.size() && Nodes[idx(nid)].Owner == pid;
}

bool State::CheckSoldiersInput(int pid, const std::vector<int>& nids) const {
    if (pid < 0 || idx(pid) >= Players.size()) {
        return false;
    }
    const Player& p = Players[idx(pid)];
    // The list must hold at least as many nodes as soldiers still buildable. Longer lists and
    // repeated nodes pass. When CurrSoldiers exceeds MaxSoldiers the bound is negative, so even an
    // empty list passes.
    if (static_cast<int64_t>(nids.size()) < static_cast<int64_t>(p.MaxSoldiers) - p.CurrSoldiers) {
        return false;
    }
    return std::ranges::all_of(nids, [&](int nid) { return CheckTerritoryInput(pid, nid); });
}

// --- Transitions other than the movement -------------------------------------

State State::Negotation(const std::map<int, std::vector<int>>& nids) const {
    State s = *this;
    // The per-node callback is empty, so Classic adds nothing of its own to the shared
    // negotiation.
    s.negotiate(nids, [](Node&, Player&, int) {});
    return s;
}

State State::Territory(const std::map<int, int>& input) const {
    assertPhase(MoveType::Territory);
    State s = *this;
    corecommon::Scratch& scratch = corecommon::ThreadScratch();
    for (const auto& [pid, nid] : input) {
        playerIndex(pid);
        // The owner is read from the copy as it stands after the earlier orders, which are applied
        // in ascending pid.
        const int owner = s.Nodes[idx(nodeIndex(nid))].Owner;
        // The marks are cleared for each order because each walk covers a different player's part.
        // Nodes of that owner outside the part holding nid become neutral. For example, with parts
        // {1,2} and {5}, choosing 5 resets nodes 1 and 2.
        scratch.mark.assign(Nodes.size(), 0);
        corecommon::MarkOwnerComponent(s.Nodes, nid, scratch.mark, scratch.stack);
        for (std::size_t n = 0; n < s.Nodes.size(); n++) {
            if (s.Nodes[n].Owner == owner && scratch.mark[n] == 0) {
                s.Nodes[n].Reset();
            }
        }
    }
    // Production converts after the cut, so pending soldiers on reset nodes are lost.
    s.convertProduction();
    s.recalculatePlayers();
    s.loadNextState(MoveType::Soldiers);
    return s;
}

State State::Soldiers(const std::map<int, std::vector<int>>& input) const {
    assertPhase(MoveType::Soldiers);
    State s = *this;
    for (const auto& [pid, nids] : input) {
        playerIndex(pid);
        for (int nid : nids) {
            // A node listed twice gets two soldiers in production.
            s.Nodes[idx(nodeIndex(nid))].MakingSoldiers++;
        }
    }
    s.recalculatePlayers();
    s.loadNextState(MoveType::Moves);
    return s;
}

State State::Kill(const std::vector<int>& ids, const std::string& deathText) const {
    for (int pid : ids) {
        playerIndex(pid);
    }
    State s = *this;
    // The living players are counted before anyone is removed.
    const std::size_t alive = AlivePlayers().size();
    // Everyone who was left leaving at once is a draw.
    const coreutils::Result result = ids.size() == alive ? coreutils::Result::Draw : coreutils::Result::Lost;
    std::vector<uint8_t> killed(Players.size(), 0);
    for (int pid : ids) {
        s.killPlayer(pid, result, deathText);
        killed[idx(pid)] = 1;
    }
    // The killed players' nodes become neutral and lose all soldiers.
    for (Node& node : s.Nodes) {
        if (node.Owner >= 0 && killed[idx(node.Owner)] != 0) {
            node.Reset();
        }
    }
    // The choice of next phase restarts from the phase in progress, so Playing is recomputed after
    // the removal.
    s.loadNextState(MoveType);
    return s;
}

}  // namespace zarvok::core1::state
