/*
 * Checks button-like widgets by clicking a Scene's headless mouse and reading pixels. The colours
 * mean: white for idle, Grey1 for hover, Grey2 for pressed or on, Grey3 for deactivated.
 * ButtonScene places one image button at (100, 50, 40, 30) and counts its clicks. Each of its
 * helpers runs one frame after changing the mouse. Separate tests cover screen switches within a
 * multi-tick frame, check buttons, hold buttons and StateSwitch.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "vindlew/button.h"
#include "vindlew/gray.h"
#include "vindlew/stateswitch.h"

namespace zarvok::vindlew {
namespace {

using vindle::testing::Box;
using vindle::testing::Scene;
constexpr platform::Color Red{255, 0, 0, 255};
constexpr platform::Color Blue{0, 0, 255, 255};
constexpr platform::Color Clear = platform::Transparent;

// A transparent picture, so the widget's own fill shows.
Image Picture(platform::Color c) {
    // A 4 × 4 picture filled with one colour; with Clear, the widget's own state colour shows
    // through.
    Image img = Image::New(4, 4);
    img.Fill(c);
    return img;
}

struct ButtonScene : ::testing::Test {
    int clicks = 0;
    std::shared_ptr<vindle::Root> root = vindle::NewRoot(platform::White);
    std::unique_ptr<Scene> s = std::make_unique<Scene>(root);  // images need its display
    std::shared_ptr<Button> button;
    void SetUp() override {
        // The button covers x 100 to 139 and y 50 to 79.
        button = NewImageButton(Picture(Clear), [this] { ++clicks; }, Box(100, 50, 40, 30));
        root->AddLeaf(button);
        s->Frame();
    }
    void MoveTo(int x, int y) {
        s->screen.MoveMouse(x, y);
        s->Frame();
    }
    void Press() {
        s->screen.PressMouse();
        s->Frame();
    }
    void Release() {
        s->screen.ReleaseMouse();
        s->Frame();
    }
};

TEST_F(ButtonScene, ClickNeedsPressAndReleaseOnTheButton) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> path;  // press at the first point, release at the last
        int clicks;
    };
    // (139, 79) is the last pixel inside the button and (141, 60) is just outside; leaving and
    // returning before the release still clicks.
    const std::vector<Case> cases = {
        {"press and release inside", {{110, 60}, {120, 70}}, 1},
        {"leave and come back before releasing", {{110, 60}, {300, 170}, {139, 79}}, 1},
        {"move off and release outside", {{110, 60}, {141, 60}}, 0},
        {"press outside, release on it", {{10, 10}, {110, 60}}, 0},
    };
    for (const Case& c : cases) {
        clicks = 0;
        MoveTo(c.path.front().first, c.path.front().second);
        Press();
        for (std::size_t i = 1; i < c.path.size(); ++i) MoveTo(c.path[i].first, c.path[i].second);
        Release();
        // One more frame after the release before counting, and Pressed must be false in every
        // case.
        s->Frame();
        EXPECT_EQ(clicks, c.clicks) << c.name;
        EXPECT_FALSE(button->Pressed()) << c.name;
    }
}

TEST_F(ButtonScene, LooksFollowHoverPressAndDeactivation) {
    MoveTo(10, 10);
    EXPECT_EQ(s->At(120, 60), platform::White);
    MoveTo(120, 60);
    EXPECT_EQ(s->At(120, 60), Grey1);
    Press();
    EXPECT_EQ(s->At(120, 60), Grey2);
    MoveTo(10, 10);
    EXPECT_EQ(s->At(120, 60), Grey2);  // still following the press
    Release();
    button->SetActived(false);
    MoveTo(120, 60);
    // Deactivated, the button shows Grey3 even under the mouse, and the pixel left of its box
    // stays white.
    EXPECT_EQ(s->At(120, 60), Grey3);
    EXPECT_EQ(s->At(99, 60), platform::White);
}

TEST_F(ButtonScene, DeactivatedButtonNeverClicksAndWorksAgainAfterReactivation) {
    MoveTo(120, 60);
    Press();
    button->SetActived(false);  // drops the press being followed
    EXPECT_FALSE(button->Pressed());
    Release();
    Press();
    Release();
    EXPECT_EQ(clicks, 0);
    // The deactivated button ignored both press and release, and Activated reports it off.
    EXPECT_FALSE(button->Activated());
    button->SetActived(true);
    Press();
    Release();
    EXPECT_EQ(clicks, 1);
}

// Under load the window runs several ticks in one frame. A screen switched in
// the first of them is laid out before the second, so a press there is not lost.
TEST(FrameLoopTest, PressInACatchUpFrameReachesTheScreenSwitchedToEarlierInIt) {
    auto first = vindle::NewRoot(platform::White);
    Scene s(first);
    s.Frame();
    int clicks = 0;
    auto second = vindle::NewRoot(platform::White);
    auto button = NewImageButton(Picture(Clear), [&] { ++clicks; }, Box(100, 50, 40, 30));
    second->AddLeaf(button);
    int tick = 0;
    s.controller.onUpdate = [&] {
        if (++tick != 1) return;
        s.controller.next = second;  // installed at the end of the first tick
        s.screen.MoveMouse(120, 60);
        s.screen.PressMouse();  // seen in the second tick
    };
    // Three ticks in one frame: tick 1 installs the second root and presses, and tick 2 already
    // sees the button under the mouse.
    s.screen.Frame(s.game, 3);
    EXPECT_EQ(s.At(120, 60), Grey2);  // following the press
    s.screen.ReleaseMouse();
    s.Frame();
    EXPECT_EQ(clicks, 1);
}

TEST(CheckButtonTest, TogglesOnReleaseInsideAndHoverShowsOverTheOnLook) {
    auto root = vindle::NewRoot(platform::White);
    Scene s(root);
    auto check = NewCheckImageButton(Picture(Clear), Box(10, 10, 30, 30));
    root->AddLeaf(check);
    s.Frame();
    s.screen.MoveMouse(20, 20);
    s.screen.PressMouse();
    s.Frame();
    // The value flips on release, not on press, while the press shows Grey2.
    EXPECT_FALSE(check->Value);  // not on press
    EXPECT_EQ(s.At(20, 20), Grey2);
    s.screen.ReleaseMouse();
    s.Frame();
    EXPECT_TRUE(check->Value);
    EXPECT_TRUE(check->Focused());
    EXPECT_EQ(s.At(20, 20), Grey1);  // on, but hovered
    s.screen.MoveMouse(200, 100);
    s.Frame();
    EXPECT_EQ(s.At(20, 20), Grey2);  // on
    // Released outside: no change.
    s.screen.MoveMouse(20, 20);
    s.screen.PressMouse();
    s.Frame();
    s.screen.MoveMouse(200, 100);
    s.screen.ReleaseMouse();
    s.Frame();
    EXPECT_TRUE(check->Value);
    // A full click on the check turns it back off.
    s.Click(20, 20);
    EXPECT_FALSE(check->Value);
}

// The tick counter rises before each frame, so the press is logged in frame 2 and the release in
// frame 4, though the mouse had moved off.
TEST(HoldButtonTest, ActsInTheTickOfThePressAndOfTheReleaseEvenOutside) {
    auto root = vindle::NewRoot(platform::White);
    Scene s(root);
    std::vector<std::string> log;
    int tick = 0;
    auto hold = NewHoldButton(
        Picture(Clear), [&] { log.push_back("press@" + std::to_string(tick)); },
        [&] { log.push_back("release@" + std::to_string(tick)); }, Box(10, 10, 30, 30));
    root->AddLeaf(hold);
    auto frame = [&] {
        ++tick;
        s.Frame();
    };
    frame();
    s.screen.MoveMouse(20, 20);
    s.screen.PressMouse();
    frame();
    EXPECT_EQ(s.At(20, 20), Grey2);
    s.screen.MoveMouse(200, 100);
    frame();
    s.screen.ReleaseMouse();
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"press@2", "release@4"}));
    // After the release the button is back to the background colour.
    EXPECT_EQ(s.At(20, 20), platform::White);
}

TEST(StateSwitchTest, SetValShowsTheLastEqualValueAndAPressAdvances) {
    auto root = vindle::NewRoot(platform::White);
    Scene s(root);
    // The starting index is 0, but SetVal(true) selects index 1 and its blue picture.
    auto sw = NewStateSwitch<bool>(Box(10, 10, 20, 20), {false, true}, {Picture(Red), Picture(Blue)}, 0);
    root->AddLeaf(sw);
    sw->SetVal(true);
    s.Frame();
    s.Frame();
    EXPECT_TRUE(sw->Val());
    EXPECT_EQ(s.At(15, 15), Blue);
    s.screen.MoveMouse(15, 15);
    s.screen.PressMouse();
    s.Frame();
    // A press moves to the next index, wrapping from the last to 0.
    EXPECT_FALSE(sw->Val());  // on press, wrapping to the first
    EXPECT_EQ(s.At(15, 15), Red);
    s.screen.ReleaseMouse();
    s.Frame();
    EXPECT_FALSE(sw->Val());

    // Values {1, 2, 1}: SetVal(1) picks the last matching index, 2, and a value not in the list
    // leaves the index unchanged.
    auto three = NewStateSwitch<int>(Box(0, 0, 1, 1), {1, 2, 1}, {Picture(Red), Picture(Red), Picture(Red)}, 0);
    three->SetVal(1);
    EXPECT_EQ(three->i, 2);
    three->SetVal(7);
    EXPECT_EQ(three->i, 2);
}

}  // namespace
}  // namespace zarvok::vindlew
