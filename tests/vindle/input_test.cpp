/*
 * Exercises vindle input routing through a headless Scene. A press reaches only the top-most
 * visible leaf under the point, in that leaf's own coordinates, while every visible leaf is
 * updated each tick. Hover follows the cursor, and focus follows the first touch of a tick or an
 * explicit SetFocused. A delivered LTouch stays with its leaf, counts ticks and reports release
 * even off the leaf. Outer-keyboard text and requests pass between Game and VindleController.
 * Harness Probes record what each update saw, so tests press, run Frame, then read the records.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "utils/errors.h"

namespace zarvok::vindle {
namespace {

using testing::Box;
using testing::Probe;
using testing::Scene;
constexpr Color Red{255, 0, 0, 255};
constexpr Color Blue{0, 0, 255, 255};

// Two 100x100 boxes overlap in the square from (50,50) to (100,100). The one added later is on top
// there.
struct TwoOverlapping : ::testing::Test {
    std::shared_ptr<Root> root = NewRoot(platform::White);
    std::shared_ptr<Probe> below = std::make_shared<Probe>(Box(0, 0, 100, 100), Red);
    std::shared_ptr<Probe> above = std::make_shared<Probe>(Box(50, 50, 100, 100), Blue);
    TwoOverlapping() {
        root->AddLeaf(below);
        root->AddLeaf(above);
    }
};

// A press at (70,70) reaches the upper box at (50,50) as local (20,20), with counter 0 on the tick
// it arrives.
TEST_F(TwoOverlapping, PressInTheOverlapReachesOnlyTheOneAddedLater) {
    Scene s(root);
    s.Frame();
    s.screen.MoveMouse(70, 70);
    s.screen.PressMouse();
    s.Frame();
    EXPECT_TRUE(below->received.empty());
    ASSERT_EQ(above->received.size(), 1u);
    EXPECT_EQ(above->received[0].X(), 20);
    EXPECT_EQ(above->received[0].Y(), 20);
    EXPECT_EQ(above->received[0].Counter(), 0);
    EXPECT_EQ(below->updates, 2);  // every visible component is updated each tick, from the first
    // Only the top-most leaf under the cursor hears that the mouse is above it.
    EXPECT_TRUE(above->mouseAbove);
    EXPECT_FALSE(below->mouseAbove);
    s.screen.MoveMouse(10, 10);
    s.Frame();
    EXPECT_FALSE(above->mouseAbove);
    EXPECT_TRUE(below->mouseAbove);
}

// Hidden, the upper box is skipped entirely (no updates), and the leaf below receives the press
// and the hover.
TEST_F(TwoOverlapping, AnInvisibleUpperSiblingLetsThePressThrough) {
    above->bopt.Visible = false;
    Scene s(root);
    s.Frame();
    s.screen.MoveMouse(70, 70);
    s.screen.PressMouse();
    s.Frame();
    ASSERT_EQ(below->received.size(), 1u);
    EXPECT_TRUE(above->received.empty());
    EXPECT_EQ(above->updates, 0);
    EXPECT_TRUE(below->mouseAbove);
}

// The cursor is disabled before any frame, so hover stays false even though the mouse sits over
// the overlap.
TEST_F(TwoOverlapping, WithoutACursorNoComponentIsEverHovered) {
    Scene s(root);
    s.game.DisableCursorPosition();
    s.screen.MoveMouse(70, 70);
    s.Frame();
    s.Frame();
    EXPECT_FALSE(above->mouseAbove);
    EXPECT_FALSE(below->mouseAbove);
}

// t is a copy taken after delivery, yet its fields change on later ticks, so an LTouch refers to
// state the input system keeps updating. Dragged to (100,90), local X is 100-10 = 90 and InMe
// turns false.
TEST(TouchTest, DraggedOffAndReleasedTheHolderSeesTheReleaseOutside) {
    auto root = NewRoot(platform::White);
    auto button = std::make_shared<Probe>(Box(10, 10, 20, 20), Red);
    root->AddLeaf(button);
    Scene s(root);
    s.Frame();
    s.screen.MoveMouse(15, 15);
    s.screen.PressMouse();
    s.Frame();
    ASSERT_EQ(button->received.size(), 1u);
    const LTouch t = button->received[0];
    s.screen.MoveMouse(100, 90);
    s.Frame();
    EXPECT_EQ(t.Counter(), 1);
    EXPECT_FALSE(t.Released());
    EXPECT_EQ(t.X(), 90);
    EXPECT_FALSE(t.InMe());
    s.screen.ReleaseMouse();
    s.Frame();
    EXPECT_TRUE(t.Released());
    EXPECT_EQ(t.GlobX(), 100);
    EXPECT_EQ(t.Counter(), 2);
    EXPECT_EQ(button->received.size(), 1u);  // nothing new was delivered
    // Further ticks leave the released touch alone.
    s.Frame();
    EXPECT_EQ(t.Counter(), 2);
}

// Finger 1 lands on the right box and finger 2 on the left. Only the tick's first finger is the
// focusing touch, whatever the leaves' order. The focused flag shows in the update of the
// following tick.
TEST(TouchTest, TwoFingersInOneTickReachTheirComponentsAndOnlyTheFirstFocuses) {
    auto root = NewRoot(platform::White);
    auto left = std::make_shared<Probe>(Box(0, 0, 50, 50), Red);
    auto right = std::make_shared<Probe>(Box(100, 0, 50, 50), Blue);
    root->AddLeaf(left);
    root->AddLeaf(right);
    Scene s(root);
    s.Frame();
    s.screen.FingerDown(1, 120, 10);
    s.screen.FingerDown(2, 10, 10);
    s.Frame();
    ASSERT_EQ(left->received.size(), 1u);
    ASSERT_EQ(right->received.size(), 1u);
    EXPECT_TRUE(right->received[0].G().focusingTouch);
    EXPECT_FALSE(left->received[0].G().focusingTouch);
    s.Frame();
    EXPECT_TRUE(right->focused);
    EXPECT_FALSE(left->focused);
    // A finger released in tick t is seen released in t by its holder.
    s.screen.FingerMove(2, 30, 40);
    s.Frame();
    // The touch's counter rises once per tick: 0 at delivery, 1, 2 here, and 3 on the release
    // tick.
    EXPECT_EQ(left->received[0].Y(), 40);
    s.screen.FingerUp(2, 30, 40);
    s.Frame();
    EXPECT_TRUE(left->received[0].Released());
    EXPECT_EQ(left->received[0].Counter(), 3);
    EXPECT_EQ(left->received[0].X(), 30);
    s.Frame();
    EXPECT_EQ(left->received[0].Counter(), 3);  // dropped from the list: no longer counted
    EXPECT_EQ(right->received[0].Counter(), 4);
}

// Both presses begin and end between two frames. Each is still delivered once. The finger is
// already released at its up position (30,30), while the mouse touch turns released on the next
// tick.
TEST(TouchTest, PressThatComesAndGoesBetweenTicksIsStillOneTouch) {
    auto root = NewRoot(platform::White);
    auto probe = std::make_shared<Probe>(Box(0, 0, 50, 50), Red);
    root->AddLeaf(probe);
    Scene s(root);
    s.Frame();
    s.screen.MoveMouse(20, 20);
    s.screen.PressMouse();
    s.screen.ReleaseMouse();
    s.screen.FingerDown(4, 30, 30);
    s.screen.FingerUp(4, 30, 30);
    s.Frame();
    ASSERT_EQ(probe->received.size(), 2u);
    EXPECT_FALSE(probe->received[0].Released());  // mouse: released when the button is seen up
    EXPECT_TRUE(probe->received[1].Released());
    EXPECT_EQ(probe->received[1].X(), 30);  // the finger keeps where it was
    s.Frame();
    EXPECT_TRUE(probe->received[0].Released());
}

// The panel starts at (10,10) and the field at local (5,5), so the field covers screen 15 to 35.
// Click presses on one frame and releases on the next. A click on empty background clears focus
// everywhere.
TEST(FocusTest, PressMarksTheLeafAndItsContainersAndBackgroundClearsAll) {
    auto root = NewRoot(platform::White);
    auto panel = NewLayout(Box(10, 10, 100, 100));
    auto field = std::make_shared<Probe>(Box(5, 5, 20, 20), Red);
    auto other = std::make_shared<Probe>(Box(50, 50, 20, 20), Blue);
    panel->AddLeaf(field);
    panel->AddLeaf(other);
    root->AddLayout(panel);
    Scene s(root);
    s.Frame();
    s.Click(20, 20);
    EXPECT_TRUE(field->focused);
    EXPECT_FALSE(other->focused);
    EXPECT_TRUE(panel->IsMeOrMyDescandantFocused());
    s.Click(300, 170);  // the background
    EXPECT_FALSE(field->focused);
    EXPECT_FALSE(panel->IsMeOrMyDescandantFocused());
}

// SetFocused takes effect without a frame, as the checks after nullptr show. Focusing a container
// marks it and its ancestors but not its children.
TEST(FocusTest, SetFocusedMarksThePathAndNothingClearsIt) {
    auto root = NewRoot(platform::White);
    auto outer = NewLayout(Box(0, 0, 200, 150));
    auto inner = NewLayout(Box(10, 10, 100, 100));
    auto a = std::make_shared<Probe>(Box(0, 0, 10, 10), Red);
    auto b = std::make_shared<Probe>(Box(20, 0, 10, 10), Red);
    inner->AddLeaf(a);
    outer->AddLayout(inner);
    outer->AddLeaf(b);
    root->AddLayout(outer);
    Scene s(root);
    s.Frame();
    s.vc().SetFocused(a.get());
    s.Frame();
    EXPECT_TRUE(a->focused);
    EXPECT_FALSE(b->focused);
    EXPECT_TRUE(inner->IsMeOrMyDescandantFocused());
    EXPECT_TRUE(outer->IsMeOrMyDescandantFocused());
    s.vc().SetFocused(inner.get());
    s.Frame();
    EXPECT_FALSE(a->focused);  // the container itself, not what is inside
    EXPECT_TRUE(inner->IsMeOrMyDescandantFocused());
    EXPECT_TRUE(outer->IsMeOrMyDescandantFocused());
    s.vc().SetFocused(nullptr);
    EXPECT_FALSE(outer->IsMeOrMyDescandantFocused());
    // A widget that is not in the tree focuses nothing.
    Probe stranger(Box(0, 0, 1, 1), Red);
    // Focus was already cleared by nullptr, so this checks that an unknown widget leaves it
    // cleared.
    s.vc().SetFocused(&stranger);
    EXPECT_FALSE(outer->IsMeOrMyDescandantFocused());
}

// IncomingMsg hands each message out once and then reports Nothing. SendOuterChars(true, text)
// gives Text and false gives Closed.
TEST(OuterKeyboardTest, MessagesAreReadOnce) {
    Scene s(NewRoot(platform::White));
    s.Frame();
    VindleController vc = s.vc();
    using Msg = std::pair<std::string, KeyboardMsg>;
    EXPECT_EQ(vc.IncomingMsg(), (Msg{"", KeyboardMsg::Nothing}));
    s.game.SendOuterChars(true, "abc");
    EXPECT_EQ(vc.IncomingMsg(), (Msg{"abc", KeyboardMsg::Text}));
    EXPECT_EQ(vc.IncomingMsg(), (Msg{"", KeyboardMsg::Nothing}));
    s.game.SendOuterChars(true, "old");
    s.game.SendOuterChars(false, "");  // a later message overwrites an unread one
    EXPECT_EQ(vc.IncomingMsg(), (Msg{"", KeyboardMsg::Closed}));
    EXPECT_EQ(vc.IncomingMsg().second, KeyboardMsg::Nothing);
}

// Only a Game built with a host callback forwards OpenKeyboard, passing the text and the password
// flag. Framing the second Game re-runs Init and replaces c.vc, so the later OpenKeyboard reaches
// the game without a host and must do nothing.
TEST(OuterKeyboardTest, OpenKeyboardReachesTheHostOnlyWhenThereIsOne) {
    std::vector<std::pair<std::string, bool>> asked;
    testing::Controller c(NewRoot(platform::White));
    platform::Headless screen(64, 64);
    Game withHost(c, [&](const std::string& t, bool pw) { asked.emplace_back(t, pw); });
    screen.Frame(withHost);
    c.vc->OpenKeyboard("secret", true);
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, bool>>{{"secret", true}}));
    Game desktop(c, nullptr);
    screen.Frame(desktop);
    EXPECT_NO_THROW(c.vc->OpenKeyboard("x", false));
    EXPECT_EQ(asked.size(), 1u);
}

}  // namespace
}  // namespace zarvok::vindle
