/*
 * Checks how the vindle Camera maps between game units and pixels: points and sizes in both
 * directions, re-anchoring with Jump, zooming about the centre of the last drawn destination or
 * about a chosen pixel, and Draw recording the destination size. The last test runs a CameraTouch
 * drag through a headless Scene. There a leaf view sets the camera's output size on each draw and
 * starts a drag for a new touch. The test checks that a game point moves by the finger's pixel
 * offset while the zoom stays unchanged.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "vindle/camera.h"

namespace zarvok::vindle {
namespace {

TEST(CameraTest, ConvertsBetweenGameUnitsAndPixels) {
    // Game (0,0) sits at pixel (100,50) with 2 pixels per unit, so game (10,5) maps to (100+20,
    // 50+10) = (120,60) and (-3,4) to (94,58). Sizes only scale: 7 units become 14 pixels.
    Camera c = NewCamera({0, 0}, {100, 50}, 2);
    EXPECT_EQ(c.GameToPixels1(10, 5), (std::pair{120.0, 60.0}));
    EXPECT_EQ(c.PixelsToGame1(120, 60), (std::pair{10.0, 5.0}));
    EXPECT_EQ(c.GameToPixels2({-3, 4}), (VecF{94, 58}));
    EXPECT_EQ(c.PixelsToGame2({94, 58}), (VecF{-3, 4}));
    EXPECT_DOUBLE_EQ(c.GameToPixelsSize(7), 14);
    EXPECT_DOUBLE_EQ(c.PixelsToGameSize(7), 3.5);
    // Another anchor pair for the same view converts the same way.
    c.Jump({10, 5}, {120, 60});
    // The new pair (10,5)→(120,60) puts game (0,0) at 120-2·10 = 100 and 60-2·5 = 50, the same
    // mapping as before.
    EXPECT_EQ(c.GameToPixels1(0, 0), (std::pair{100.0, 50.0}));
}

TEST(CameraTest, ZoomKeepsTheCentreOfTheLastDestination) {
    Camera c = NewCamera({3, 7}, {40, 10}, 1.5);
    c.SetOutDim(200, 100);
    const VecF centre = c.PixelsToGame2({100, 50});
    c.Zoom(1.1);
    const VecF after = c.GameToPixels2(centre);
    EXPECT_NEAR(after.X, 100, 1e-9);
    EXPECT_NEAR(after.Y, 50, 1e-9);
    EXPECT_DOUBLE_EQ(c.GetZoom(), 1.5 * 1.1);
}

// ZoomAt keeps the game point under the given pixel, here (30,80), instead of the centre.
TEST(CameraTest, ZoomAtKeepsTheGamePointUnderThatPixel) {
    Camera c = NewCamera({3, 7}, {40, 10}, 1.5);
    c.SetOutDim(200, 100);
    const VecF under = c.PixelsToGame2({30, 80});
    c.ZoomAt({30, 80}, 1.1 * 1.1);
    const VecF after = c.GameToPixels2(under);
    EXPECT_NEAR(after.X, 30, 1e-9);
    EXPECT_NEAR(after.Y, 80, 1e-9);
    EXPECT_DOUBLE_EQ(c.GetZoom(), 1.5 * 1.1 * 1.1);
}

// With no destination size known, game (3,7) stays on pixel (40,10). One unit to the right lands
// 1.5·2 = 3 pixels further, at 43.
TEST(CameraTest, ZoomBeforeAnyDrawScalesAboutTheAnchorPair) {
    Camera c = NewCamera({3, 7}, {40, 10}, 1.5);
    c.Zoom(2);
    EXPECT_EQ(c.GameToPixels1(3, 7), (std::pair{40.0, 10.0}));
    EXPECT_EQ(c.GameToPixels1(4, 7), (std::pair{43.0, 10.0}));
}

// The sub-image spans (8,8) to (48,38), so Draw records an output of 40x30. Pixel checks read dst,
// offset by the area's origin of 8.
TEST(CameraTest, DrawRemembersTheDestinationSize) {
    platform::Headless screen(64, 64);
    Image dst = Image::New(64, 64);
    dst.Fill(platform::White);
    Image area = dst.SubImage({8, 8, 48, 38});
    Image img = Image::New(1, 1);
    img.Fill(platform::Black);
    Camera c = NewCamera({0, 0}, {0, 0}, 4);
    c.Draw(area, img, 2, 2, LT, 1, 1, 0);  // pixels 8..12 of the area
    EXPECT_EQ(c.OutW(), 40);
    EXPECT_EQ(c.OutH(), 30);
    EXPECT_EQ(dst.At(8 + 9, 8 + 9), platform::Black);
    EXPECT_EQ(dst.At(8 + 7, 8 + 9), platform::White);
    EXPECT_EQ(dst.At(8 + 13, 8 + 9), platform::White);
}

// A view that starts a drag on every press, as the map view does.
class DragView : public LeafInterface {
public:
    explicit DragView(Camera& c) : cam(c) {}
    // Recording the destination size on every draw gives Zoom a centre to keep.
    void Draw(Image& dst) override { cam.SetOutDim(dst); }
    // Fills the whole available area, so any press on the screen reaches this view.
    Opt Layout(int w, int h) override {
        return NewBopt([](int aw, int ah) { return GeomBox{0, 0, aw, ah}; }, LT, 0, std::nullopt, true).Layout(w, h);
    }
    // Advances the current drag first and drops it once CameraTouch::Update returns false, as it
    // does after release (see the test below). A touch starts a new drag only while none is held.
    void Update(const Input& in) override {
        if (drag && !drag->Update()) drag.reset();
        for (auto& t : in.Touches())
            if (!drag) drag.emplace(cam, t);
    }
    // A reference, so the camera must outlive the view.
    Camera& cam;
    std::optional<CameraTouch> drag;
};

// The mouse moves from (60,70) to (90,50), a pixel offset of (+30,-20). Any game point must shift
// by exactly that, and it must stay there after release.
TEST(CameraTouchTest, DragMovesEveryPointWithTheFingerAndReleaseKeepsIt) {
    Camera cam = NewCamera({0, 0}, {50, 50}, 2);
    auto root = NewRoot(platform::White);
    auto view = std::make_shared<DragView>(cam);
    root->AddLeaf(view);
    testing::Scene s(root, 200, 150);
    // The first frame lays out and draws the view, so the camera knows its output size before the
    // press.
    s.Frame();
    const VecF point{12, -4};
    const VecF before = cam.GameToPixels2(point);
    s.screen.MoveMouse(60, 70);
    s.screen.PressMouse();
    s.Frame();
    s.screen.MoveMouse(75, 60);
    s.Frame();
    s.screen.MoveMouse(90, 50);
    s.Frame();
    VecF moved = cam.GameToPixels2(point);
    EXPECT_DOUBLE_EQ(moved.X - before.X, 30);
    EXPECT_DOUBLE_EQ(moved.Y - before.Y, -20);
    EXPECT_DOUBLE_EQ(cam.GetZoom(), 2);
    s.screen.ReleaseMouse();
    s.Frame();
    EXPECT_FALSE(view->drag.has_value());
    moved = cam.GameToPixels2(point);
    EXPECT_DOUBLE_EQ(moved.X - before.X, 30);
    EXPECT_DOUBLE_EQ(moved.Y - before.Y, -20);
}

}  // namespace
}  // namespace zarvok::vindle
