/*
 * Builds the image transforms used for anchored drawing and places text, applying both against the
 * destination's bounds; the Draw variants fill in defaults and go through Dio and Draw1.
 */
#include "vindle/draw.h"

namespace zarvok::vindle {

platform::DrawImageOptions Dio(const Image& img, double x, double y, Anchor anchor, double w, double h, double r) {
    const auto [ox, oy] = anchoredXYFloat(x, y, anchor, w, h);
    platform::DrawImageOptions o;
    // The order matters: scale to the box, move its centre to the origin, rotate, move back, then
    // shift to the anchored corner, so rotation turns about the box centre.
    o.Geo.Scale(w / img.Width(), h / img.Height());
    o.Geo.Translate(-w / 2, -h / 2);
    o.Geo.Rotate(r);
    o.Geo.Translate(w / 2, h / 2);
    o.Geo.Translate(ox, oy);
    o.Filtering = platform::Filter::Linear;
    return o;
}

void Draw1(Image& dst, const Image& img, platform::DrawImageOptions options) {
    options.Geo.Translate(dst.Bounds().MinX, dst.Bounds().MinY);
    dst.DrawImage(img, options);
}

void Draw2(Image& dst, const Image& img, double x, double y, Anchor anchor, double w, double h, double r) {
    Draw1(dst, img, Dio(img, x, y, anchor, w, h, r));
}

void Draw3(Image& dst, const Image& img, double x, double y, Anchor anchor, double w, double h) {
    Draw2(dst, img, x, y, anchor, w, h, 0);
}

void Draw4(Image& dst, const Image& img) { Draw3(dst, img, 0, 0, LT, dst.Width(), dst.Height()); }

std::pair<int, int> ImgSize(const Image& img) { return {img.Width(), img.Height()}; }

// The full line spacing, passed to face.Draw so that multi-line text keeps even steps between
// lines.
double GetFontSpacing(const platform::Face& face) { return face.Ascent() + face.Descent() + face.LineGap(); }

void Text(Image& dst, std::string_view s, const platform::Face& face, int x, int y, Anchor anchor, int padX,
          int padY, platform::Color color) {
    const auto [mw, mh] = face.Measure(s, 0);
    const auto [tx, ty] = anchoredXY(x, y, anchor, static_cast<int>(mw), static_cast<int>(mh));
    // The anchor is applied to the measured text size, and then the paddings and dst's minimum
    // corner are added.
    const int px = tx + padX + dst.Bounds().MinX, py = ty + padY + dst.Bounds().MinY;
    face.Draw(dst, s, px, py, GetFontSpacing(face), platform::ColorScale::Of(color));
}

}  // namespace zarvok::vindle
