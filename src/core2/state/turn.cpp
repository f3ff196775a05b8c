// One movement turn of One City: the Classic movement and fights, then the
// players whose city fell leave the game, territory cut off from its city
// turns neutral, the cities' production arrives and the cities start on the
// soldiers that the territory supports.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core2/state/state.h"
#include "corecommon/resolution.h"
#include "corecommon/scratch.h"
#include "corecommon/state_queries.h"
#include "coreutils/rules.h"
#include "utils/errors.h"

namespace zarvok::core2::state {

namespace {

std::size_t idx(int i) { return static_cast<std::size_t>(i); }

// Giving a node to another player: production there is lost, and a captured
// city stops being a city.
void setNodeOwner(Node& node, int pid, int soldiers) {
    if (node.Owner != pid) {
        node.Owner = pid;
        node.MakingSoldiers = 0;
        node.City = false;
    }
    node.Soldiers = soldiers;
}

}  // namespace

// The turn as the rules state it, over the joint nodes-by-nodes matrix.
std::pair<State, datstruct::Set> State::Move2(const std::map<int, coreutils::Moves>& moves) const {
    assertPhase(MoveType::Moves);
    const std::size_t n = Nodes.size();
    coreutils::Moves joint = moves.empty() ? coreutils::Moves(n, std::vector<int>(n, 0)) : coreutils::ConcatMatrix(moves);
    if (joint.size() != n || std::ranges::any_of(joint, [n](const auto& row) { return row.size() != n; })) {
        throw ProgrammingError("wrong matrix size");
    }
    // Soldiers ordered to stay are simply not moved.
    for (std::size_t i = 0; i < n; i++) {
        joint[i][i] = 0;
    }
    std::pair<State, datstruct::Set> out{*this, datstruct::NewSet()};
    State& s = out.first;
    corecommon::ResolveMatrix(s.Nodes, joint, setNodeOwner);
    std::vector<int> reseted;
    s.finishTurn(&reseted);
    for (int nid : reseted) {
        out.second.Add(nid);
    }
    return out;
}

State State::Move(const std::map<int, coreutils::Moves>& moves) const { return Move2(moves).first; }

std::pair<State, datstruct::Set> State::Move2List(const SoldierMoves& moves) const {
    assertPhase(MoveType::Moves);
    corecommon::CheckMoveList(Nodes, Matrix(), moves);
    std::pair<State, datstruct::Set> out{*this, datstruct::NewSet()};
    State& s = out.first;
    corecommon::ResolveList(s.Nodes, Nodes, moves, corecommon::ThreadScratch().moves, setNodeOwner);
    std::vector<int> reseted;
    s.finishTurn(&reseted);
    for (int nid : reseted) {
        out.second.Add(nid);
    }
    return out;
}

State State::MoveList(const SoldierMoves& moves) const {
    State next;
    MoveListInto(moves, next);
    return next;
}

void State::MoveListInto(const SoldierMoves& moves, State& next) const {
    assertPhase(MoveType::Moves);
    corecommon::CheckMoveList(Nodes, Matrix(), moves);
    next = *this;
    corecommon::ResolveList(next.Nodes, Nodes, moves, corecommon::ThreadScratch().moves, setNodeOwner);
    next.finishTurn(nullptr);
}

// Everything after the fights; reseted (when given) collects the nodes made
// neutral, in the order they were.
void State::finishTurn(std::vector<int>* reseted) {
    const std::vector<int> lostAll = citylessPlayers(reseted);
    if (tryToEnd()) {
        return;
    }
    trimSplitedTerritory(reseted);
    finishSoldiers();
    recalculatePlayers();
    // Every living player lost its city at once: nobody holds anything any
    // more and nobody could ever play again, so the game ends as a draw of
    // them all.
    if (!lostAll.empty()) {
        killInPlace(lostAll, "Drew");
    }
}

// Living players whose city another player holds lose all their nodes and,
// unless that befell every living player, leave the game. Returns the players
// when it befell every one of them (they are still alive), else nothing.
std::vector<int> State::citylessPlayers(std::vector<int>* reseted) {
    std::vector<int> cityless;
    int alive = 0;
    for (std::size_t p = 0; p < Players.size(); p++) {
        const Player& pl = Players[p];
        if (pl.Dead) {
            continue;
        }
        alive++;
        if (pl.CityNode < 0 || Nodes[idx(pl.CityNode)].Owner != static_cast<int>(p)) {
            cityless.push_back(static_cast<int>(p));
        }
    }
    if (cityless.empty()) {
        return {};
    }
    std::vector<uint8_t> lost(Players.size(), 0);
    for (int p : cityless) {
        lost[idx(p)] = 1;
    }
    for (std::size_t nid = 0; nid < Nodes.size(); nid++) {
        Node& node = Nodes[nid];
        if (node.Owner >= 0 && lost[idx(node.Owner)] != 0) {
            node.Reset();
            if (reseted != nullptr) {
                reseted->push_back(static_cast<int>(nid));
            }
        }
    }
    if (static_cast<int>(cityless.size()) == alive) {
        return cityless;
    }
    for (int p : cityless) {
        killPlayer(p, coreutils::Result::Lost, "Killed");
    }
    return {};
}

// Owned nodes that no longer connect to their owner's city through the
// owner's nodes turn neutral.
void State::trimSplitedTerritory(std::vector<int>* reseted) {
    corecommon::Scratch& scratch = corecommon::ThreadScratch();
    scratch.mark.assign(Nodes.size(), 0);
    for (const Player& p : Players) {
        if (!p.Dead && p.CityNode >= 0) {
            corecommon::MarkOwnerComponent(Nodes, p.CityNode, scratch.mark, scratch.stack);
        }
    }
    for (std::size_t nid = 0; nid < Nodes.size(); nid++) {
        Node& node = Nodes[nid];
        if (node.Owner >= 0 && scratch.mark[nid] == 0) {
            node.Reset();
            if (reseted != nullptr) {
                reseted->push_back(static_cast<int>(nid));
            }
        }
    }
}

// The soldiers made in this turn join the city's soldiers.
void State::finishSoldiers() {
    for (const Player& p : Players) {
        if (p.Dead || p.CityNode < 0) {
            continue;
        }
        Node& city = Nodes[idx(p.CityNode)];
        city.Soldiers += city.MakingSoldiers;
        city.MakingSoldiers = 0;
    }
}

// Counts every player anew; a city whose territory supports more soldiers
// than stand on it starts making the missing ones, which arrive at the end of
// the next turn if the city holds. A player without soldiers sits the turn
// out while its city rebuilds.
void State::recalculatePlayers() {
    for (Player& p : Players) {
        p.CurrSoldiers = 0;
        p.MaxSoldiers = 0;
        p.Territory = 0;
        p.CreatingSoldier = false;
    }
    for (const Node& node : Nodes) {
        if (node.Owner < 0) {
            continue;
        }
        Player& p = Players[idx(node.Owner)];
        p.Territory++;
        p.CurrSoldiers += node.Soldiers;
        if (node.MakingSoldiers > 0) {
            p.CreatingSoldier = true;
        }
    }
    for (std::size_t pid = 0; pid < Players.size(); pid++) {
        Player& p = Players[pid];
        if (p.Dead) {
            continue;
        }
        p.MaxSoldiers = coreutils::MaxSoldiers(p.Territory).maxSoldiers;
        if (p.CurrSoldiers < p.MaxSoldiers && p.CityNode >= 0 && Nodes[idx(p.CityNode)].Owner == static_cast<int>(pid)) {
            Nodes[idx(p.CityNode)].MakingSoldiers = p.MaxSoldiers - p.CurrSoldiers;
            // The panel's "+" shows the production of the coming turn.
            p.CreatingSoldier = true;
        }
    }
    for (Player& p : Players) {
        p.Playing = p.CurrSoldiers != 0;
    }
}

}  // namespace zarvok::core2::state
