#pragma once

// The parts of a computer player that do not depend on the rule set: the
// random negotiation, the safe fallback, the search's view of a state, the
// movement strategies over the shared move search, and the seat record with
// its own generator.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "corecommon/move_search.h"
#include "corecommon/normalization.h"
#include "corecommon/rule_state.h"
#include "coreutils/orders.h"
#include "coreutils/rules.h"
#include "utils/numeric.h"
#include "utils/rand.h"

namespace zarvok::corecommon {

// Values of a state, one per seat (index = player id), larger is better.
template <class StateT>
using EvalFuncOf = std::function<std::vector<double>(const StateT&)>;
// A movement strategy: the state, the player's own generator and the seat to
// answer for; it keeps no memory.
template <class StateT>
using MovStrategyOf = std::function<coreutils::Moves(const StateT&, utils::Rand&, int)>;

// Negotiation: for every playing seat in order, random tuples of k nodes
// (k = seats still alive) until the state accepts one.
template <RuleState StateT>
std::map<int, std::vector<int>> RandomNegotationForAllOf(const StateT& s, utils::Rand& rnd) {
    const int k = static_cast<int>(s.AlivePlayers().size());
    const int nodes = static_cast<int>(s.Nodes.size());
    std::map<int, std::vector<int>> out;
    for (int pid : s.Playing()) {
        std::vector<int> tuple;
        do {
            tuple = coreutils::RandomTuple(rnd, k, nodes);
        } while (!s.CheckNegotationInput(pid, tuple));
        out[pid] = std::move(tuple);
    }
    return out;
}

// The tuple of seat pid in RandomNegotationForAllOf (empty when it does not play).
template <RuleState StateT>
std::vector<int> RandomNegotationOf(const StateT& s, utils::Rand& rnd, int pid) {
    auto all = RandomNegotationForAllOf(s, rnd);
    auto it = all.find(pid);
    return it == all.end() ? std::vector<int>{} : it->second;
}

// Every soldier of the seat stays where it is: the safe answer when a
// consistency check of the search fires.
template <NodesAndPlayers StateT>
coreutils::Moves StayInPlace(const StateT& s, int pid) {
    const std::size_t n = s.Nodes.size();
    coreutils::Moves m(n, std::vector<int>(n, 0));
    for (std::size_t v = 0; v < n; v++) {
        if (s.Nodes[v].Owner == pid) {
            m[v][v] = s.Nodes[v].Soldiers;
        }
    }
    return m;
}

// A rule set's state as the move search sees it: the value of a seat is its
// normalised evaluation in the state the joint order leads to. A state that
// can resolve into a reused state (MoveListInto) does so for every value.
template <RuleState StateT>
class StateWorld : public MoveWorld {
    static constexpr bool reuses = requires(const StateT& s, const SoldierMoves& m, StateT& next) {
        s.MoveListInto(m, next);
    };
    using Next = std::conditional_t<reuses, StateT, std::monostate>;

public:
    StateWorld(const StateT& s, EvalFuncOf<StateT> evaluate, NormFunc normalize)
        : s_(s), evaluate_(std::move(evaluate)), normalize_(std::move(normalize)), next_(firstNext(s)) {}

    int NodeCount() const override { return static_cast<int>(s_.Nodes.size()); }
    int Soldiers(int nid) const override { return s_.Nodes[at(nid)].Soldiers; }
    int Owner(int nid) const override { return s_.Nodes[at(nid)].Owner; }
    std::span<const int> Neighbourhood(int nid) const override { return s_.Nodes[at(nid)].Neighbourhood; }
    std::vector<int> Playing() const override { return s_.Playing(); }
    double Value(int pid, const SoldierMoves& joint) const override {
        if constexpr (reuses) {
            s_.MoveListInto(joint, next_);
            return normalize_(evaluate_(next_))[at(pid)];
        } else {
            return normalize_(evaluate_(s_.MoveList(joint)))[at(pid)];
        }
    }

private:
    static std::size_t at(int i) { return static_cast<std::size_t>(i); }
    static Next firstNext(const StateT& s) {
        if constexpr (reuses) {
            return s;
        } else {
            return {};
        }
    }

    const StateT& s_;
    EvalFuncOf<StateT> evaluate_;
    NormFunc normalize_;
    mutable Next next_;
};

// A full move matrix of a seat from its sparse move (the state gives the size).
template <NodesAndPlayers StateT>
coreutils::Moves ToMatrix(const StateT& s, const SeatMove& move) {
    return ToMatrix(static_cast<int>(s.Nodes.size()), move);
}

// Iterated best response of every seat (beanMoves1ForAll); the seat's move.
template <RuleState StateT>
MovStrategyOf<StateT> BeanMoves1(int passes, Search search, EvalFuncOf<StateT> evaluate, NormFunc normalize) {
    return [=](const StateT& s, utils::Rand& rnd, int pid) {
        const StateWorld<StateT> world(s, evaluate, normalize);
        const Assumption a = beanMoves1ForAll(world, rnd, passes, search);
        auto it = a.find(pid);
        return ToMatrix(s, it == a.end() ? SeatMove{} : it->second);
    };
}

// Best response against every earlier assumption (beanMoves3); the seat's move.
template <RuleState StateT>
MovStrategyOf<StateT> BeanMoves3(int passes, Search search, EvalFuncOf<StateT> evaluate, NormFunc normalize) {
    return [=](const StateT& s, utils::Rand& rnd, int pid) {
        const StateWorld<StateT> world(s, evaluate, normalize);
        return ToMatrix(s, beanMoves3(world, rnd, pid, passes, search));
    };
}

// A computer player's seat, its own generator (none until Init) and the text
// of the last consistency check that made an answer fall back to its safe
// form (empty when none ever fired). The rule sets add their strategy slots.
struct Seat {
    int Pid = -1;
    std::optional<utils::Rand> Rnd;
    std::string LastFailure;

    void Init(int pid, int64_t seed);

protected:
    // "AI used before Init" before Init.
    utils::Rand& rnd();
};

// One computer player per seat, made by entry types[seat] - 1 of the battery
// and seeded with the game seed plus the seat, as the boards seed them.
template <class AIT, class Battery>
std::vector<AIT> MakePlayersOf(const std::vector<int>& types, int64_t gameSeed, const Battery& battery) {
    std::vector<AIT> players;
    for (std::size_t seat = 0; seat < types.size(); seat++) {
        if (types[seat] < 1 || types[seat] > static_cast<int>(battery.size())) {
            throw ProgrammingError("no such option");
        }
        AIT ai = battery[static_cast<std::size_t>(types[seat] - 1)]();
        ai.Init(static_cast<int>(seat), utils::WrappingAdd(gameSeed, static_cast<int64_t>(seat)));
        players.push_back(std::move(ai));
    }
    return players;
}

// One step of a game played by computer players alone, for the phases both
// rule sets share: every playing seat's answer, checked by the state, then the
// transition. An answer the state refuses is a programming error ("refused
// answer").
template <RuleState StateT, class AIT>
StateT PlayNegotiationStep(const StateT& s, std::vector<AIT>& players) {
    std::map<int, std::vector<int>> orders;
    for (int pid : s.Playing()) {
        orders[pid] = players[static_cast<std::size_t>(pid)].Negotation(s);
        if (!s.CheckNegotationInput(pid, orders[pid])) {
            throw ProgrammingError("refused answer");
        }
    }
    return s.Negotation(orders);
}

template <RuleState StateT, class AIT>
StateT PlayMovesStep(const StateT& s, std::vector<AIT>& players) {
    std::map<int, coreutils::Moves> orders;
    for (int pid : s.Playing()) {
        orders[pid] = players[static_cast<std::size_t>(pid)].Moves(s);
        if (!s.CheckMoveInput(pid, orders[pid])) {
            throw ProgrammingError("refused answer");
        }
    }
    return s.Move(orders);
}

}  // namespace zarvok::corecommon
