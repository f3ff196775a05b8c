#pragma once

#include "platform/image.h"
#include "utils/vecf.h"
#include "vindle/anchor.h"
#include "vindle/tree.h"

namespace zarvok::vindle {

using utils::VecF;

// A uniform scale plus a translation from game units to the pixels of a view:
// the game point `game` is shown at `pixels`.
class Camera {
public:
    Camera(VecF game, VecF pixels, double zoom) : game(game), pixels(pixels), zoom(zoom) {}

    std::pair<double, double> GameToPixels1(double x, double y) const;
    VecF GameToPixels2(VecF v) const;
    std::pair<double, double> PixelsToGame1(double x, double y) const;
    VecF PixelsToGame2(VecF v) const;
    double GameToPixelsSize(double s) const { return s * zoom; }
    double PixelsToGameSize(double s) const { return s / zoom; }
    double GetZoom() const { return zoom; }
    // Shows gamePoint at pixelPoint, zoom unchanged.
    void Jump(VecF gamePoint, VecF pixelPoint);
    void Move(VecF firstGame, VecF currentPixels);
    // Scales about the centre of the last destination (about the current
    // anchor pair before the camera has drawn).
    void Zoom(double factor);
    void SetOutDim(const platform::Image& dst);
    platform::DrawImageOptions Dio(const platform::Image& img, double x, double y, Anchor anchor, double w, double h,
                                   double r) const;
    void Draw(platform::Image& dst, const platform::Image& img, double x, double y, Anchor anchor, double w,
              double h, double r);

    VecF game;
    VecF pixels;
    double zoom;
    int w = 0;
    int h = 0;
};

Camera NewCamera(VecF game, VecF pixels, double zoom);

// A one-finger (or mouse) drag that pans a camera.
class CameraTouch {
public:
    CameraTouch(Camera& c, LTouch lt);
    // False once the touch is released (the camera stays where the drag left it).
    bool Update();

    Camera* c;
    VecF initTouch;
    LTouch lt;
};

}  // namespace zarvok::vindle
