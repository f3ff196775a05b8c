#pragma once

// What the boards of both rule sets keep and do alike: the history of states
// with a record per step, the computer players on a background task, and the
// parts of the order being composed that both phases of movement share
// (negotiation taps, movement drags and holds). A board derives from
// BoardCore and adds its phases. The computer player type may be incomplete
// where the board is declared; the members that use it are instantiated in
// the board's implementation.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "corecommon/board_helpers.h"
#include "corecommon/rule_state.h"
#include "coreutils/ai_runner.h"
#include "coreutils/composing.h"
#include "coreutils/orders.h"
#include "datstruct/set.h"
#include "graphgen/graphgen.h"
#include "utils/errors.h"
#include "utils/vecf.h"

namespace zarvok::corecommon {

struct BoardArgs {
    int64_t seed = 0;
    std::vector<int> players;  // kind per seat: 0 human, k >= 1 computer type k
    int mode = 0;
};

template <class StateT, class TransitionT, class AIT>
class BoardCore {
public:
    using Phase = decltype(std::declval<StateT&>().MoveType);
    using NewStateFn = std::optional<StateT> (*)(int, std::shared_ptr<const graphgen::Data>);

    BoardCore(const BoardCore&) = delete;
    BoardCore& operator=(const BoardCore&) = delete;

    BoardArgs Args() const { return BoardArgs{seed_, players_, mode_}; }
    int HistoryBoardStates() const { return static_cast<int>(history_.size()); }
    const std::vector<utils::VecF>& GetNodesAsVecF() const { return nodes_; }

    const std::vector<std::shared_ptr<const StateT>>& History() const { return history_; }
    const std::vector<TransitionT>& Transitions() const { return transitions_; }
    const StateT& Current() const { return *history_.back(); }
    const std::vector<std::vector<bool>>& Matrix() const { return Current().Matrix(); }

    // The order being composed by the local player: negotiation nodes and the
    // nodes they ban, and the movement order as a matrix.
    const datstruct::Set& NegotationNodes() const { return negotationNodes_; }
    const datstruct::Set& BannedNodes() const { return bannedNodes_; }
    const coreutils::Moves& PlannedMoves() const { return moves_; }

    // A drag may start on an own node with soldiers not yet planned, in the
    // movement phase; it sends one more soldier to a neighbour.
    bool Draggable(int pid, int nid) const {
        const StateT& s = Current();
        return s.MoveType == Phase::Moves && nid >= 0 && nid < static_cast<int>(s.Nodes.size()) &&
               s.Nodes[at(nid)].Owner == pid && coreutils::Unplanned(moves_, nid, s.Nodes[at(nid)].Soldiers) != 0;
    }
    void Draged(int pid, int n1, int n2) {
        const StateT& s = Current();
        if (n2 < 0 || n2 >= static_cast<int>(s.Nodes.size()) || !Draggable(pid, n1) || !s.Matrix()[at(n1)][at(n2)]) {
            return;
        }
        moves_[at(n1)][at(n2)] += 1;
    }

protected:
    // A board on a new map of the game's seed and mode ("wrong number of
    // players" when the rules refuse the count).
    BoardCore(int64_t seed, std::vector<int> players, int mode, NewStateFn newState)
        : seed_(seed), players_(std::move(players)), mode_(mode) {
        auto first = newState(static_cast<int>(players_.size()),
                              std::make_shared<const graphgen::Data>(graphgen::GenerateGenerate(seed_, mode_)));
        if (!first) {
            throw ProgrammingError("wrong number of players");
        }
        start(std::move(*first));
    }
    // A board whose history starts at the given state (its map is the state's).
    BoardCore(StateT first, int64_t seed, std::vector<int> players, int mode)
        : seed_(seed), players_(std::move(players)), mode_(mode) {
        if (first.Players.size() != players_.size()) {
            throw ProgrammingError("wrong number of players");
        }
        start(std::move(first));
    }
    ~BoardCore() = default;

    // One computer player per seat of kind k >= 1, made by the battery.
    template <class Battery>
    void seatComputers(const Battery& battery) {
        ais_ = MakeComputerPlayers<AIT>(players_, seed_, battery);
    }

    // Appends a step; the seats that must submit next.
    std::vector<int> record(StateT next, TransitionT transition) {
        history_.push_back(std::make_shared<const StateT>(std::move(next)));
        transitions_.push_back(std::move(transition));
        return Current().Playing();
    }

    // Removes players; changed(transition) receives the nodes whose owner changed.
    template <class Field>
    std::vector<int> killStep(const std::vector<int>& ids, const std::string& deathText, Field changed) {
        const StateT& before = Current();
        StateT next = before.Kill(ids, deathText);
        TransitionT transition;
        changed(transition) = OwnerChanges(before, next);
        return record(std::move(next), std::move(transition));
    }

    // Node -> the seats that proposed it, for the negotiation step's record.
    static std::map<int, std::vector<int>> proposals(const std::map<int, std::vector<int>>& nids) {
        std::map<int, std::vector<int>> proposed;
        for (const auto& [pid, list] : nids) {
            for (int nid : list) {
                proposed[nid].push_back(pid);
            }
        }
        return proposed;
    }

    // Runs answer(player, state) for every computer player who plays the
    // current phase, on the background task; null when none plays or the
    // game has ended.
    std::shared_ptr<coreutils::AIQueue> startComputers(std::function<std::string(AIT&, const StateT&)> answer) {
        const auto s = history_.back();
        if (s->MoveType == Phase::End) {
            return nullptr;
        }
        const std::vector<AIT*> playing = PlayingComputers(ais_, *s);
        if (playing.empty()) {
            return nullptr;
        }
        return aiRunner_.Start(ais_.size(), [s, playing, answer = std::move(answer)](coreutils::AIQueue& queue,
                                                                                      std::stop_token stop) {
            for (AIT* player : playing) {
                if (stop.stop_requested()) {
                    return;
                }
                queue.Send(coreutils::AIOrder{player->Pid, answer(*player, *s)});
            }
        });
    }

    // The check of a negotiation or movement order text; absent in the
    // phases of one rule set only.
    std::optional<bool> sharedInputCheck(int pid, const std::string& buffer) const {
        const StateT& s = Current();
        switch (s.MoveType) {
            case Phase::Negotation: {
                const auto read = coreutils::StrToNids(buffer);
                return read.ok && s.CheckNegotationInput(pid, read.nids);
            }
            case Phase::Moves: {
                const auto entries = coreutils::StrToMoveTriplets(static_cast<int>(s.Nodes.size()), buffer);
                return entries && coreutils::ValidMoveTriplets(s, pid, *entries);
            }
            default:
                return std::nullopt;
        }
    }

    // A computer player's negotiation or movement answer as text; absent in
    // the phases of one rule set only.
    static std::optional<std::string> sharedAnswer(AIT& player, const StateT& s) {
        switch (s.MoveType) {
            case Phase::Negotation:
                return coreutils::NidsToStr(player.Negotation(s));
            case Phase::Moves:
                return coreutils::MovesToStr(player.Moves(s));
            default:
                return std::nullopt;
        }
    }

    // The seat's player in the current state ("no such player" otherwise).
    const auto& playerOf(int pid) const {
        const StateT& s = Current();
        if (pid < 0 || pid >= static_cast<int>(s.Players.size())) {
            throw ProgrammingError("no such player");
        }
        return s.Players[at(pid)];
    }

    // Clears the negotiation nodes and the planned movement.
    void resetSharedComposing() {
        negotationNodes_ = datstruct::NewSet();
        bannedNodes_ = datstruct::NewSet();
        moves_.assign(nodes_.size(), std::vector<int>(nodes_.size(), 0));
    }
    void tapNegotiation(int nid) {
        const StateT& s = Current();
        coreutils::TapNegotiation(negotationNodes_, bannedNodes_, nid, static_cast<int>(s.AlivePlayers().size()),
                                  static_cast<int>(s.Nodes.size()), [&s](int a, int b) { return s.NodesTooClose(a, b); });
    }
    // The composed order as text, and whether it is a valid order now (an
    // invalid one comes back empty); text is the phase's composed text.
    template <class Check>
    static std::pair<std::string, bool> checkedBuffer(std::optional<std::string> text, Check valid) {
        if (!text || !valid(*text)) {
            return {"", false};
        }
        return {*text, true};
    }

    // The negotiation or movement order as text; absent in other phases.
    std::optional<std::string> sharedBufferText() const {
        switch (Current().MoveType) {
            case Phase::Negotation:
                return coreutils::NidsToStr(negotationNodes_.ToSlice());
            case Phase::Moves:
                return coreutils::MovesToStr(moves_);
            default:
                return std::nullopt;
        }
    }
    // The hints of the negotiation and movement phases; absent in others.
    std::optional<std::vector<std::string>> sharedHint() const {
        const StateT& s = Current();
        switch (s.MoveType) {
            case Phase::Negotation: {
                const int k = static_cast<int>(s.AlivePlayers().size());
                return coreutils::NegotiationHint(k, s.MinimalDistanceBetweenNodes()[at(k)]);
            }
            case Phase::Moves:
                return coreutils::MovesHint();
            case Phase::End:
                return std::vector<std::string>{};
            default:
                return std::nullopt;
        }
    }

    static std::size_t at(int i) { return static_cast<std::size_t>(i); }

    int64_t seed_;
    std::vector<int> players_;
    int mode_;
    std::vector<utils::VecF> nodes_;
    std::vector<std::shared_ptr<const StateT>> history_;
    std::vector<TransitionT> transitions_;
    datstruct::Set negotationNodes_;
    coreutils::Moves moves_;
    datstruct::Set bannedNodes_;
    std::vector<AIT> ais_;
    // Last member: its task is stopped and joined before anything it reads.
    coreutils::AIRunner aiRunner_;

private:
    void start(StateT first) {
        history_.push_back(std::make_shared<const StateT>(std::move(first)));
        for (const auto& node : Current().Nodes) {
            nodes_.push_back(node.Pos);
        }
    }
};

}  // namespace zarvok::corecommon
