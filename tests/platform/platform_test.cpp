/*
 * Exercises the platform layer's images, shapes, fonts, embedded files and input handling, mostly
 * without touching a window. Image tests check that a sub-image writes into its parent's pixels
 * but is clipped to its own bounds, that a draw lands where its geometry maps it, and that opaque
 * and translucent sources blend correctly even after the source changes. The input tests queue
 * mouse, touch, key and wheel events on a Headless display, then call Frame with a Recorder game.
 * Its Update stores the InputState of each tick, so every queued event can be matched to the tick
 * that saw it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>

#include "platform/headless.h"
#include "platform/image.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "platform/vector.h"
#include "platform_test_fonts.h"
#include "platform_test_tree.h"

namespace zarvok::platform {
namespace {

// Opaque primaries: in a mixed pixel, the R and B channels show how much of each colour got
// through.
constexpr Color Red{255, 0, 0, 255};
constexpr Color Blue{0, 0, 255, 255};

class PlatformTest : public ::testing::Test {
protected:
    // Each test gets a fresh 64 by 48 off-screen display; only the input tests drive it, and Pixel
    // reads its screen after a Frame.
    Headless display{64, 48};
};

TEST_F(PlatformTest, SubImageFillStaysInsideItsBoundsAndKeepsParentCoordinates) {
    Image img = Image::New(20, 10);
    img.Fill(Blue);
    // The Rect runs from 5 to 30 across and 2 to 6 down, with exclusive ends; the far x is cut to
    // the image width of 20. The sub-image therefore spans columns 5..19 and rows 2..5, which is
    // why (19,5) turns red and (5,6) stays blue.
    Image sub = img.SubImage({5, 2, 30, 6});  // wider than the image: clipped
    EXPECT_EQ(sub.Bounds(), (Rect{5, 2, 20, 6}));
    sub.Fill(Red);
    EXPECT_EQ(img.At(5, 2), Red);
    EXPECT_EQ(img.At(19, 5), Red);
    EXPECT_EQ(img.At(4, 2), Blue);
    EXPECT_EQ(img.At(5, 1), Blue);
    EXPECT_EQ(img.At(5, 6), Blue);
    // Reading outside the bounds gives transparent, writing there does nothing.
    EXPECT_EQ(sub.At(0, 0), Transparent);
    sub.Set(0, 0, Red);
    EXPECT_EQ(img.At(0, 0), Blue);
    // (6,3) in the sub-image is the parent's (6,3); there is no offset by the sub-image's origin.
    sub.Set(6, 3, Black);
    EXPECT_EQ(img.At(6, 3), Black);
    // 15 columns by 4 rows: ReadPixels returns only the sub-image's 60 pixels, not the parent's
    // 200.
    EXPECT_EQ(sub.ReadPixels().size(), 15u * 4u);
}

TEST_F(PlatformTest, DrawImageScalesTranslatesAndIsClippedToTheDestination) {
    Image src = Image::New(2, 2);
    src.Fill(Red);
    Image dst = Image::New(20, 20);
    dst.Fill(White);
    Image inner = dst.SubImage({5, 5, 10, 10});
    DrawImageOptions o;
    // The geometry is in the parent's coordinates, not relative to inner's corner. The 2 by 2
    // source becomes 10 by 10 and covers 3..12 on both axes, and inner clips that to 5..9. So
    // (4,4), (10,10) and (11,6) stay white even though the square covers them.
    o.Geo.Scale(5, 5);        // 10 x 10 ...
    o.Geo.Translate(3, 3);    // ... at 3..12, but only 5..9 is inside
    // Nearest filtering keeps every covered pixel exactly red, so whole colours can be compared
    // with EXPECT_EQ.
    o.Filtering = Filter::Nearest;
    inner.DrawImage(src, o);
    EXPECT_EQ(dst.At(5, 5), Red);
    EXPECT_EQ(dst.At(9, 9), Red);
    EXPECT_EQ(dst.At(4, 4), White);
    EXPECT_EQ(dst.At(10, 10), White);
    EXPECT_EQ(dst.At(11, 6), White);
}

TEST_F(PlatformTest, ScaledDrawingFollowsChangesOfTheSource) {
    Image src = Image::New(2, 2);
    src.Fill(Red);
    Image dst = Image::New(20, 20);
    DrawImageOptions o;
    // Scale 5, then translate (2,3): source pixel (0,0) covers dst 2..6 by 3..7 and pixel (1,1)
    // covers 7..11 by 8..12. (6,7) and (3,4) fall in the first area and (10,11) in the second.
    o.Geo.Scale(5, 5);
    o.Geo.Translate(2, 3);
    dst.DrawImage(src, o);
    EXPECT_EQ(dst.At(6, 7), Red);
    // Same size again after the source changed: the new pixels show.
    src.Fill(Blue);
    // Same source, same options: the draw must read the source's new pixels, or (6,7) would still
    // be red from the first draw.
    dst.DrawImage(src, o);
    EXPECT_EQ(dst.At(6, 7), Blue);
    src.Set(0, 0, Red);
    dst.DrawImage(src, o);
    EXPECT_EQ(dst.At(3, 4), Red);
    EXPECT_EQ(dst.At(10, 11), Blue);
    // A sub-image scaled to the same size is not mistaken for the whole.
    Image half = src.SubImage({1, 0, 2, 2});
    DrawImageOptions h;
    h.Geo.Scale(10, 5);
    h.Geo.Translate(2, 3);
    dst.DrawImage(half, h);
    EXPECT_EQ(dst.At(3, 4), Blue);
    // Transparent parts stay transparent when scaled.
    Image hole = Image::New(2, 2);
    hole.Fill(Transparent);
    // Refilling white first gives a known background, so a transparent draw that wrote anything
    // would show at (6,7).
    dst.Fill(White);
    dst.DrawImage(hole, o);
    EXPECT_EQ(dst.At(6, 7), White);
}

TEST_F(PlatformTest, AnOpaquePictureCoversAndOneWithAHoleBlends) {
    // Filled whole with an opaque colour: drawn scaled, it covers what is under it.
    Image src = Image::New(2, 2);
    src.Fill(Red);
    Image dst = Image::New(20, 20);
    dst.Fill(White);
    DrawImageOptions o;
    o.Geo.Scale(5, 5);
    o.Geo.Translate(2, 3);
    dst.DrawImage(src, o);
    EXPECT_EQ(dst.At(6, 7), Red);
    // A half-transparent pixel written into it afterwards: blended again.
    src.WritePixels({Red, Red, Red, Color{0, 0, 255, 128}});
    dst.Fill(White);
    dst.DrawImage(src, o);
    EXPECT_EQ(dst.At(3, 4), Red);
    const Color mixed = dst.At(10, 11);
    EXPECT_GT(mixed.R, 100);
    EXPECT_GT(mixed.B, 200);
    // Drawn at half strength, even an opaque picture blends.
    src.Fill(Red);
    dst.Fill(White);
    // Alpha scaled to 0.5: even a fully opaque red source leaves part of the white's green at
    // (6,7).
    o.Scale = {1, 1, 1, 0.5};
    dst.DrawImage(src, o);
    EXPECT_GT(dst.At(6, 7).G, 100);
    // A picture filled only in part is not taken for opaque.
    Image part = Image::New(2, 2);
    // Only the left column is filled; the right column stays transparent and maps onto (10,11),
    // which must therefore stay white.
    part.SubImage({0, 0, 1, 2}).Fill(Red);
    dst.Fill(White);
    o.Scale = {1, 1, 1, 1};
    dst.DrawImage(part, o);
    EXPECT_EQ(dst.At(10, 11), White);
}

TEST_F(PlatformTest, AnImageMadeWhereAnotherWasFreedIsDrawnIntoItself) {
    // A new image often gets the address of one just freed; drawing into it
    // must reach it, not the screen.
    for (int i = 0; i < 20; i++) {
        {
            // Each round frees this image at the end of its block before fresh is made, the order
            // the comment above relies on.
            Image old = Image::New(30, 30);
            old.Fill(Gray(10));
        }
        Image fresh = Image::New(30, 30);
        fresh.Fill(Gray(200));
        FillCircle(fresh, 15, 15, 5, Gray(7), false);
        // Read through a copy: reading the image itself would read wherever
        // the drawing went.
        Image copy = Image::New(30, 30);
        copy.DrawImage(fresh, {});
        // (5,5) is about 14 pixels from the circle's centre at (15,15), well outside radius 5, so
        // it keeps fresh's fill; (15,15) is the centre itself.
        ASSERT_EQ(copy.At(5, 5), Gray(200)) << i;
        ASSERT_EQ(copy.At(15, 15), Gray(7)) << i;
    }
}

TEST_F(PlatformTest, WrittenPixelsReadBackAsTheyWere) {
    Image img = Image::New(40, 30);
    // Columns 10..12 and rows 5..6 make 6 pixels, matching the length of the list written below.
    Image part = img.SubImage({10, 5, 13, 7});
    const std::vector<Color> pixels{{1, 2, 3, 255}, {250, 0, 7, 128}, {0, 0, 0, 0},
                                    {9, 9, 9, 255}, {200, 100, 50, 255}, {4, 5, 6, 7}};
    part.WritePixels(pixels);
    // All values read back unchanged, including the alpha 0 and alpha 128 pixels.
    EXPECT_EQ(part.ReadPixels(), pixels);
    EXPECT_EQ(img.At(9, 5), Transparent);  // nothing outside the part
    part.WritePixels({Black});             // a list of another length changes nothing
    EXPECT_EQ(part.ReadPixels(), pixels);
}

TEST_F(PlatformTest, ColorScaleMultipliesTheSource) {
    Image src = Image::New(4, 4);
    src.Fill(White);
    Image dst = Image::New(4, 4);
    dst.Fill(Black);
    DrawImageOptions o;
    // Red and blue are multiplied by zero, green and alpha kept, so white drawn over black becomes
    // green. G is checked with a margin rather than exactly.
    o.Scale = ColorScale{0, 1, 0, 1};
    dst.DrawImage(src, o);
    const Color c = dst.At(2, 2);
    EXPECT_EQ(c.R, 0);
    EXPECT_GE(c.G, 250);
    EXPECT_EQ(c.B, 0);
}

TEST_F(PlatformTest, RotationByHalfATurnAboutTheCentreMirrorsTheImage) {
    Image src = Image::New(2, 1);
    src.Set(0, 0, Red);
    src.Set(1, 0, Blue);
    Image dst = Image::New(20, 10);
    DrawImageOptions o;
    o.Filtering = Filter::Nearest;
    // Steps apply in order: scale to 20 by 10, move the centre (10,5) to the origin, turn half a
    // turn, move back. Red, which covered x 0..9, ends at 10..19, and blue ends at 0..9.
    o.Geo.Scale(10, 10);
    o.Geo.Translate(-10, -5);
    o.Geo.Rotate(std::numbers::pi);
    o.Geo.Translate(10, 5);
    dst.DrawImage(src, o);
    EXPECT_EQ(dst.At(3, 5), Blue);
    EXPECT_EQ(dst.At(16, 5), Red);
}

TEST_F(PlatformTest, PngRoundTripKeepsPixels) {
    Image img = Image::New(3, 2);
    img.Fill(Blue);
    img.Set(2, 1, Red);
    const std::string path = ::testing::TempDir() + "/platform_roundtrip.png";
    ASSERT_TRUE(img.SavePNG(path));
    std::ifstream f(path, std::ios::binary);
    // Reads the saved bytes back so that DecodePNG is tested on what SavePNG wrote.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    Image back = Image::DecodePNG(bytes);
    EXPECT_EQ(back.Width(), 3);
    EXPECT_EQ(back.Height(), 2);
    EXPECT_EQ(back.At(2, 1), Red);
    EXPECT_EQ(back.At(0, 0), Blue);
    std::remove(path.c_str());
    // Four arbitrary bytes are not a PNG: decoding must throw runtime_error rather than return an
    // image.
    const std::uint8_t junk[] = {1, 2, 3, 4};
    EXPECT_THROW(Image::DecodePNG(junk), std::runtime_error);
}

TEST_F(PlatformTest, ShapesCoverTheirAreaOnly) {
    Image dst = Image::New(40, 40);
    dst.Fill(White);
    // Radius 8 about (20,20): (20,13) is 7 away and covered, (20,30) is 10 away and not.
    FillCircle(dst, 20, 20, 8, Red);
    EXPECT_EQ(dst.At(20, 20), Red);
    EXPECT_EQ(dst.At(20, 13), Red);
    EXPECT_EQ(dst.At(20, 30), White);
    EXPECT_EQ(dst.At(5, 5), White);

    dst.Fill(White);
    // A ring 4 wide at radius 10 covers about 8..12 from the centre, so (30,20) is on it and the
    // centre is not. B is 255 in both white and blue, so the R bound is what shows the ring was
    // drawn.
    StrokeCircle(dst, 20, 20, 10, 4, Blue);
    EXPECT_EQ(dst.At(20, 20), White);  // hollow
    EXPECT_EQ(dst.At(30, 20).B, 255);
    EXPECT_LT(dst.At(30, 20).R, 200);

    dst.Fill(White);
    // Width 4 about y = 20 covers rows 18..21: (20,18) is black and (20,25) is untouched.
    StrokeLine(dst, 5, 20, 35, 20, 4, Black);
    EXPECT_EQ(dst.At(20, 20), Black);
    EXPECT_EQ(dst.At(20, 18), Black);
    EXPECT_EQ(dst.At(20, 25), White);
    // Anti-aliased edges are partly covered.
    dst.Fill(White);
    StrokeLine(dst, 5, 20, 35, 20, 1.0, Black);  // covers half of row 19 and half of row 20
    const Color edge = dst.At(20, 20);
    EXPECT_GT(edge.R, 0);
    EXPECT_LT(edge.R, 255);

    dst.Fill(White);
    // Angle 0 points right and pi/2 points down, because y grows downward. (27,27) is about 10
    // from the centre, inside radius 15.
    FillPie(dst, 20, 20, 15, 0, std::numbers::pi / 2, Red);  // lower right quarter on screen
    EXPECT_EQ(dst.At(27, 27), Red);
    EXPECT_EQ(dst.At(13, 13), White);
    EXPECT_EQ(dst.At(13, 27), White);

    dst.Fill(White);
    // The right angle sits at the origin, with its legs along the top and left edges. Points with
    // x + y below about 39 are inside: (5,5) is, (35,35) is not.
    FillTriangle(dst, 0, 0, 39, 0, 0, 39, Blue);
    EXPECT_EQ(dst.At(5, 5), Blue);
    EXPECT_EQ(dst.At(35, 35), White);
}

TEST_F(PlatformTest, FacesMeasureAndDrawSeveralLines) {
    const auto bytes = resources::platform_test_fonts().Open("resources/fonts/dejavu_sans_mono_1.ttf");
    ASSERT_TRUE(bytes.has_value());
    auto font = Font::Parse(*bytes);
    Face face(font, 20);
    EXPECT_GT(face.Ascent(), 10);
    EXPECT_GT(face.Descent(), 2);
    EXPECT_GE(face.LineGap(), 0);
    // One line's height is Ascent plus Descent; LineGap is not part of it.
    const double single = face.Ascent() + face.Descent();
    auto [w1, h1] = face.Measure("ab", 0);
    auto [w2, h2] = face.Measure("ab\nabcd", 0);
    // The second argument of Measure is the distance added per extra line. With 0, two lines
    // measure one line high; with LineSpacing, the height is one spacing plus one line.
    auto [w3, h3] = face.Measure("ab\nabcd", face.LineSpacing());
    EXPECT_DOUBLE_EQ(h1, single);
    EXPECT_DOUBLE_EQ(h2, single);  // line spacing 0: one line high whatever the count
    EXPECT_DOUBLE_EQ(w2, 2 * w1);  // monospaced: the longest line counts
    EXPECT_DOUBLE_EQ(h3, face.LineSpacing() + single);
    Face bigger(font, 40);
    // Twice the size gives roughly twice the width, within 2 pixels.
    EXPECT_NEAR(bigger.Measure("ab", 0).first, 2 * w1, 2);

    Image dst = Image::New(100, 60);
    dst.Fill(White);
    // Two lines of "MM" drawn at (10,5), tinted red by the colour scale; (5,5) lies left of where
    // the text starts.
    face.Draw(dst, "MM\nMM", 10, 5, face.LineSpacing(), ColorScale::Of(Red));
    int reddish = 0;
    for (const Color& c : dst.ReadPixels())
        if (c.R > 200 && c.G < 100) ++reddish;
    EXPECT_GT(reddish, 50);
    EXPECT_EQ(dst.At(5, 5), White);  // nothing left of the block

    // Six bytes that are not a font: Parse must throw runtime_error.
    const std::uint8_t junk[] = {0, 1, 0, 0, 9, 9};
    EXPECT_THROW(Font::Parse(junk), std::runtime_error);
}

TEST(EmbeddedTreeTest, NamesResolveUnderTheSingleTopFolder) {
    const EmbeddedTree& t = resources::platform_test_tree();
    // The root holds one folder, and every path is resolved from the root, so "a.txt" without the
    // folder in front is not found.
    EXPECT_EQ(t.ReadDir(""), std::vector<std::string>{"testtree"});
    EXPECT_EQ(t.ReadDir("testtree"), (std::vector<std::string>{"a.txt", "sub"}));
    auto a = t.Open("testtree/a.txt");
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(std::string(a->begin(), a->end()), "hello");
    auto b = t.Open("testtree/sub/b.bin");
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->size(), 3u);
    EXPECT_FALSE(t.Open("testtree/missing").has_value());
    EXPECT_FALSE(t.Open("a.txt").has_value());
}

// A game that records what each tick saw.
struct Recorder : Game {
    // Update appends once per Frame, so seen[i] is the input of the (i+1)th tick.
    std::vector<InputState> seen;
    LoopError Update(Engine& e) override {
        seen.push_back(e.Input());
        return std::nullopt;
    }
    // A red 4 by 4 block at the origin on black, which the mouse test reads back through
    // display.Pixel.
    void Draw(Engine&, Image& screen) override {
        screen.Fill(Black);
        screen.FillRect({0, 0, 4, 4}, Red);
    }
    // Returns the size it is given unchanged.
    std::pair<int, int> Layout(Engine&, int w, int h) override { return {w, h}; }
};

TEST_F(PlatformTest, MouseButtonDurationCountsTicksFromThePress) {
    Recorder g;
    display.MoveMouse(10, 12);
    display.Frame(g);
    // Duration counts ticks including the tick of the press: 1, then 2; the tick of the release
    // shows 0 and just-released.
    display.PressMouse();
    display.Frame(g);
    display.Frame(g);
    display.ReleaseMouse();
    display.Frame(g);
    // Press and release between two ticks still shows the press once.
    display.PressMouse();
    display.ReleaseMouse();
    // A press and release both queued before one tick: that tick shows a duration of 1 and
    // just-released together.
    display.Frame(g);
    ASSERT_EQ(g.seen.size(), 5u);
    EXPECT_EQ(g.seen[0].CursorPosition(), (std::pair{10, 12}));
    EXPECT_EQ(g.seen[0].MouseButtonPressDuration(), 0);
    EXPECT_EQ(g.seen[1].MouseButtonPressDuration(), 1);
    EXPECT_TRUE(g.seen[1].IsMouseButtonPressed());
    EXPECT_EQ(g.seen[2].MouseButtonPressDuration(), 2);
    EXPECT_FALSE(g.seen[3].IsMouseButtonPressed());
    EXPECT_TRUE(g.seen[3].IsMouseButtonJustReleased());
    EXPECT_EQ(g.seen[3].MouseButtonPressDuration(), 0);
    EXPECT_EQ(g.seen[4].MouseButtonPressDuration(), 1);
    EXPECT_TRUE(g.seen[4].IsMouseButtonJustReleased());
    EXPECT_EQ(display.Pixel(1, 1), Red);
    EXPECT_EQ(display.Pixel(10, 10), Black);
}

TEST_F(PlatformTest, FingersKeepTheirLastPositionInTheTickOfRelease) {
    Recorder g;
    display.Frame(g);
    // IDs 7 and 3, in that order: JustPressedTouchIDs keeps the order of the presses, not sorted
    // order.
    display.FingerDown(7, 5, 6);
    display.FingerDown(3, 40, 30);
    display.Frame(g);
    display.FingerMove(7, 8, 9);
    display.Frame(g);
    // The release tick still reports finger 7 at (8,9); the tick after it no longer reports the
    // release.
    display.FingerUp(7, 8, 9);
    display.Frame(g);
    display.Frame(g);
    ASSERT_EQ(g.seen.size(), 5u);
    EXPECT_EQ(g.seen[1].JustPressedTouchIDs(), (std::vector<TouchID>{7, 3}));
    EXPECT_EQ(g.seen[1].TouchPosition(7), (std::pair{5, 6}));
    EXPECT_EQ(g.seen[1].TouchPosition(3), (std::pair{40, 30}));
    EXPECT_TRUE(g.seen[2].JustPressedTouchIDs().empty());
    EXPECT_EQ(g.seen[2].TouchPosition(7), (std::pair{8, 9}));
    EXPECT_TRUE(g.seen[3].IsTouchJustReleased(7));
    EXPECT_EQ(g.seen[3].TouchPosition(7), (std::pair{8, 9}));
    EXPECT_FALSE(g.seen[4].IsTouchJustReleased(7));
}

TEST_F(PlatformTest, TypedCharactersAndKeysBelongToOneTick) {
    Recorder g;
    // Both characters, one of them multi-byte, reach the first tick's InputChars as UTF-32; the
    // second tick gets none.
    display.Type("aé");
    display.PressKey(Key::Tab);
    display.Frame(g);
    display.Frame(g);
    EXPECT_EQ(g.seen[0].InputChars(), U"aé");
    EXPECT_TRUE(g.seen[0].IsKeyJustPressed(Key::Tab));
    EXPECT_FALSE(g.seen[0].IsKeyJustPressed(Key::Enter));
    EXPECT_TRUE(g.seen[1].InputChars().empty());
    EXPECT_FALSE(g.seen[1].IsKeyJustPressed(Key::Tab));
}

TEST_F(PlatformTest, ArrowKeysEscapeAndWheelNotchesBelongToOneTick) {
    Recorder g;
    display.PressKey(Key::Left);
    display.PressKey(Key::Escape);
    // Notches queued before one tick add up: 1 + 2 gives WheelY 3; the next tick gets -1, and the
    // one after that gets 0.
    display.TurnWheel(1);
    display.TurnWheel(2);
    display.Frame(g);
    display.TurnWheel(-1);
    display.PressKey(Key::Right);
    display.Frame(g);
    display.Frame(g);
    ASSERT_EQ(g.seen.size(), 3u);
    EXPECT_TRUE(g.seen[0].IsKeyJustPressed(Key::Left));
    EXPECT_TRUE(g.seen[0].IsKeyJustPressed(Key::Escape));
    EXPECT_FALSE(g.seen[0].IsKeyJustPressed(Key::Right));
    EXPECT_DOUBLE_EQ(g.seen[0].WheelY(), 3.0);
    EXPECT_TRUE(g.seen[1].IsKeyJustPressed(Key::Right));
    EXPECT_FALSE(g.seen[1].IsKeyJustPressed(Key::Left));
    EXPECT_DOUBLE_EQ(g.seen[1].WheelY(), -1.0);
    EXPECT_DOUBLE_EQ(g.seen[2].WheelY(), 0.0);
}

}  // namespace
}  // namespace zarvok::platform
