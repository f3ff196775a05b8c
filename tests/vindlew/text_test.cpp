/*
 * Checks text wrapping, font sizing, text widgets and text-field forms on a headless screen.
 * SplitLine is compared against literal expected strings. The scalers and Fonter are checked
 * through the sizes they report. The anchor and DynamicText tests lay out a scene and inspect
 * pixels or the computed text. FormController builds three fields in a TextFieldGroup tied to an
 * Enter button, and FormTest drives it through Frame and Click. A press and a release each cost
 * one frame.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "utils/errors.h"
#include "vindle/load.h"
#include "vindlew/gray.h"
#include "vindlew/text.h"
#include "vindlew/textfield.h"
#include "vindlew_test_fonts.h"

namespace zarvok::vindlew {
namespace {

using vindle::testing::Box;
using vindle::testing::Scene;

// The monospace face gives every character the same advance, so the DynamicText test can turn a
// box width into a character count by dividing by one glyph's width.
std::shared_ptr<const platform::Font> Mono() {
    return vindle::LoadFont(resources::vindlew_test_fonts(), "fonts/dejavu_sans_mono_1.ttf");
}

TEST(LineSplitterTest, NoLineHoldsMoreThanCharsMinusOneCharacters) {
    struct Case {
        int chars;
        const char* line;
        const char* want;
    };
    // Each line holds at most chars minus one characters, plus a hyphen when a word is cut; with
    // 5, "hello world" becomes "hell-", "o wo-", "rld". A width of 0 or 1 yields "X".
    const Case cases[] = {
        {5, "hello world", "hell-\no wo-\nrld"},
        {6, "ab cd", "ab cd"},
        {5, "ab cd", "ab c-\nd"},
        {4, "ab cd", "ab \ncd"},  // the space stays at the end
        {3, "ab cd", "ab\ncd"},   // the space is replaced by the break
        {1, "ab", "X"},
        {0, "", "X"},
        {5, "", ""},
        {3, "abcd", "ab-\ncd"},
        {3, "ab", "ab"},
        {3, "\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9-\n\xC3\xA9"},  // characters, not bytes
    };
    // On failure the message shows the width and input of the case.
    for (const Case& c : cases) EXPECT_EQ(SplitLine(c.chars, c.line), c.want) << c.chars << " '" << c.line << "'";
}

// HeightScaler(0.5) gives 0.5 × 33 = 16.5. NiceScaler(0.1, 0.5) takes the smaller of 0.1 × width
// and 0.5 × height: 10.1 against 200 gives 10.1, and 100 against 15 gives 15.
TEST(FontSizeScalerTest, SizesAreNotRounded) {
    EXPECT_DOUBLE_EQ(HeightScaler(0.5)(10, 33), 16.5);
    EXPECT_DOUBLE_EQ(NiceScaler(0.1, 0.5)(101, 400), 10.1);
    EXPECT_DOUBLE_EQ(NiceScaler(0.1, 0.5)(1000, 30), 15);
}

// Before any Update there is no face, and TextSize falls back to {1, 1}. Update(100, 40) gives
// size 0.5 × 40 = 20. A width change alone keeps the same face, while height 42 builds a new one
// at 21.
TEST(FonterTest, FaceIsRebuiltOnlyWhenTheSizeChanges) {
    platform::Headless screen(16, 16);
    Fonter f(Mono(), HeightScaler(0.5));
    EXPECT_EQ(f.TextSize("abc"), (std::pair{1, 1}));  // no face yet
    Image dst = Image::New(16, 16);
    f.Text(dst, "abc", 0, 0, vindle::LT, 0, 0, platform::Black);  // draws nothing, and does not fail
    f.Update(100, 40);
    const auto first = f.GetFace();
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(f.GetSize(), 20);
    f.Update(300, 40);
    EXPECT_EQ(f.GetFace(), first);
    f.Update(300, 42);
    EXPECT_NE(f.GetFace(), first);
    EXPECT_DOUBLE_EQ(f.GetSize(), 21);
    const auto [w, h] = f.TextSize("ab\nab");
    // Two lines measure one line spacing plus one ascent and descent, truncated to int.
    EXPECT_EQ(h, static_cast<int>(f.GetFace()->LineSpacing() + f.GetFace()->Ascent() + f.GetFace()->Descent()));
    EXPECT_GT(w, 0);
    // Height 0 drops the face, so TextSize is back to {1, 1}.
    f.Update(300, 0);  // no room: no face
    EXPECT_EQ(f.TextSize("ab"), (std::pair{1, 1}));
}

// With anchor RB in the box (0, 60, 100, 40), the dark pixels of "W" must fall in the box's
// bottom-right part: x above 80 and y above 75.
TEST(TextWidgetTest, AnchorPicksThePointOfItsArea) {
    auto root = vindle::NewRoot(platform::White);
    Scene s(root);
    auto fonter = NewFonter(Mono(), HeightScaler(0.5));
    // Below the debug line in the screen's corner.
    auto text = NewText("W", fonter, vindle::RB, 0, 0, platform::Black, Box(0, 60, 100, 40));
    root->AddLeaf(text);
    s.Frame();
    s.Frame();
    int minX = 1000, maxX = -1;
    int minY = 1000, maxY = -1;
    // The scan collects the bounding box of every pixel darker than mid-grey within the text's
    // box.
    for (int y = 60; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (s.At(x, y).R < 128) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    EXPECT_GT(minX, 80);
    EXPECT_LE(maxX, 99);
    EXPECT_GT(minY, 75);
    EXPECT_LE(maxY, 99);
    // Paddings move it by font sizes (20 pixels here).
    text->sx = -1;
    s.Frame();
    EXPECT_LT(s.At(minX - 20 + 1, (minY + maxY) / 2).R + s.At(minX - 20 + 3, (minY + maxY) / 2).R, 2 * 255);
    // An anchor cast from a number beyond the nine stops the drawing.
    text->anchor = static_cast<vindle::Anchor>(9);
    // The ProgrammingError message is compared exactly.
    try {
        s.Frame();
        ADD_FAILURE() << "drawn";
    } catch (const ProgrammingError& e) {
        EXPECT_STREQ(e.what(), "Dont know this anchor");
    }
}

TEST(DynamicTextTest, HeightFollowsTheWrappedContent) {
    platform::Headless screen(16, 16);
    // The box is 200 wide and 999 tall, so the width drives the wrapping.
    DynamicText t(Mono(), 0.05, 0.5, Box(0, 0, 200, 999));
    const vindle::Opt empty = t.Layout(400, 400);  // font size 20, pad 10
    EXPECT_EQ(t.computedPad, 10);
    // An empty text still lays out at the box's full width.
    EXPECT_EQ(empty.Width, 200);
    t.Text = "short";
    const vindle::Opt one = t.Layout(400, 400);
    EXPECT_EQ(t.computedText, "short");
    t.Text = std::string(60, 'a');
    const vindle::Opt several = t.Layout(400, 400);
    // Average advance of one character, taken over ten wide glyphs.
    const double m = t.face->Measure("MMMMMMMMMM", 0).first / 10;
    // The usable width is the box width minus the pad on both sides, 200 − 2 × 10 = 180, divided
    // by the advance.
    const int chars = static_cast<int>((200 - 20) / m);
    EXPECT_EQ(t.computedText, SplitLine(chars, t.Text));
    const int lines = static_cast<int>(std::count(t.computedText.begin(), t.computedText.end(), '\n')) + 1;
    EXPECT_GT(lines, 1);
    // Height is the wrapped text's height plus the pad above and below.
    EXPECT_EQ(several.Height, t.computedTextHeight + 20);
    // Each extra wrapped line adds one line spacing, within a pixel of rounding.
    EXPECT_NEAR(several.Height - one.Height, (lines - 1) * t.face->LineSpacing(), 1.0);
    // Explicit line breaks are kept.
    t.Text = "a\nb";
    t.Layout(400, 400);
    EXPECT_EQ(t.computedText, "a\nb");
    // A narrower box rewraps.
    t.Text = std::string(60, 'a');
    t.Bopt = Box(0, 0, 100, 999);
    t.Layout(400, 400);
    // A 100-wide box leaves 100 − 20 = 80 pixels for characters.
    EXPECT_EQ(t.computedText, SplitLine(static_cast<int>((100 - 20) / m), t.Text));
}

// A form: two text fields, a password field and the button that Enter presses.
class FormController : public vindle::ControllerInterface {
public:
    // Field boxes sit at y 0, 40 and 80, each 30 tall, so clicks at y 10, 50 and 90 hit name, mail
    // and password. The Enter button lies at (0, 150, 60, 20), outside the 300 × 140 panel. Only
    // the third field is created with the password flag.
    std::shared_ptr<vindle::Root> Init(vindle::VindleController vc) override {
        root = vindle::NewRoot(platform::White);
        auto fonter = NewFonter(Mono(), HeightScaler(0.6));
        enter = NewTextButton("OK", fonter, [this] { ++submits; }, Box(0, 150, 60, 20));
        group = NewTextFieldGroup(vc, enter);
        auto panel = vindle::NewLayout(Box(0, 0, 300, 140));
        name = group->AddField("", fonter, "name", false, Box(0, 0, 200, 30));
        mail = group->AddField("", fonter, "mail", false, Box(0, 40, 200, 30));
        pass = group->AddField("", fonter, "password", true, Box(0, 80, 200, 30));
        panel->AddLeaf(name);
        panel->AddLeaf(mail);
        panel->AddLeaf(pass);
        root->AddLayout(panel);
        root->AddLeaf(enter);
        this->vc.emplace(vc);
        return root;
    }
    // The group must be updated every tick for typing, Tab and Enter to take effect.
    std::shared_ptr<vindle::Root> Update() override {
        group->Update();
        return nullptr;
    }
    std::shared_ptr<vindle::Root> root;
    std::shared_ptr<Button> enter;
    std::shared_ptr<TextFieldGroup> group;
    std::shared_ptr<TextField> name, mail, pass;
    // An optional, because the controller only receives it in Init.
    std::optional<vindle::VindleController> vc;
    int submits = 0;
};

// The game is built on the form, and SetUp runs one frame so Init has filled every field before a
// test body.
struct FormTest : ::testing::Test {
    platform::Headless screen{320, 180};
    FormController form;
    vindle::Game game{form, nullptr};
    void Frame() { screen.Frame(game); }
    // Press and release land in separate frames, as a real click would.
    void Click(int x, int y) {
        screen.MoveMouse(x, y);
        screen.PressMouse();
        Frame();
        screen.ReleaseMouse();
        Frame();
    }
    void SetUp() override { Frame(); }
};

// (300, 170) hits neither the panel nor the button, so it serves as the background press.
TEST_F(FormTest, PressingAFieldActivatesItAndTypingKeepsPrintableASCIIOnly) {
    screen.Type("x");
    Frame();
    EXPECT_EQ(form.name->Text, "");  // nothing is active
    Click(10, 10);
    EXPECT_EQ(form.group->active, 0);
    EXPECT_TRUE(form.root->Childs()[0]->isMeOrMyDescendantFocused);  // the panel around it
    screen.Type("Ab 1~");
    // Neither the non-ASCII bytes nor the tab reach the text.
    screen.Type("\xC3\xA9\t");  // an accented letter and a tab character
    Frame();
    EXPECT_EQ(form.name->Text, "Ab 1~");
    // While active, Shown appends "|" to the text.
    EXPECT_EQ(form.name->Shown(), "Ab 1~|");
    // The active field's fill shows as Grey2 at a point inside it.
    EXPECT_EQ(screen.Pixel(150, 5), Grey2);
    screen.PressKey(platform::Key::Backspace);
    Frame();
    EXPECT_EQ(form.name->Text, "Ab 1");
    // A press on the background leaves no field active from the next tick.
    Click(300, 170);
    EXPECT_EQ(form.group->active, -1);
    screen.Type("z");
    Frame();
    EXPECT_EQ(form.name->Text, "Ab 1");
}

TEST_F(FormTest, TabMovesToTheNextFieldAndWrapsFromTheLast) {
    // (10, 90) lies in the password field, the third of three, so Tab wraps to index 0.
    Click(10, 90);
    ASSERT_EQ(form.group->active, 2);
    screen.PressKey(platform::Key::Tab);
    Frame();  // focus moves in this tick ...
    Frame();  // ... and the field takes it in the next
    EXPECT_EQ(form.group->active, 0);
    screen.PressKey(platform::Key::Tab);
    Frame();
    Frame();
    EXPECT_EQ(form.group->active, 1);
}

TEST_F(FormTest, PasswordFieldShowsOneStarPerCharacter) {
    Click(10, 90);
    screen.Type("abc");
    Frame();
    EXPECT_EQ(form.pass->Text, "abc");
    // Stars replace each character, and the "|" disappears once the field is no longer active.
    EXPECT_EQ(form.pass->Shown(), "***|");
    Click(300, 170);
    EXPECT_EQ(form.pass->Shown(), "***");
}

// Typing and Enter arrive in the same tick; Enter fires the button and the typed "a" is not added.
TEST_F(FormTest, EnterPressesTheEnterButtonOnlyWhileItIsActivated) {
    Click(10, 10);
    screen.Type("a");
    screen.PressKey(platform::Key::Enter);
    Frame();
    EXPECT_EQ(form.submits, 1);
    EXPECT_EQ(form.name->Text, "");  // nothing else happens in that tick
    form.enter->SetActived(false);
    screen.PressKey(platform::Key::Enter);
    Frame();
    EXPECT_EQ(form.submits, 1);
    // Enter also works with no field active.
    form.enter->SetActived(true);
    Click(300, 170);
    screen.PressKey(platform::Key::Enter);
    Frame();
    EXPECT_EQ(form.submits, 2);
}

TEST_F(FormTest, OuterKeyboardTextReplacesTheActiveFieldAndEndsTyping) {
    Click(10, 50);
    ASSERT_EQ(form.group->active, 1);
    form.mail->Text = "old";
    // The é bytes and \x01 are dropped, leaving "nw text" in place of "old".
    game.SendOuterChars(true, "n\xC3\xA9w\x01 text");
    Frame();
    EXPECT_EQ(form.mail->Text, "nw text");
    Frame();
    EXPECT_EQ(form.group->active, -1);
    Click(10, 50);
    // An empty outer input with false leaves the text unchanged and no field active.
    game.SendOuterChars(false, "");
    Frame();
    Frame();
    EXPECT_EQ(form.group->active, -1);
    EXPECT_EQ(form.mail->Text, "nw text");
}

TEST(TextFieldGroupTest, AGroupNeedsAnEnterButton) {
    platform::Headless screen(8, 8);
    vindle::testing::Controller c(vindle::NewRoot(platform::White));
    vindle::Game g(c, nullptr);
    screen.Frame(g);
    try {
        // c.vc is dereferenced only after a frame has run.
        NewTextFieldGroup(*c.vc, nullptr);
        FAIL();
    } catch (const ProgrammingError& e) {
        EXPECT_STREQ(e.what(), "no enter button");
    }
}

}  // namespace
}  // namespace zarvok::vindlew
