/*
 * Tests ClassicView and OneCityView, which turn a board's history into per-node looks and
 * drawings. where lists the node ids whose look has a property, and at gives the position the map
 * fixtures place a node at. computersOrders gathers each computer player's order text from the
 * board's AI queue. Typed tests run shared checks for both modes through ClassicMode and
 * OneCityMode, each of which supplies a generated board and a small board in the movement phase.
 * Two scenario tests then play games through order texts and check what each history state, and
 * the step out of it, shows.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core1/board/board.h"
#include "core2/board/board.h"
#include "corewrapper/wrapper.h"
#include "coreutils/orders.h"
#include "fixtures.h"
#include "game/board_view.h"
#include "one_city_fixtures.h"
#include "test_display.h"
#include "utils/errors.h"

namespace zarvok::game {
namespace {

using boarddraw::NodeLook;
using coreutils::Outgoing;
using utils::VecF;

// The nodes whose look has the property, ascending.
std::vector<int> where(const std::vector<NodeLook>& looks, const std::function<bool(const NodeLook&)>& property) {
    // The index into looks is the node id, so the result comes out in ascending order.
    std::vector<int> out;
    for (int nid = 0; nid < static_cast<int>(looks.size()); nid++) {
        if (property(looks[static_cast<std::size_t>(nid)])) out.push_back(nid);
    }
    return out;
}
bool banned(const NodeLook& l) { return l.banned; }
bool selected(const NodeLook& l) { return l.selected; }
// A node counts as repeated once it is selected more than once.
bool repeated(const NodeLook& l) { return l.selectedMoreTimes != 0; }
bool leaving(const NodeLook& l) { return !l.outgoing.empty(); }
bool pointedAt(const NodeLook& l) { return l.pointingArrowAngle.has_value(); }
bool chosen(const NodeLook& l) { return l.whoChosePlayers.has_value(); }
bool city(const NodeLook& l) { return l.city; }

// The map fixtures put node i at (i, 0).
VecF at(int nid) { return VecF{static_cast<double>(nid), 0}; }

// The queue is read until its status is no longer Value. A later text for the same pid overwrites
// an earlier one.
std::map<int, std::string> computersOrders(coreutils::CoreInterface& board) {
    std::map<int, std::string> input;
    const auto queue = board.StartAI();
    for (auto r = queue->Receive(); r.status == coreutils::AIQueue::Status::Value; r = queue->Receive()) {
        input[r.value->pid] = r.value->text;
    }
    return input;
}

// --- Both modes ------------------------------------------------------------------

struct ClassicMode {
    using Board = core1::board::Board;
    using View = ClassicView;
    static std::unique_ptr<Board> Generated(int64_t seed, std::vector<int> players, int mode) {
        return core1::board::NewBoard(seed, std::move(players), mode);
    }
    // 0 - 1 - 2 in the movement phase: seat 0 on 1 with 2 soldiers, seat 1 on
    // 2 with 1.
    static std::unique_ptr<Board> SmallMoves() {
        using namespace core1::state::testing;
        return std::make_unique<Board>(MakeState(MakeMap(3, {{0, 1}, {1, 2}}), 2, core1::state::MoveType::Moves,
                                                 {{-1, 0, 0}, {0, 2, 0}, {1, 1, 0}}),
                                       1, std::vector<int>{0, 0}, 0);
    }
};

struct OneCityMode {
    using Board = core2::board::Board;
    using View = OneCityView;
    static std::unique_ptr<Board> Generated(int64_t seed, std::vector<int> players, int mode) {
        return core2::board::NewBoard(seed, std::move(players), mode);
    }
    // The same as cities.
    static std::unique_ptr<Board> SmallMoves() {
        using namespace core2::state::testing;
        // Node 0 is neutral, and nodes 1 and 2 are the cities of seats 0 and 1.
        return std::make_unique<Board>(
            MakeState(MakeMap(3, {{0, 1}, {1, 2}}), 2, {Neutral, City(0, 2), City(1, 1)}), 1, std::vector<int>{0, 0},
            0);
    }
};

// The fixture is empty; TYPED_TEST_SUITE runs each typed test once per mode.
template <class Mode>
struct BothViews : ::testing::Test {};
using Modes = ::testing::Types<ClassicMode, OneCityMode>;
TYPED_TEST_SUITE(BothViews, Modes);

// The view forwards queries to the board; the node positions are even the same object.
TYPED_TEST(BothViews, GesturesAndComposingReachTheBoard) {
    auto board = TypeParam::SmallMoves();
    typename TypeParam::View view(*board);
    EXPECT_EQ(&view.GetNodesAsVecF(), &board->GetNodesAsVecF());
    EXPECT_EQ(view.HistoryBoardStates(), 1);
    EXPECT_EQ(view.StateStr(), board->StateStr());
    EXPECT_EQ(view.TutorialText(), board->TutorialText());
    EXPECT_EQ(view.PlayerText(0), board->PlayerText(0));
    EXPECT_TRUE(view.Draggable(0, 1));
    // Both of seat 0's soldiers on node 1 are dragged, one to 0 and one to 2, so the row for node
    // 1 becomes {1, 0, 1} and nothing is left to drag.
    view.Draged(0, 1, 0);
    view.Draged(0, 1, 2);
    EXPECT_EQ(board->PlannedMoves()[1], (std::vector<int>{1, 0, 1}));
    EXPECT_FALSE(view.Draggable(0, 1));
    EXPECT_EQ(view.GetMoveBuffer(0), (std::pair<std::string, bool>{"1,0,1;1,2,1;", true}));
    EXPECT_TRUE(view.Holdable(0, 1));
    view.Holded(0, 1);
    EXPECT_FALSE(board->Holdable(0, 1));
    view.Draged(0, 1, 0);
    // The reset also clears the drag made after the hold, bringing the row back to zeros.
    view.ResetMoveBuffer();
    EXPECT_EQ(board->PlannedMoves()[1], (std::vector<int>{0, 0, 0}));
}

TYPED_TEST(BothViews, NegotiationShowsTheSelectionThenWhoProposedWhat) {
    // Seed 12 with three players starts in negotiation, where Tap picks a node.
    auto board = TypeParam::Generated(12, {1, 1, 1}, 1);
    typename TypeParam::View view(*board);
    // Composing: the tapped node is selected and its neighbourhood crossed out.
    view.Tap(0, 0);
    ASSERT_TRUE(board->NegotationNodes().Has(0));
    for (bool drawTrans : {false, true}) {
        const auto looks = view.Looks(0, drawTrans);
        EXPECT_EQ(where(looks, selected), std::vector<int>{0});
        EXPECT_FALSE(where(looks, banned).empty());
        // The crossed-out nodes are exactly the board's BannedNodes.
        EXPECT_EQ(where(looks, banned), board->BannedNodes().ToSlice());
        EXPECT_TRUE(where(looks, chosen).empty());
    }
    view.ResetMoveBuffer();

    const auto input = computersOrders(*board);
    std::map<int, std::vector<int>> proposedBy;
    for (const auto& [pid, text] : input) {
        // Inverts the orders into node to proposing pids. The pids are ascending because map
        // iteration is ordered.
        for (int nid : coreutils::StrToNids(text).nids) proposedBy[nid].push_back(pid);
    }
    ASSERT_EQ(input.size(), 3u);
    // After this step, Looks(0, true) must show who proposed each node.
    board->Move(input);

    const auto step = view.Looks(0, true);
    ASSERT_EQ(step.size(), board->GetNodesAsVecF().size());
    for (int nid = 0; nid < static_cast<int>(step.size()); nid++) {
        const auto& who = step[static_cast<std::size_t>(nid)].whoChosePlayers;
        if (proposedBy.contains(nid)) {
            ASSERT_TRUE(who) << nid;
            EXPECT_EQ(*who, proposedBy[nid]) << nid;
        } else {
            EXPECT_FALSE(who) << nid;
        }
    }
    // The step shows the proposals but no selection.
    EXPECT_TRUE(where(step, selected).empty());
    EXPECT_TRUE(where(view.Looks(0, false), chosen).empty());
    // The proposals appear only on the step out of state 0; the last state has no step to show.
    EXPECT_TRUE(where(view.Looks(1, true), chosen).empty());
}

// After one Move the history holds states 0 and 1, so -1, 2 and 7 are all outside it.
TYPED_TEST(BothViews, AStateOutsideTheHistoryIsAProgrammingError) {
    auto board = TypeParam::SmallMoves();
    typename TypeParam::View view(*board);
    board->Move({{0, ""}, {1, ""}});
    for (int historyState : {-1, 2, 7}) {
        for (bool drawTrans : {false, true}) {
            try {
                view.Looks(historyState, drawTrans);
                ADD_FAILURE() << historyState << " was drawn";
            } catch (const ProgrammingError& e) {
                EXPECT_STREQ(e.what(), "no such history state");
            }
        }
        EXPECT_THROW(view.HelpArrowMoves(historyState), ProgrammingError);
    }
}

TYPED_TEST(BothViews, DrawingPaintsEachOverlay) {
    testing::Display();
    auto board = TypeParam::SmallMoves();
    typename TypeParam::View view(*board);
    // Seat 0 sends one of its two soldiers from 1 to 0.
    board->Move({{0, "1,0,1;"}, {1, ""}});
    ASSERT_EQ(view.HistoryBoardStates(), 2);

    auto camera = std::make_shared<vindle::Camera>(vindle::NewCamera({1, 0}, {200, 200}, 100));
    platform::Image screen = platform::Image::New(400, 400);
    EXPECT_THROW(view.Draw(screen, *camera, 0, false), ProgrammingError);  // before Init
    view.Init(camera);
    const auto draw = [&](int historyState, bool drawTrans) {
        platform::Image out = platform::Image::New(400, 400);
        out.Fill(platform::White);
        view.Draw(out, *camera, historyState, drawTrans);
        return out;
    };
    // Pixels that differ between two drawings, or from a white screen.
    const auto differing = [](const platform::Image& a, const platform::Image* b) {
        int n = 0;
        for (int y = 0; y < a.Height(); y++) {
            for (int x = 0; x < a.Width(); x++) n += a.At(x, y) != (b ? b->At(x, y) : platform::White);
        }
        return n;
    };
    // Drawn before Update, so the number fonts have no faces yet; the drawing after Update must
    // differ from it.
    const platform::Image withoutNumbers = draw(0, false);
    view.Update();  // the number fonts get their faces
    const platform::Image bare = draw(0, false);
    const platform::Image step = draw(0, true);
    const platform::Image composing = draw(1, false);
    EXPECT_GT(differing(bare, &withoutNumbers), 0);
    // More than 1000 pixels that are not white show that the board itself was painted.
    EXPECT_GT(differing(bare, nullptr), 1000);
    EXPECT_GT(differing(step, nullptr), 1000);
    EXPECT_GT(differing(composing, nullptr), 1000);
    EXPECT_GT(differing(step, &bare), 0);  // the group on its way from 1 to 0
    // Only states 0 and 1 exist.
    EXPECT_THROW(view.Draw(screen, *camera, 2, false), ProgrammingError);
}

TEST(NewBoardView, GivesTheViewOfTheWrappedBoardsMode) {
    auto classic = corewrapper::NewOffline(corewrapper::GameMode::CityLess, 9, 0, {0, 1});
    // dynamic_pointer_cast confirms that NewBoardView picked the concrete view for the wrapper's
    // mode.
    const auto classicView = std::dynamic_pointer_cast<ClassicView>(NewBoardView(*classic));
    ASSERT_TRUE(classicView);
    EXPECT_EQ(&classicView->GetNodesAsVecF(), &classic->Classic()->GetNodesAsVecF());

    auto oneCity = corewrapper::NewOffline(corewrapper::GameMode::OneCity, 9, 0, {0, 1});
    const auto oneCityView = std::dynamic_pointer_cast<OneCityView>(NewBoardView(*oneCity));
    ASSERT_TRUE(oneCityView);
    EXPECT_EQ(&oneCityView->GetNodesAsVecF(), &oneCity->OneCity()->GetNodesAsVecF());
}

// --- Classic ---------------------------------------------------------------------

// A Classic game played through order texts: seat 1 cuts seat 0's row in two
// at node 2, seat 0 keeps the part with node 3 and places its two soldiers on
// node 4, then seat 1 surrenders.
//
//   0 - 1 - 2 - 3 - 4 - 5 - 6      seat 0: nodes 0..6, one soldier on 0
//           |                      seat 1: nodes 7..9, four soldiers on 7
//           7 - 8 - 9
TEST(ClassicView, EveryStepShowsItsOrdersAndTheLastStateTheComposedOne) {
    using namespace core1::state::testing;
    using core1::state::MoveType;
    const auto map = MakeMap(10, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {2, 7}, {7, 8}, {8, 9}});
    core1::board::Board board(MakeState(map, 2, MoveType::Moves,
                                        {{0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
                                         {1, 4, 0}, {1, 0, 0}, {1, 0, 0}}),
                              1, {0, 0}, 0);
    ClassicView view(board);

    // The first state is the last one: drags show whatever drawTrans says.
    view.Draged(1, 7, 8);
    for (bool drawTrans : {false, true}) {
        const auto looks = view.Looks(0, drawTrans);
        // A single planned soldier from 7 to 8 is drawn as one outgoing arrow to node 8's
        // position.
        EXPECT_EQ(looks[7].outgoing, (std::vector<Outgoing>{{at(8), 1}}));
        EXPECT_EQ(where(looks, leaving), std::vector<int>{7});
    }
    view.ResetMoveBuffer();

    // Movement; the soldiers told to stay on 7 are no group.
    board.Move({{0, "0,1,1;"}, {1, "7,2,2;7,8,1;7,7,1;"}});
    ASSERT_EQ(board.Current().MoveType, MoveType::Territory);
    ASSERT_EQ(board.Current().Nodes[2].Owner, 1);
    {
        const auto step = view.Looks(0, true);
        // The soldier told to stay on 7 does not appear here, so node 7 only shows the groups
        // going to 2 and to 8.
        EXPECT_EQ(step[7].outgoing, (std::vector<Outgoing>{{at(2), 2}, {at(8), 1}}));
        EXPECT_EQ(step[0].outgoing, (std::vector<Outgoing>{{at(1), 1}}));
        EXPECT_EQ(where(step, leaving), (std::vector<int>{0, 7}));
        // The step is drawn over the state before it, so node 7 still shows all 4 soldiers.
        EXPECT_EQ(step[7].soldiers, 4);  // the state before the step
        EXPECT_TRUE(where(step, banned).empty());
        const auto bare = view.Looks(0, false);
        EXPECT_TRUE(where(bare, leaving).empty());
        EXPECT_EQ(bare[7].pid, 1);
        EXPECT_EQ(bare[7].soldiers, 4);
        EXPECT_EQ(bare[0].pid, 0);
        // Over the last state, the arrows of that movement.
        coreutils::Moves arrows(10, std::vector<int>(10, 0));
        arrows[0][1] = 1;
        arrows[7][2] = 2;
        arrows[7][8] = 1;
        arrows[7][7] = 1;
        EXPECT_EQ(view.HelpArrowMoves(1), arrows);
        // Nothing moved before state 0, so there are no arrows to show.
        EXPECT_FALSE(view.HelpArrowMoves(0));
        // Node 2 changed hands but was not lost to neutrality.
        const auto now = view.Looks(1, false);
        EXPECT_TRUE(where(now, banned).empty());
        EXPECT_TRUE(where(now, pointedAt).empty());
    }
    // Node 8 belongs to seat 1, so the tap selects nothing and only node 4 ends up selected.
    view.Tap(0, 8);  // not seat 0's node
    view.Tap(0, 4);
    EXPECT_EQ(where(view.Looks(1, false), selected), std::vector<int>{4});
    view.ResetMoveBuffer();

    // Territory: seat 0 keeps 3..6, so 0 and 1 turn neutral.
    board.Move({{0, "3"}});
    ASSERT_EQ(board.Current().MoveType, MoveType::Soldiers);
    // The step out of state 1 shows the territory choice 3 as selected; the state alone shows no
    // selection.
    EXPECT_EQ(where(view.Looks(1, true), selected), std::vector<int>{3});
    EXPECT_TRUE(where(view.Looks(1, false), selected).empty());
    {
        view.Tap(0, 4);
        // Two taps on the same node give a selectedMoreTimes of 2.
        view.Tap(0, 4);
        const auto now = view.Looks(2, false);
        // Nodes 0 and 1 were cut off from the kept part, so they are crossed out in the state that
        // follows.
        EXPECT_EQ(where(now, banned), (std::vector<int>{0, 1}));
        EXPECT_EQ(where(now, pointedAt), std::vector<int>{3});
        EXPECT_EQ(now[3].pointingArrowAngle, board.HelperArrowsPositions()[3]);
        EXPECT_EQ(where(now, repeated), std::vector<int>{4});
        EXPECT_EQ(now[4].selectedMoreTimes, 2);
        // A territory step is not a movement, so there are no help arrows.
        EXPECT_FALSE(view.HelpArrowMoves(2));
    }
    view.ResetMoveBuffer();

    // Soldiers: both on node 4.
    board.Move({{0, "4;4;"}});
    ASSERT_EQ(board.Current().MoveType, MoveType::Moves);
    {
        const auto step = view.Looks(2, true);
        // The step shows the two soldiers placed on 4 as a repeated selection rather than as
        // selected.
        EXPECT_EQ(where(step, repeated), std::vector<int>{4});
        EXPECT_EQ(step[4].selectedMoreTimes, 2);
        EXPECT_TRUE(where(step, selected).empty());
        EXPECT_TRUE(where(view.Looks(2, false), repeated).empty());
        const auto now = view.Looks(3, false);
        EXPECT_EQ(where(now, pointedAt), std::vector<int>{4});
        EXPECT_EQ(now[4].pointingArrowAngle, board.HelperArrowsPositions()[4]);
        EXPECT_TRUE(where(now, banned).empty());  // 0 and 1 were neutral already
        EXPECT_TRUE(where(now, repeated).empty());
    }

    // Seat 1 surrenders: its nodes are the step's killed and then lost.
    board.KillPlayers({1}, "Surrendered");
    // The step out of state 3 marks seat 1's nodes as killed, and state 4 shows the same nodes as
    // lost.
    EXPECT_EQ(where(view.Looks(3, true), banned), (std::vector<int>{2, 7, 8, 9}));
    EXPECT_TRUE(where(view.Looks(3, false), banned).empty());
    EXPECT_EQ(where(view.Looks(4, false), banned), (std::vector<int>{2, 7, 8, 9}));
    EXPECT_TRUE(where(view.Looks(4, true), pointedAt).empty());
    // Classic boards have no cities.
    EXPECT_TRUE(where(view.Looks(4, true), city).empty());
}

// --- One City --------------------------------------------------------------------

// Seat 0 walks into seat 1's undefended city on 3; seat 1 leaves and its node
// 2 turns neutral. Seat 2 keeps the game going.
//
//   4 - 0 - 1 - 3 - 2      cities: 0 (seat 0), 3 (seat 1), 4 (seat 2)
TEST(OneCityView, AFallenCitysNodesAreCrossedOutAfterTheTurn) {
    using namespace core2::state::testing;
    const auto map = MakeMap(5, {{0, 1}, {1, 3}, {2, 3}, {0, 4}});
    core2::board::Board board(MakeState(map, 3, {City(0, 2), Plain(0, 1), Plain(1, 0), City(1, 0), City(2, 1)}), 1,
                              {0, 0, 0}, 0);
    OneCityView view(board);
    // The cities are on nodes 0, 3 and 4.
    EXPECT_EQ(where(view.Looks(0, false), city), (std::vector<int>{0, 3, 4}));

    // Seat 0 keeps one soldier on 0, sends one from 0 to 1 and one from 1 into the city on 3. Seat
    // 1 sends no order.
    board.Move({{0, "0,0,1;0,1,1;1,3,1;"}, {2, ""}});
    ASSERT_EQ(board.Current().Nodes[3].Owner, 0);
    ASSERT_EQ(board.Current().Nodes[2].Owner, -1);
    {
        const auto step = view.Looks(0, true);
        // Node 2 is the only node that turned neutral on this step.
        EXPECT_EQ(where(step, banned), std::vector<int>{2});
        EXPECT_EQ(where(step, leaving), (std::vector<int>{0, 1}));
        // The stay on 0 is no group, so node 0 shows only the move to 1.
        EXPECT_EQ(step[0].outgoing, (std::vector<Outgoing>{{at(1), 1}}));
        EXPECT_EQ(step[1].outgoing, (std::vector<Outgoing>{{at(3), 1}}));
        // The step is drawn over the earlier state, so the city on 3 is still shown.
        EXPECT_EQ(where(step, city), (std::vector<int>{0, 3, 4}));
        EXPECT_TRUE(where(step, repeated).empty());
        EXPECT_TRUE(where(step, pointedAt).empty());
        EXPECT_TRUE(where(view.Looks(0, false), banned).empty());
    }
    // The latest state, while seat 0 plans a move from its new node 3.
    view.Draged(0, 3, 2);
    for (bool drawTrans : {false, true}) {
        const auto now = view.Looks(1, drawTrans);
        EXPECT_EQ(where(now, banned), std::vector<int>{2});
        EXPECT_EQ(now[3].outgoing, (std::vector<Outgoing>{{at(2), 1}}));
        EXPECT_EQ(where(now, leaving), std::vector<int>{3});
        EXPECT_TRUE(where(now, pointedAt).empty());
        // In the latest state the city on 3 has fallen, so it is no longer shown as a city.
        EXPECT_EQ(where(now, city), (std::vector<int>{0, 4}));
    }
    coreutils::Moves arrows(5, std::vector<int>(5, 0));
    arrows[0][0] = 1;
    arrows[0][1] = 1;
    arrows[1][3] = 1;
    // The help arrows keep the 0 to 0 stay.
    EXPECT_EQ(view.HelpArrowMoves(1), arrows);
    view.ResetMoveBuffer();

    // A quiet turn: only the step into a state crosses nodes out.
    board.Move({{0, ""}, {2, ""}});
    // State 2 crosses out nothing, and the quiet step out of state 1 shows neither crossed-out
    // nodes nor groups.
    EXPECT_TRUE(where(view.Looks(2, false), banned).empty());
    EXPECT_TRUE(where(view.Looks(1, true), banned).empty());
    EXPECT_TRUE(where(view.Looks(1, true), leaving).empty());
}

}  // namespace
}  // namespace zarvok::game
