#include "core1/state/state.h"

#include <algorithm>
#include <cstddef>

#include "core1/state/scratch.h"
#include "core1/state/order_checks.h"
#include "core1/state/shared_map.h"
#include "coreutils/rules.h"
#include "utils/errors.h"
#include "utils/rand.h"

namespace zarvok::core1::state {

namespace {

std::size_t idx(int i) { return static_cast<std::size_t>(i); }

// Neighbour lists of every node in the order the adjacency row gives them;
// the neighbourhood takes the node itself where the walk reaches the diagonal.
void fillNeighbourLists(const graphgen::Data& map, SharedMap& shared, std::vector<std::size_t>& nbStart,
                        std::vector<std::size_t>& nhStart) {
    const std::size_t n = map.Nodes.size();
    for (std::size_t i = 0; i < n; i++) {
        nbStart.push_back(shared.neighbours.size());
        nhStart.push_back(shared.neighbourhood.size());
        for (std::size_t j = 0; j < n; j++) {
            if (map.Matrix[i][j]) {
                shared.neighbours.push_back(static_cast<int>(j));
                shared.neighbourhood.push_back(static_cast<int>(j));
            }
            if (i == j) {
                shared.neighbourhood.push_back(static_cast<int>(j));
            }
        }
    }
    nbStart.push_back(shared.neighbours.size());
    nhStart.push_back(shared.neighbourhood.size());
}

}  // namespace

void Node::Reset() {
    Owner = -1;
    Soldiers = 0;
    MakingSoldiers = 0;
}

bool Node::operator==(const Node& o) const {
    return Pos == o.Pos && std::ranges::equal(Neighbours, o.Neighbours) &&
           std::ranges::equal(Neighbourhood, o.Neighbourhood) && Owner == o.Owner && Soldiers == o.Soldiers &&
           MakingSoldiers == o.MakingSoldiers;
}

bool State::operator==(const State& o) const {
    return MoveType == o.MoveType && Players == o.Players && Nodes == o.Nodes;
}

std::optional<State> NewState(int players, std::shared_ptr<const graphgen::Data> gameMap) {
    if (players < 2 || players > 8) {
        return std::nullopt;
    }
    if (!gameMap) {
        throw ProgrammingError("no map");
    }
    auto shared = std::make_shared<SharedMap>();
    shared->data = std::move(gameMap);
    const graphgen::Data& map = *shared->data;
    std::vector<std::size_t> nbStart;
    std::vector<std::size_t> nhStart;
    fillNeighbourLists(map, *shared, nbStart, nhStart);
    shared->minimalDistanceBetweenNodes = coreutils::StartDistanceTable(map.MinimalPathDistance, players);

    State s;
    s.MoveType = MoveType::Negotation;
    s.Players.assign(idx(players), Player{});
    s.Nodes.resize(map.Nodes.size());
    const std::span<const int> nb(shared->neighbours);
    const std::span<const int> nh(shared->neighbourhood);
    for (std::size_t i = 0; i < map.Nodes.size(); i++) {
        Node& node = s.Nodes[i];
        node.Pos = map.Nodes[i];
        node.Neighbours = nb.subspan(nbStart[i], nbStart[i + 1] - nbStart[i]);
        node.Neighbourhood = nh.subspan(nhStart[i], nhStart[i + 1] - nhStart[i]);
    }
    s.map_ = std::move(shared);
    return s;
}

std::optional<State> NewState(int players, graphgen::Data gameMap) {
    return NewState(players, std::make_shared<const graphgen::Data>(std::move(gameMap)));
}

const std::vector<std::vector<bool>>& State::Matrix() const { return map_->data->Matrix; }
const std::vector<std::vector<int>>& State::DistanceMatrix() const { return map_->data->MinimalPathDistance; }
const std::vector<int>& State::MinimalDistanceBetweenNodes() const { return map_->minimalDistanceBetweenNodes; }
const graphgen::Data& State::GraphGenData() const { return *map_->data; }
const std::shared_ptr<const graphgen::Data>& State::GraphGenDataPtr() const { return map_->data; }

void State::assertPhase(state::MoveType t) const {
    if (MoveType != t) {
        throw ProgrammingError("wrong state");
    }
}

int State::nodeIndex(int nid) const {
    if (nid < 0 || idx(nid) >= Nodes.size()) {
        throw ProgrammingError("no such node");
    }
    return nid;
}

int State::playerIndex(int pid) const {
    if (pid < 0 || idx(pid) >= Players.size()) {
        throw ProgrammingError("no such player");
    }
    return pid;
}

std::vector<int> State::Playing() const {
    std::vector<int> out;
    for (std::size_t p = 0; p < Players.size(); p++) {
        if (Players[p].Playing) {
            out.push_back(static_cast<int>(p));
        }
    }
    return out;
}

std::vector<int> State::AlivePlayers() const {
    std::vector<int> out;
    for (std::size_t p = 0; p < Players.size(); p++) {
        if (!Players[p].Dead) {
            out.push_back(static_cast<int>(p));
        }
    }
    return out;
}

bool State::NodesTooClose(int n1, int n2) const {
    const auto& table = MinimalDistanceBetweenNodes();
    const std::size_t playing = Playing().size();
    const int least = playing < table.size() ? table[playing] : 0;
    return DistanceMatrix()[idx(n1)][idx(n2)] < least;
}

void State::DfsByOwner(int curr, datstruct::Set& seen, const std::function<void(int)>& foo) const {
    if (seen.Has(curr)) {
        return;
    }
    seen.Add(curr);
    if (foo) {
        foo(curr);
    }
    const int owner = Nodes[idx(curr)].Owner;
    for (int next : Nodes[idx(curr)].Neighbours) {
        if (Nodes[idx(next)].Owner == owner) {
            DfsByOwner(next, seen, foo);
        }
    }
}

int MarkOwnerComponent(const State& s, int nid, std::vector<uint8_t>& mark, std::vector<int>& stack) {
    const int owner = s.Nodes[idx(nid)].Owner;
    int count = 1;
    mark[idx(nid)] = 1;
    stack.clear();
    stack.push_back(nid);
    while (!stack.empty()) {
        const int curr = stack.back();
        stack.pop_back();
        for (int next : s.Nodes[idx(curr)].Neighbours) {
            if (mark[idx(next)] == 0 && s.Nodes[idx(next)].Owner == owner) {
                mark[idx(next)] = 1;
                count++;
                stack.push_back(next);
            }
        }
    }
    return count;
}

Scratch& ThreadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

// --- Checks of the players' orders -------------------------------------------

bool State::CheckNegotationInput(int /*pid*/, const std::vector<int>& nids) const {
    return NegotiationOrderValid(*this, nids);
}

bool State::CheckMoveInput(int pid, const coreutils::Moves& moves) const { return MoveOrderValid(*this, pid, moves); }

bool State::CheckTerritoryInput(int pid, int nid) const {
    return nid >= 0 && idx(nid) < Nodes.size() && Nodes[idx(nid)].Owner == pid;
}

bool State::CheckSoldiersInput(int pid, const std::vector<int>& nids) const {
    if (pid < 0 || idx(pid) >= Players.size()) {
        return false;
    }
    const Player& p = Players[idx(pid)];
    if (static_cast<int64_t>(nids.size()) < static_cast<int64_t>(p.MaxSoldiers) - p.CurrSoldiers) {
        return false;
    }
    return std::ranges::all_of(nids, [&](int nid) { return CheckTerritoryInput(pid, nid); });
}

// --- Transitions other than the movement -------------------------------------

State State::Negotation(const std::map<int, std::vector<int>>& nids) const {
    assertPhase(MoveType::Negotation);
    for (const auto& [pid, list] : nids) {
        playerIndex(pid);
        for (int nid : list) {
            nodeIndex(nid);
        }
    }
    State s = *this;
    utils::Rand rnd(0);
    for (const auto& [pid, nid] : coreutils::MaxMinDistance(rnd, nids, DistanceMatrix())) {
        Node& node = s.Nodes[idx(nid)];
        node.Owner = pid;
        node.Soldiers = 1;
        Player& p = s.Players[idx(pid)];
        p.CurrSoldiers = 1;
        p.MaxSoldiers = 1;
        p.Territory = 1;
        p.Playing = true;
    }
    s.MoveType = MoveType::Moves;
    return s;
}

State State::Territory(const std::map<int, int>& input) const {
    assertPhase(MoveType::Territory);
    State s = *this;
    Scratch& scratch = ThreadScratch();
    for (const auto& [pid, nid] : input) {
        playerIndex(pid);
        const int owner = s.Nodes[idx(nodeIndex(nid))].Owner;
        scratch.mark.assign(Nodes.size(), 0);
        MarkOwnerComponent(s, nid, scratch.mark, scratch.stack);
        for (std::size_t n = 0; n < s.Nodes.size(); n++) {
            if (s.Nodes[n].Owner == owner && scratch.mark[n] == 0) {
                s.Nodes[n].Reset();
            }
        }
    }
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
    const std::size_t alive = AlivePlayers().size();
    // Everyone who was left leaving at once is a draw.
    const coreutils::Result result = ids.size() == alive ? coreutils::Result::Draw : coreutils::Result::Lost;
    std::vector<uint8_t> killed(Players.size(), 0);
    for (int pid : ids) {
        s.killPlayer(pid, result, deathText);
        killed[idx(pid)] = 1;
    }
    for (Node& node : s.Nodes) {
        if (node.Owner >= 0 && killed[idx(node.Owner)] != 0) {
            node.Reset();
        }
    }
    s.loadNextState(MoveType);
    return s;
}

}  // namespace zarvok::core1::state
