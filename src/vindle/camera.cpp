#include "vindle/camera.h"

#include "vindle/draw.h"

namespace zarvok::vindle {

std::pair<double, double> Camera::GameToPixels1(double x, double y) const {
    const double ax = pixels.X - game.X * zoom, ay = pixels.Y - game.Y * zoom;
    return {x * zoom + ax, y * zoom + ay};
}

VecF Camera::GameToPixels2(VecF v) const {
    const auto [x, y] = GameToPixels1(v.X, v.Y);
    return {x, y};
}

std::pair<double, double> Camera::PixelsToGame1(double x, double y) const {
    const double ax = pixels.X - game.X * zoom, ay = pixels.Y - game.Y * zoom;
    return {(x - ax) / zoom, (y - ay) / zoom};
}

VecF Camera::PixelsToGame2(VecF v) const {
    const auto [x, y] = PixelsToGame1(v.X, v.Y);
    return {x, y};
}

void Camera::Jump(VecF gamePoint, VecF pixelPoint) {
    game = gamePoint;
    pixels = pixelPoint;
}

void Camera::Move(VecF firstGame, VecF currentPixels) { Jump(firstGame, currentPixels); }

void Camera::Zoom(double factor) {
    if (w != 0 && h != 0) {
        const VecF centre{w * 0.5, h * 0.5};
        game = PixelsToGame2(centre);
        pixels = centre;
    }
    zoom *= factor;
}

void Camera::SetOutDim(const platform::Image& dst) {
    w = dst.Width();
    h = dst.Height();
}

platform::DrawImageOptions Camera::Dio(const platform::Image& img, double x, double y, Anchor anchor, double gw,
                                       double gh, double r) const {
    const auto [px, py] = GameToPixels1(x, y);
    return vindle::Dio(img, px, py, anchor, gw * zoom, gh * zoom, r);
}

void Camera::Draw(platform::Image& dst, const platform::Image& img, double x, double y, Anchor anchor, double gw,
                  double gh, double r) {
    SetOutDim(dst);
    Draw1(dst, img, Dio(img, x, y, anchor, gw, gh, r));
}

Camera NewCamera(VecF game, VecF pixels, double zoom) { return Camera(game, pixels, zoom); }

CameraTouch::CameraTouch(Camera& cam, LTouch touch) : c(&cam), lt(std::move(touch)) {
    const auto [x, y] = c->PixelsToGame1(lt.X(), lt.Y());
    initTouch = {x, y};
}

bool CameraTouch::Update() {
    if (lt.Released()) return false;
    c->Move(initTouch, lt.VecF());
    return true;
}

}  // namespace zarvok::vindle
