#include "core1/board/board.h"

#include <algorithm>

#include "core1/ai/ai.h"
#include "corecommon/board_helpers.h"
#include "coreutils/composing.h"
#include "coreutils/orders.h"
#include "coreutils/rules.h"
#include "graphgen/graphgen.h"
#include "utils/errors.h"
#include "utils/numeric.h"

namespace zarvok::core1::board {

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
    const state::State& s = Current();
    for (const state::Node& node : s.Nodes) {
        nodes_.push_back(node.Pos);
    }
    ais_ = corecommon::MakeComputerPlayers<ai::AI>(players_, seed_, ai::AIBattery());
    for (std::size_t i = 0; i < s.Nodes.size(); i++) {
        std::vector<double> angles;
        for (int j : s.Nodes[i].Neighbours) {
            angles.push_back(utils::GetAngle(nodes_[i], nodes_[idx(j)]));
        }
        // Every map node has an edge; a lone node points its arrow up.
        helperArrowsPositions_.push_back(angles.empty() ? 0 : utils::MaxEmptyAngleInCircle(angles));
    }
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
        case state::MoveType::Territory: {
            const auto nid = coreutils::StrToNid(buffer);
            return nid && s.CheckTerritoryInput(pid, *nid);
        }
        case state::MoveType::Soldiers: {
            const auto read = coreutils::StrToNids(buffer);
            return read.ok && s.CheckSoldiersInput(pid, read.nids);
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
            next = s.MoveList(joint);
            record.moves = std::move(joint);
            break;
        }
        case state::MoveType::Territory: {
            const auto nids = coreutils::StringToNidBatch(input);
            next = s.Territory(nids);
            datstruct::Set named = datstruct::NewSet();
            for (const auto& [pid, nid] : nids) {
                named.Add(nid);
            }
            record.territory = named;
            break;
        }
        case state::MoveType::Soldiers: {
            const auto nids = coreutils::StringToNidsBatch(input);
            next = s.Soldiers(nids);
            std::vector<int> all;
            for (const auto& [pid, list] : nids) {
                all.insert(all.end(), list.begin(), list.end());
            }
            record.soldiers = std::move(all);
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
    record.killed = corecommon::OwnerChanges(before, *next);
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
                    text = coreutils::MovesToStr(player->Moves(*s));
                    break;
                case state::MoveType::Territory:
                    text = coreutils::NidToStr(player->Territory(*s));
                    break;
                case state::MoveType::Soldiers:
                    text = coreutils::NidsToStr(player->Soldiers(*s));
                    break;
                case state::MoveType::End:
                    throw ProgrammingError("no such state");
            }
            queue.Send(coreutils::AIOrder{player->Pid, std::move(text)});
        }
    });
}

int Board::HistoryBoardStates() const { return static_cast<int>(history_.size()); }

std::pair<std::string, bool> Board::StateStr() const { return {state::String(Current().MoveType), true}; }

const std::vector<utils::VecF>& Board::GetNodesAsVecF() const { return nodes_; }

}  // namespace zarvok::core1::board
