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
    Camera(VecF game, VecF pixels, double zoom) : game_(game), pixels_(pixels), zoom_(zoom) {}

    std::pair<double, double> GameToPixels1(double x, double y) const;
    VecF GameToPixels2(VecF v) const;
    std::pair<double, double> PixelsToGame1(double x, double y) const;
    VecF PixelsToGame2(VecF v) const;
    double GameToPixelsSize(double s) const { return s * zoom_; }
    double PixelsToGameSize(double s) const { return s / zoom_; }
    double GetZoom() const { return zoom_; }
    // The anchor pair: the game point shown at the pixel.
    VecF GamePoint() const { return game_; }
    VecF PixelPoint() const { return pixels_; }
    // Size of the last destination (0 x 0 until it is known).
    int OutW() const { return w_; }
    int OutH() const { return h_; }
    // Shows gamePoint at pixelPoint, zoom unchanged.
    void Jump(VecF gamePoint, VecF pixelPoint);
    void Move(VecF firstGame, VecF currentPixels);
    // Scales about the centre of the last destination (about the current
    // anchor pair before the camera has drawn).
    void Zoom(double factor);
    // Scales about a pixel of the view: the game point under it stays there.
    void ZoomAt(VecF pixel, double factor);
    void SetOutDim(const platform::Image& dst);
    void SetOutDim(int w, int h);
    platform::DrawImageOptions Dio(const platform::Image& img, double x, double y, Anchor anchor, double w, double h,
                                   double r) const;
    void Draw(platform::Image& dst, const platform::Image& img, double x, double y, Anchor anchor, double w,
              double h, double r);

private:
    VecF game_;
    VecF pixels_;
    double zoom_;
    int w_ = 0;
    int h_ = 0;
};

Camera NewCamera(VecF game, VecF pixels, double zoom);

// A one-finger (or mouse) drag that pans a camera.
class CameraTouch {
public:
    CameraTouch(Camera& c, LTouch lt);
    // False once the touch is released (the camera stays where the drag left it).
    bool Update();
    // The game point that was under the touch when the drag began.
    VecF InitTouch() const { return initTouch_; }

private:
    Camera* c_;
    VecF initTouch_;
    LTouch lt_;
};

}  // namespace zarvok::vindle
