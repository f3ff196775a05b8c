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

Board::Board(int64_t seed, std::vector<int> players, int mode)
    : seed_(seed), players_(std::move(players)), mode_(mode) {
    auto first = state::NewState(static_cast<int>(players_.size()),
                                 std::make_shared<const graphgen::Data>(graphgen::GenerateGenerate(seed_, mode_)));
    if (!first) {
        throw ProgrammingError("wrong number of players");
    }
    setUp(std::move(*first));
}

Board::Board(state::State first, int64_t seed, std::vector<int> players, int mode)
    : seed_(seed), players_(std::move(players)), mode_(mode) {
    if (first.Players.size() != players_.size()) {
        throw ProgrammingError("wrong number of players");
    }
    setUp(std::move(first));
}

void Board::setUp(state::State first) {
    history_.push_back(std::make_shared<const state::State>(std::move(first)));
    for (const state::Node& node : Current().Nodes) {
        nodes_.push_back(node.Pos);
    }
    ais_ = corecommon::MakeComputerPlayers<ai::AI>(players_, seed_, ai::AIBattery());
    ResetMoveBuffer();
}

Board::~Board() = default;

std::unique_ptr<Board> NewBoard(int64_t seed, std::vector<int> players, int mode) {
    return std::make_unique<Board>(seed, std::move(players), mode);
}

BoardArgs Board::Args() const { return BoardArgs{seed_, players_, mode_}; }

bool Board::InputCheck(int pid, const std::string& buffer) const {
    const state::State& s = Current();
    switch (s.MoveType) {
        case state::MoveType::Negotation: {
            const auto read = coreutils::StrToNids(buffer);
            return read.ok && s.CheckNegotationInput(pid, read.nids);
        }
        case state::MoveType::Moves: {
            const auto entries = coreutils::StrToMoveTriplets(static_cast<int>(s.Nodes.size()), buffer);
            return entries && coreutils::ValidMoveTriplets(s, pid, *entries);
        }
        case state::MoveType::End:
            break;
    }
    throw ProgrammingError("no such option");
}

std::vector<int> Board::Move(const std::map<int, std::string>& input) {
    const state::State& s = Current();
    Transition record;
    std::optional<state::State> next;
    switch (s.MoveType) {
        case state::MoveType::Negotation: {
            const auto nids = coreutils::StringToNidsBatch(input);
            next = s.Negotation(nids);
            std::map<int, std::vector<int>> proposed;
            for (const auto& [pid, list] : nids) {
                for (int nid : list) {
                    proposed[nid].push_back(pid);
                }
            }
            record.negotation = std::move(proposed);
            break;
        }
        case state::MoveType::Moves: {
            auto joint = corecommon::JointOrder(static_cast<int>(s.Nodes.size()), input);
            auto [after, reseted] = s.Move2List(joint);
            next = std::move(after);
            record.reseted = reseted;
            record.moves = std::move(joint);
            break;
        }
        case state::MoveType::End:
            throw ProgrammingError("End of game");
    }
    history_.push_back(std::make_shared<const state::State>(std::move(*next)));
    transitions_.push_back(std::move(record));
    return Current().Playing();
}

std::vector<int> Board::KillPlayers(const std::vector<int>& ids, const std::string& deathText) {
    const state::State& before = Current();
    auto next = std::make_shared<const state::State>(before.Kill(ids, deathText));
    Transition record;
    record.reseted = corecommon::OwnerChanges(before, *next);
    history_.push_back(std::move(next));
    transitions_.push_back(std::move(record));
    return Current().Playing();
}

std::map<int, coreutils::DeathInfo> Board::Result() const { return corecommon::DeadPlayers(Current()); }

std::shared_ptr<coreutils::AIQueue> Board::StartAI() {
    const auto s = history_.back();
    if (s->MoveType == state::MoveType::End) {
        return nullptr;
    }
    const std::vector<ai::AI*> playing = corecommon::PlayingComputers(ais_, *s);
    if (playing.empty()) {
        return nullptr;
    }
    return aiRunner_.Start(ais_.size(), [s, playing](coreutils::AIQueue& queue, std::stop_token stop) {
        for (ai::AI* player : playing) {
            if (stop.stop_requested()) {
                return;
            }
            std::string text;
            switch (s->MoveType) {
                case state::MoveType::Negotation:
                    text = coreutils::NidsToStr(player->Negotation(*s));
                    break;
                case state::MoveType::Moves:
                    // The move search never leaves a soldier behind; should a
                    // consistency check fire, every soldier stays in place.
                    text = coreutils::MovesToStr(player->Moves(*s));
                    break;
                default:
                    throw ProgrammingError("no such state");
            }
            queue.Send(coreutils::AIOrder{player->Pid, std::move(text)});
        }
    });
}

int Board::HistoryBoardStates() const { return static_cast<int>(history_.size()); }

std::pair<std::string, bool> Board::StateStr() const {
    const state::MoveType t = Current().MoveType;
    return {state::String(t), t != state::MoveType::Moves};
}

const std::vector<utils::VecF>& Board::GetNodesAsVecF() const { return nodes_; }

// --- The order being composed ---------------------------------------------------

void Board::ResetMoveBuffer() {
    negotationNodes_ = datstruct::NewSet();
    bannedNodes_ = datstruct::NewSet();
    const std::size_t n = history_.front()->Nodes.size();
    moves_.assign(n, std::vector<int>(n, 0));
}

void Board::Tap(int /*pid*/, int nid) {
    const state::State& s = Current();
    if (s.MoveType != state::MoveType::Negotation || nid < 0 || nid >= static_cast<int>(s.Nodes.size())) {
        return;
    }
    coreutils::TapNegotiation(negotationNodes_, bannedNodes_, nid, static_cast<int>(s.AlivePlayers().size()),
                              static_cast<int>(s.Nodes.size()), [&s](int a, int b) { return s.NodesTooClose(a, b); });
}

bool Board::Holdable(int /*pid*/, int nid) const {
    return nid >= 0 && nid < static_cast<int>(moves_.size()) && coreutils::RowPlanned(moves_, nid);
}

void Board::Holded(int pid, int nid) {
    if (Holdable(pid, nid)) {
        std::fill(moves_[idx(nid)].begin(), moves_[idx(nid)].end(), 0);
    }
}

bool Board::Draggable(int pid, int nid) const {
    const state::State& s = Current();
    return s.MoveType == state::MoveType::Moves && nid >= 0 && nid < static_cast<int>(s.Nodes.size()) &&
           s.Nodes[idx(nid)].Owner == pid && coreutils::Unplanned(moves_, nid, s.Nodes[idx(nid)].Soldiers) != 0;
}

void Board::Draged(int pid, int n1, int n2) {
    const state::State& s = Current();
    if (n2 < 0 || n2 >= static_cast<int>(s.Nodes.size()) || !Draggable(pid, n1) || !s.Matrix()[idx(n1)][idx(n2)]) {
        return;
    }
    moves_[idx(n1)][idx(n2)] += 1;
}

std::pair<std::string, bool> Board::GetMoveBuffer(int pid) const {
    const state::State& s = Current();
    std::string text;
    switch (s.MoveType) {
        case state::MoveType::Negotation:
            text = coreutils::NidsToStr(negotationNodes_.ToSlice());
            break;
        case state::MoveType::Moves:
            text = coreutils::MovesToStr(moves_);
            break;
        case state::MoveType::End:
            return {"", false};
    }
    if (!InputCheck(pid, text)) {
        return {"", false};
    }
    return {text, true};
}

std::pair<std::vector<std::string>, std::vector<std::string>> Board::PlayerText(int pid) const {
    const state::State& s = Current();
    if (pid < 0 || pid >= static_cast<int>(s.Players.size())) {
        throw ProgrammingError("no such player");
    }
    const state::Player& p = s.Players[idx(pid)];
    return {{"Territory", "Soldiers"},
            {std::to_string(p.Territory), coreutils::SoldiersText(p.CurrSoldiers, p.CreatingSoldier, p.MaxSoldiers)}};
}

std::vector<std::string> Board::TutorialText() const {
    const state::State& s = Current();
    switch (s.MoveType) {
        case state::MoveType::Negotation: {
            const int k = static_cast<int>(s.AlivePlayers().size());
            return coreutils::NegotiationHint(k, s.MinimalDistanceBetweenNodes()[idx(k)]);
        }
        case state::MoveType::Moves:
            return coreutils::MovesHint();
        case state::MoveType::End:
            return {};
    }
    throw ProgrammingError("dont happend");
}

}  // namespace zarvok::core2::board
