#include "core2/state/state.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core1/state/order_checks.h"
#include "core1/state/shared_map.h"
#include "coreutils/rules.h"
#include "utils/errors.h"
#include "utils/rand.h"

namespace zarvok::core2::state {

namespace {

std::size_t idx(int i) { return static_cast<std::size_t>(i); }

// Neighbour lists of every node in the order the adjacency row gives them;
// the neighbourhood takes the node itself where the walk reaches the diagonal.
// Returns where each node's lists start (one more entry for the end).
std::pair<std::vector<std::size_t>, std::vector<std::size_t>> fillNeighbourLists(const graphgen::Data& map,
                                                                                   core1::state::SharedMap& shared) {
    std::vector<std::size_t> nbStart;
    std::vector<std::size_t> nhStart;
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
    return {nbStart, nhStart};
}

}  // namespace

void Node::Reset() {
    City = false;
    Owner = -1;
    Soldiers = 0;
    MakingSoldiers = 0;
}

bool Node::operator==(const Node& o) const {
    return Pos == o.Pos && std::ranges::equal(Neighbours, o.Neighbours) &&
           std::ranges::equal(Neighbourhood, o.Neighbourhood) && City == o.City && Owner == o.Owner &&
           Soldiers == o.Soldiers && MakingSoldiers == o.MakingSoldiers;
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
    auto shared = std::make_shared<core1::state::SharedMap>();
    shared->data = std::move(gameMap);
    const graphgen::Data& map = *shared->data;
    const auto [nbStart, nhStart] = fillNeighbourLists(map, *shared);
    // Derived from the map exactly as the Classic rules derive it.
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

void State::assertPhase(state::MoveType t) const {
    if (MoveType != t) {
        throw ProgrammingError("wrong state");
    }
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

void State::DfsByOwner(int curr, datstruct::Set& seen) const {
    if (seen.Has(curr)) {
        return;
    }
    seen.Add(curr);
    const int owner = Nodes[idx(curr)].Owner;
    for (int next : Nodes[idx(curr)].Neighbours) {
        if (Nodes[idx(next)].Owner == owner) {
            DfsByOwner(next, seen);
        }
    }
}

// --- Checks of the players' orders -------------------------------------------

bool State::CheckNegotationInput(int /*pid*/, const std::vector<int>& nids) const {
    return core1::state::NegotiationOrderValid(*this, nids);
}

bool State::CheckMoveInput(int pid, const coreutils::Moves& moves) const { return core1::state::MoveOrderValid(*this, pid, moves); }

// --- Negotiation and removal of players --------------------------------------

State State::Negotation(const std::map<int, std::vector<int>>& nids) const {
    assertPhase(MoveType::Negotation);
    for (const auto& [pid, list] : nids) {
        playerIndex(pid);
        for (int nid : list) {
            if (nid < 0 || idx(nid) >= Nodes.size()) {
                throw ProgrammingError("no such node");
            }
        }
    }
    State s = *this;
    utils::Rand rnd(0);
    for (const auto& [pid, nid] : coreutils::MaxMinDistance(rnd, nids, DistanceMatrix())) {
        Node& node = s.Nodes[idx(nid)];
        node.Owner = pid;
        node.Soldiers = 1;
        node.City = true;
        Player& p = s.Players[idx(pid)];
        p.CurrSoldiers = 1;
        p.MaxSoldiers = 1;
        p.Territory = 1;
        p.Playing = true;
        p.CityNode = nid;
    }
    s.MoveType = MoveType::Moves;
    return s;
}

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
    std::vector<uint8_t> listed(Players.size(), 0);
    for (int pid : ids) {
        listed[idx(pid)] = 1;
    }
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
    for (Node& node : Nodes) {
        if (node.Owner >= 0 && killed[idx(node.Owner)] != 0) {
            node.Reset();
        }
    }
    tryToEnd();
}

State State::Kill(const std::vector<int>& ids, const std::string& deathText) const {
    for (int pid : ids) {
        playerIndex(pid);
    }
    State s = *this;
    s.killInPlace(ids, deathText);
    return s;
}

// The last player left wins; the game ends when at most one is left. The
// winner keeps its nodes on the final map.
bool State::tryToEnd() {
    int alive = 0;
    int last = -1;
    for (std::size_t p = 0; p < Players.size(); p++) {
        if (!Players[p].Dead) {
            alive++;
            last = static_cast<int>(p);
        }
    }
    if (alive > 1) {
        return false;
    }
    if (last >= 0) {
        killPlayer(last, coreutils::Result::Win, "Won");
    }
    MoveType = MoveType::End;
    return true;
}

}  // namespace zarvok::core2::state
