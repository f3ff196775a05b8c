/*
 * A One City board, on top of the shared BoardCore that keeps the history of states and
 * transitions. Move turns each seat's order text into the next state, and records the negotiation
 * proposals or the joint order and the nodes made neutral. KillPlayers records changed owners in
 * the same reseted field. The computer players are seated from the AI battery at construction and
 * answer through startComputers. The rest composes the local player's order in moves_: taps during
 * negotiation, holds that clear a node's planned row, and the buffer text, validated by
 * InputCheck.
 */
#include "core2/board/board.h"

#include <algorithm>

#include "core2/ai/ai.h"
#include "corecommon/board_helpers.h"
#include "coreutils/composing.h"
#include "coreutils/rules.h"
#include "graphgen/graphgen.h"
#include "utils/errors.h"

namespace zarvok::core2::board {

namespace {
std::size_t idx(int i) { return static_cast<std::size_t>(i); }
}  // namespace

// The board creates its first state with state::NewState, then seats the computers; only then can
// the move buffer be reset.
Board::Board(int64_t seed, std::vector<int> players, int mode)
    : BoardCore(seed, std::move(players), mode, &state::NewState) {
    seatComputers(ai::AIBattery());
    ResetMoveBuffer();
}

Board::Board(state::State first, int64_t seed, std::vector<int> players, int mode)
    : BoardCore(std::move(first), seed, std::move(players), mode) {
    seatComputers(ai::AIBattery());
    ResetMoveBuffer();
}

Board::~Board() = default;

std::unique_ptr<Board> NewBoard(int64_t seed, std::vector<int> players, int mode) {
    return std::make_unique<Board>(seed, std::move(players), mode);
}

bool Board::InputCheck(int pid, const std::string& buffer) const {
    // An absent result means no shared check applies to the current phase.
    if (const auto shared = sharedInputCheck(pid, buffer)) {
        return *shared;
    }
    throw ProgrammingError("no such option");
}

std::vector<int> Board::Move(const std::map<int, std::string>& input) {
    const state::State& s = Current();
    Transition step;
    std::optional<state::State> next;
    switch (s.MoveType) {
        case state::MoveType::Negotation: {
            // Each seat's text becomes its list of node ids; the proposals map records, per node,
            // the seats that named it.
            const auto nids = coreutils::StringToNidsBatch(input);
            next = s.Negotation(nids);
            step.negotation = proposals(nids);
            break;
        }
        case state::MoveType::Moves: {
            // Every seat's order is merged into one matrix sized by the node count; Move2List
            // returns the next state and the nodes the turn made neutral.
            auto joint = corecommon::JointOrder(static_cast<int>(s.Nodes.size()), input);
            auto [after, reseted] = s.Move2List(joint);
            next = std::move(after);
            step.reseted = reseted;
            step.moves = std::move(joint);
            break;
        }
        case state::MoveType::End:
            throw ProgrammingError("End of game");
    }
    // next is always set here, because End throws before reaching this point.
    return record(std::move(*next), std::move(step));
}

std::vector<int> Board::KillPlayers(const std::vector<int>& ids, const std::string& deathText) {
    // The selector tells killStep to store the nodes whose owner changed in the transition's
    // reseted field.
    return killStep(ids, deathText, [](Transition& t) -> auto& { return t.reseted; });
}

std::map<int, coreutils::DeathInfo> Board::Result() const { return corecommon::DeadPlayers(Current()); }

std::shared_ptr<coreutils::AIQueue> Board::StartAI() {
    // The move search never leaves a soldier behind; should a consistency
    // check fire, every soldier stays in place.
    return startComputers([](ai::AI& player, const state::State& s) {
        // Only a phase the shared answer does not cover ends in the error below.
        if (auto text = sharedAnswer(player, s)) {
            return std::move(*text);
        }
        throw ProgrammingError("no such state");
    });
}

std::pair<std::string, bool> Board::StateStr() const {
    const state::MoveType t = Current().MoveType;
    // The second value is true for Negotation and End and false for Moves.
    return {state::String(t), t != state::MoveType::Moves};
}

// --- The order being composed ---------------------------------------------------

void Board::ResetMoveBuffer() { resetSharedComposing(); }

void Board::Tap(int /*pid*/, int nid) {
    const state::State& s = Current();
    // Taps outside the negotiation, or on an id that is not a node, are ignored.
    if (s.MoveType == state::MoveType::Negotation && nid >= 0 && nid < static_cast<int>(s.Nodes.size())) {
        tapNegotiation(nid);
    }
}

bool Board::Holdable(int /*pid*/, int nid) const {
    // A node is holdable only while it lies inside the composed matrix and its row has a planned
    // order.
    return nid >= 0 && nid < static_cast<int>(moves_.size()) && coreutils::RowPlanned(moves_, nid);
}

void Board::Holded(int pid, int nid) {
    if (Holdable(pid, nid)) {
        // Zeroes the whole row, cancelling every order from that node, staying soldiers included.
        std::fill(moves_[idx(nid)].begin(), moves_[idx(nid)].end(), 0);
    }
}

std::pair<std::string, bool> Board::GetMoveBuffer(int pid) const {
    return checkedBuffer(sharedBufferText(), [&](const std::string& t) { return InputCheck(pid, t); });
}

std::pair<std::vector<std::string>, std::vector<std::string>> Board::PlayerText(int pid) const {
    const state::Player& p = playerOf(pid);
    // Labels and values pair by index: territory size, then the soldier summary.
    return {{"Territory", "Soldiers"},
            {std::to_string(p.Territory), coreutils::SoldiersText(p.CurrSoldiers, p.CreatingSoldier, p.MaxSoldiers)}};
}

std::vector<std::string> Board::TutorialText() const {
    if (auto hint = sharedHint()) {
        return *hint;
    }
    throw ProgrammingError("dont happend");
}

}  // namespace zarvok::core2::board
