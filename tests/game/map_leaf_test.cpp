/*
 * Tests the map leaf on its own. MapApp places one MapLeaf on a white root over a Shared whose
 * board is a FakeBoard; the board records Tap, Holded and Draged as strings and each Draw as
 * (state, transitional). The fixture sizes the display to 640 x 360 and finds node pixels through
 * the camera the leaf makes on its first layout. It then feeds press, move and release one frame
 * each. Tests count frames against holdingStarts and holdingStops to tell taps, holds and drags
 * apart, and check framing, panning limits, wheel zoom, the state label and the hold indicator's
 * drawing rule.
 */
#include "game/map_leaf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "corewrapper/wrapper.h"
#include "test_display.h"
#include "utils/errors.h"
#include "vindle/game.h"

namespace zarvok::game {
namespace {

using utils::VecF;

// A board that records what the map view asks of it.
struct FakeBoard : CoreInterface {
    // Three nodes 4 units apart and one far off, so the view spans 30 x 20 units and nearest-node
    // picking can be tested.
    std::vector<VecF> nodes{{0, 0}, {4, 0}, {0, 4}, {30, 20}};
    // Tests clear these to forbid holding or dragging from any node.
    bool holdable = true, draggable = true;
    // states and stateStr feed the label and history-drawing cases.
    int states = 1;
    std::pair<std::string, bool> stateStr{"Moves", true};
    std::vector<std::string> calls;
    // One entry per Draw call: the history position's state and whether the transition is drawn.
    std::vector<std::pair<int, bool>> drawn;
    std::shared_ptr<vindle::Camera> initCamera;

    void Draged(int pid, int from, int to) override {
        calls.push_back("Draged " + std::to_string(pid) + " " + std::to_string(from) + " " + std::to_string(to));
    }
    bool Draggable(int, int) const override { return draggable; }
    void Draw(platform::Image&, vindle::Camera&, int historyState, bool drawTrans) override {
        drawn.emplace_back(historyState, drawTrans);
    }
    // The buffer is always empty and never complete.
    std::pair<std::string, bool> GetMoveBuffer(int) const override { return {"", false}; }
    const std::vector<VecF>& GetNodesAsVecF() const override { return nodes; }
    int HistoryBoardStates() const override { return states; }
    bool Holdable(int, int) const override { return holdable; }
    void Holded(int pid, int nid) override {
        calls.push_back("Holded " + std::to_string(pid) + " " + std::to_string(nid));
    }
    void Init(std::shared_ptr<vindle::Camera> c) override { initCamera = c; }
    std::pair<std::vector<std::string>, std::vector<std::string>> PlayerText(int) const override { return {}; }
    void ResetMoveBuffer() override {}
    std::pair<std::string, bool> StateStr() const override { return stateStr; }
    void Tap(int pid, int nid) override {
        calls.push_back("Tap " + std::to_string(pid) + " " + std::to_string(nid));
    }
    std::vector<std::string> TutorialText() const override { return {}; }
    void Update() override {}
};

// A screen holding only the map view.
struct MapApp : vindle::ControllerInterface {
    std::shared_ptr<Shared> data = std::make_shared<Shared>();
    std::shared_ptr<FakeBoard> board = std::make_shared<FakeBoard>();
    std::shared_ptr<MapLeaf> map;

    explicit MapApp(std::optional<int> you) {
        // A real wrapper is needed because the leaf asks whether the user still plays, as the
        // replay/dead test shows.
        data->wrapper = corewrapper::NewOffline(corewrapper::GameMode::CityLess, 7, 0, {0, 0});
        data->you = you;
        data->coreDriver = board;
        data->res = testing::Res();
        // The leaf is built before Init; the controller reaches data only when Init runs.
        map = NewMapLeaf(data);
    }
    std::shared_ptr<vindle::Root> Init(vindle::VindleController vc) override {
        data->vindleController = vc;
        auto root = vindle::NewRoot(platform::White);
        root->AddLeaf(map);
        return root;
    }
    std::shared_ptr<vindle::Root> Update() override { return nullptr; }
};

class MapLeafTest : public ::testing::Test {
protected:
    // 640 x 360 gives the zoom of 12 and the pixel numbers used below.
    MapLeafTest() { display.Resize(640, 360); }
    void start(std::optional<int> you = 0) {
        // A press left open by an earlier test ends before this screen's first tick.
        display.ReleaseMouse();
        app = std::make_unique<MapApp>(you);
        game = std::make_unique<vindle::Game>(*app, nullptr);
        display.Frame(*game);
    }
    // Pixel of a game point under the current camera.
    std::pair<int, int> px(VecF g) const {
        // Rounded to the nearest pixel, so node 0 at (0, 0) maps exactly to (140, 60).
        const VecF p = app->data->camera->GameToPixels2(g);
        return {static_cast<int>(std::lround(p.X)), static_cast<int>(std::lround(p.Y))};
    }
    std::pair<int, int> node(int i) const { return px(app->board->nodes[static_cast<std::size_t>(i)]); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) display.Frame(*game);
    }
    void press(std::pair<int, int> at) {
        display.MoveMouse(at.first, at.second);
        display.PressMouse();
        display.Frame(*game);
    }
    void moveTo(std::pair<int, int> at) {
        display.MoveMouse(at.first, at.second);
        display.Frame(*game);
    }
    void release() {
        display.ReleaseMouse();
        display.Frame(*game);
    }

    platform::Headless& display = testing::Display();
    std::unique_ptr<MapApp> app;
    std::unique_ptr<vindle::Game> game;
};

TEST_F(MapLeafTest, TheFirstLayoutFramesTheNodesAndHandsTheBoardItsCamera) {
    start();
    const auto& cam = app->data->camera;
    ASSERT_TRUE(cam);
    EXPECT_EQ(app->board->initCamera, cam);
    // Nodes span 30 x 20 units: zoom = min(640 / 40, 360 / 30) = 12, centre (15, 10) in the middle.
    EXPECT_DOUBLE_EQ(cam->GetZoom(), 12);
    // The centre (15, 10) lands at (320, 180), so node 0 sits at 320 - 15 x 12 = 140 and 180 - 10
    // x 12 = 60.
    EXPECT_EQ(node(0), (std::pair{140, 60}));
    // At zoom 12 one unit is 12 pixels: 10 pixels away hits, 13 misses. (178, 60) is 38 from node
    // 0 but 10 from node 1 at (188, 60).
    EXPECT_EQ(app->map->NodeAt({150, 60}), 0);           // within one unit
    EXPECT_EQ(app->map->NodeAt({140 + 13, 60}), std::nullopt);  // just beyond
    EXPECT_EQ(app->map->NodeAt({178, 60}), 1);           // nearer to node 1
    ASSERT_FALSE(app->board->drawn.empty());
    // The first draw shows history state 0 with no transition.
    EXPECT_EQ(app->board->drawn.back(), (std::pair{0, false}));
}

TEST_F(MapLeafTest, APressReleasedBeforeTheHoldStartsIsATap) {
    start();
    press(node(2));
    // Counting the press frame and the release frame, the pointer is up before holdingStarts
    // frames pass, so it counts as a tap and the gesture ends.
    frames(holdingStarts - 3);
    release();
    EXPECT_EQ(app->board->calls, (std::vector<std::string>{"Tap 0 2"}));
    EXPECT_FALSE(app->map->Gesture().has_value());
}

TEST_F(MapLeafTest, AHoldShowsAGrowingPieAndCompletesOnlyAtSixtyTicks) {
    start();
    const auto [x, y] = node(0);
    press({x, y});
    // The press frame plus holdingStarts - 1 frames make holdingStarts ticks, when the press turns
    // into a hold.
    frames(holdingStarts - 1);
    ASSERT_TRUE(app->map->Gesture());
    EXPECT_EQ(app->map->Gesture()->t, NodeTouch::Hold);
    // Half-way round (36 ticks): the right half of the node is red, the left is not.
    frames(36 - holdingStarts);
    EXPECT_EQ(app->map->Gesture()->holding, 36);
    // Four pixels right and left of the node's centre: the pie fills the right half first, in red.
    const platform::Color right = display.Pixel(x + 4, y), left = display.Pixel(x - 4, y);
    EXPECT_GE(right.R, 250);
    EXPECT_LT(right.G, 160);
    EXPECT_EQ(left, platform::White);
    release();
    // Released before holdingStops: no Holded call.
    EXPECT_TRUE(app->board->calls.empty());

    // Held to the end: Holded once, and the gesture is over.
    press({x, y});
    // At holdingStops ticks Holded fires once; the 30 further ticks and the release add nothing.
    frames(holdingStops - 1);
    EXPECT_EQ(app->board->calls, (std::vector<std::string>{"Holded 0 0"}));
    frames(30);
    release();
    EXPECT_EQ(app->board->calls, (std::vector<std::string>{"Holded 0 0"}));
}

TEST_F(MapLeafTest, APressOnANodeThatCannotBeHeldStaysAPress) {
    start();
    app->board->holdable = false;
    press(node(0));
    frames(holdingStops + 5);
    // A node that cannot be held keeps a plain press past holdingStops, and its release still
    // taps.
    EXPECT_EQ(app->map->Gesture()->t, NodeTouch::Press);
    release();
    EXPECT_EQ(app->board->calls, (std::vector<std::string>{"Tap 0 0"}));
}

TEST_F(MapLeafTest, ADragDrawsALineAndEndsOnTheNodeItIsReleasedOver) {
    start();
    const auto from = node(0), to = node(1);
    press(from);
    // Moving halfway to node 1 (24 pixels) while pressed makes it a drag.
    moveTo({(from.first + to.first) / 2, from.second});
    ASSERT_TRUE(app->map->Gesture());
    EXPECT_EQ(app->map->Gesture()->t, NodeTouch::Drag);
    // The bar is black between the node and the pointer, 2.4 pixels thick.
    int black = 0;
    // Seven pixels of one column 14 pixels right of the node; 1 to 3 black pixels fit a 2.4-pixel
    // bar, and 4 pixels above is white.
    for (int y = from.second - 3; y <= from.second + 3; ++y) black += display.Pixel(from.first + 14, y) == platform::Black;
    EXPECT_GE(black, 1);
    EXPECT_LE(black, 3);
    EXPECT_EQ(display.Pixel(from.first + 14, from.second - 4), platform::White);
    moveTo(to);
    release();
    EXPECT_EQ(app->board->calls, (std::vector<std::string>{"Draged 0 0 1"}));

    // Released over empty map: nothing.
    app->board->calls.clear();
    press(from);
    // 28 pixels right and 60 down lands at least 30 pixels from every node, more than the 12-pixel
    // hit radius.
    moveTo({from.first + 24 * 12 / 10, from.second + 60});
    release();
    EXPECT_TRUE(app->board->calls.empty());

    // A node that may not send soldiers ends the gesture when the pointer leaves it.
    app->board->draggable = false;
    press(from);
    moveTo({(from.first + to.first) / 2, from.second});
    EXPECT_FALSE(app->map->Gesture().has_value());
    moveTo(to);
    release();
    EXPECT_TRUE(app->board->calls.empty());
}

TEST_F(MapLeafTest, ADragThatReturnsAndRestsOnItsNodeBecomesAHold) {
    start();
    const auto from = node(0), to = node(1);
    press(from);
    moveTo({(from.first + to.first) / 2, from.second});
    // Back on the start node and resting, the drag turns into a hold.
    moveTo(from);
    frames(holdingStarts - 1);
    EXPECT_EQ(app->map->Gesture()->t, NodeTouch::Hold);
}

TEST_F(MapLeafTest, APressBetweenNodesPansTheMapButNeverBeyondItsInnerBox) {
    start();
    // The game point grabbed at (300, 200) stays under the pointer after it moves to (320, 190).
    const VecF grabbed = app->data->camera->PixelsToGame2({300, 200});
    press({300, 200});
    moveTo({320, 190});
    const VecF p = app->data->camera->GameToPixels2(grabbed);
    EXPECT_NEAR(p.X, 320, 1e-9);
    EXPECT_NEAR(p.Y, 190, 1e-9);
    EXPECT_TRUE(app->board->calls.empty());

    // Far to the right and down: the inner box's top-left corner stops at the view's edges.
    moveTo({639, 359});
    release();
    press({20, 20});
    moveTo({639, 359});
    release();
    const VecF corner = app->data->camera->GameToPixels2({0 + 5, 0 + 5});
    EXPECT_LE(corner.X, 640);
    EXPECT_LE(corner.Y, 360);
    EXPECT_NEAR(corner.X, 640, 1e-9);
    EXPECT_NEAR(corner.Y, 360, 1e-9);

    // And the other way: the bottom-right corner stops at the top-left edges.
    press({600, 340});
    moveTo({0, 0});
    release();
    press({630, 350});
    moveTo({0, 0});
    release();
    const VecF far = app->data->camera->GameToPixels2({30 - 5, 20 - 5});
    EXPECT_NEAR(far.X, 0, 1e-9);
    EXPECT_NEAR(far.Y, 0, 1e-9);
}

TEST_F(MapLeafTest, WithoutAPlayingUserPressesOnNodesDoNothing) {
    // Covered both with no user (a replay) and with a user who has surrendered.
    for (const bool replay : {true, false}) {
        start(replay ? std::nullopt : std::optional<int>(0));
        if (!replay) {
            auto& w = *app->data->wrapper;
            ASSERT_TRUE(w.KillPlayers({w.PlayerAt(0).Name()}, "Surrendered"));
        }
        const VecF before = app->data->camera->GamePoint();
        const auto at = node(0);
        press(at);
        moveTo({at.first + 40, at.second + 30});
        frames(holdingStops);
        release();
        EXPECT_TRUE(app->board->calls.empty()) << replay;
        EXPECT_FALSE(app->map->Gesture().has_value());
        // A drag that starts on a node does not pan either: the old centre point still maps to the
        // centre pixel.
        EXPECT_EQ(app->data->camera->GameToPixels2(before), app->data->camera->PixelPoint());
    }
}

TEST_F(MapLeafTest, TheWheelZoomsAboutThePointer) {
    start();
    // One frame lets the leaf see the pointer's position before the wheel turns.
    display.MoveMouse(200, 100);
    frames(1);
    const VecF under = app->data->camera->PixelsToGame2({200, 100});
    display.TurnWheel(2);
    frames(1);
    // Each notch multiplies the zoom by 1.1: 12 becomes 14.52 after two, and the game point under
    // the pointer stays put.
    EXPECT_NEAR(app->data->camera->GetZoom(), 12 * 1.1 * 1.1, 1e-9);
    const VecF p = app->data->camera->GameToPixels2(under);
    EXPECT_NEAR(p.X, 200, 1e-9);
    EXPECT_NEAR(p.Y, 100, 1e-9);
}

TEST_F(MapLeafTest, TheLabelNamesThePhaseOnTheLatestStateAndThePositionInTheHistory) {
    start();
    struct Case {
        int states, currState;
        std::pair<std::string, bool> stateStr;
        std::string label;
    } cases[] = {
        {11, 7, {"Moves", true}, "3+/10"},
        {11, 6, {"Moves", true}, "3/10"},
        {11, 20, {"Moves", true}, "Moves"},
        {11, 20, {"Moves", false}, ""},
        {1, 0, {"Negotation", true}, "Negotation"},
    };
    // With 11 states the latest position is 20. Position 7 is odd: the step from state 3 of 10
    // ("3+/10"). Position 6 is state 3. At the latest position the phase text shows, or nothing
    // when its flag is false.
    for (const Case& c : cases) {
        app->board->states = c.states;
        app->board->stateStr = c.stateStr;
        app->data->currState = c.currState;
        EXPECT_EQ(app->map->StateLabel(), c.label) << c.states << " " << c.currState;
    }
    // The board is asked for the state and the half step the position names.
    app->board->states = 11;
    app->data->currState = 7;
    frames(1);
    // Position 7 draws state 7 / 2 = 3 with the transition, since 7 is odd.
    EXPECT_EQ(app->board->drawn.back(), (std::pair{3, true}));
}

TEST_F(MapLeafTest, TheHoldIndicatorNeedsAViewAtTheScreensCorner) {
    start();
    press(node(0));
    frames(holdingStarts);
    ASSERT_EQ(app->map->Gesture()->t, NodeTouch::Hold);
    // A sub-image starting at (10, 10) is not at the screen's corner, so drawing the hold pie into
    // it throws ProgrammingError.
    platform::Image offset = display.Screen().SubImage({10, 10, 200, 200});
    EXPECT_THROW(app->map->Draw(offset), ProgrammingError);
    release();
}

}  // namespace
}  // namespace zarvok::game
