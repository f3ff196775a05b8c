/*
 * Maps between game units and view pixels through one anchor pair and a zoom: a point's pixel is
 * pixels + (point - game) * zoom. Zooms re-anchor at a pixel before scaling, and drags re-anchor
 * on every update.
 */
#include "vindle/camera.h"

#include "vindle/draw.h"

namespace zarvok::vindle {

std::pair<double, double> Camera::GameToPixels1(double x, double y) const {
    // ax, ay is the pixel where the game origin falls; e.g. game (10, 0) shown at pixel (100, 0)
    // with zoom 2 puts the origin at pixel 80.
    const double ax = pixels_.X - game_.X * zoom_, ay = pixels_.Y - game_.Y * zoom_;
    return {x * zoom_ + ax, y * zoom_ + ay};
}

VecF Camera::GameToPixels2(VecF v) const {
    const auto [x, y] = GameToPixels1(v.X, v.Y);
    return {x, y};
}

std::pair<double, double> Camera::PixelsToGame1(double x, double y) const {
    const double ax = pixels_.X - game_.X * zoom_, ay = pixels_.Y - game_.Y * zoom_;
    return {(x - ax) / zoom_, (y - ay) / zoom_};
}

VecF Camera::PixelsToGame2(VecF v) const {
    const auto [x, y] = PixelsToGame1(v.X, v.Y);
    return {x, y};
}

void Camera::Jump(VecF gamePoint, VecF pixelPoint) {
    game_ = gamePoint;
    pixels_ = pixelPoint;
}

// A drag pins the game point first touched to the finger's current pixel, so the view follows the
// finger.
void Camera::Move(VecF firstGame, VecF currentPixels) { Jump(firstGame, currentPixels); }

void Camera::Zoom(double factor) {
    // The game point under the centre becomes the anchor, so the scale below changes only the zoom
    // around it.
    if (w_ != 0 && h_ != 0) {
        const VecF centre{w_ * 0.5, h_ * 0.5};
        game_ = PixelsToGame2(centre);
        pixels_ = centre;
    }
    zoom_ *= factor;
}

void Camera::ZoomAt(VecF pixel, double factor) {
    game_ = PixelsToGame2(pixel);
    pixels_ = pixel;
    zoom_ *= factor;
}

void Camera::SetOutDim(const platform::Image& dst) { SetOutDim(dst.Width(), dst.Height()); }

void Camera::SetOutDim(int w, int h) {
    w_ = w;
    h_ = h;
}

platform::DrawImageOptions Camera::Dio(const platform::Image& img, double x, double y, Anchor anchor, double gw,
                                       double gh, double r) const {
    const auto [px, py] = GameToPixels1(x, y);
    return vindle::Dio(img, px, py, anchor, gw * zoom_, gh * zoom_, r);
}

void Camera::Draw(platform::Image& dst, const platform::Image& img, double x, double y, Anchor anchor, double gw,
                  double gh, double r) {
    // Records dst's size so that a later Zoom centres on this destination.
    SetOutDim(dst);
    Draw1(dst, img, Dio(img, x, y, anchor, gw, gh, r));
}

Camera NewCamera(VecF game, VecF pixels, double zoom) { return Camera(game, pixels, zoom); }

CameraTouch::CameraTouch(Camera& cam, LTouch touch) : c_(&cam), lt_(std::move(touch)) {
    const auto [x, y] = c_->PixelsToGame1(lt_.X(), lt_.Y());
    initTouch_ = {x, y};
}

bool CameraTouch::Update() {
    if (lt_.Released()) return false;
    c_->Move(initTouch_, lt_.VecF());
    return true;
}

}  // namespace zarvok::vindle
