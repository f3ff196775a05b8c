/*
 * Turns declared geometry into the Opt of one layout pass, and builds size functions that map an
 * offered width and height to a width and height truncated toward zero. Bopt::Layout asks its
 * GeomFunc for the box and copies its own anchor, border, fill and visibility beside it.
 */
#include "vindle/geometry.h"

#include <algorithm>
#include <cmath>

namespace zarvok::vindle {

Opt Bopt::Layout(int availW, int availH) {
    // Without a GeomFunc the box is all zeros, so the component is 0 x 0 at the offered area's
    // origin.
    const GeomBox g = Geom ? Geom(availW, availH) : GeomBox{};
    return Opt{g.X, g.Y, g.Width, g.Height, Anchor, Border, FillColor, Visible};
}

Bopt NewBopt(GeomFunc geom, Anchor anchor, int border, std::optional<Color> fillColor, bool visible) {
    return Bopt(std::move(geom), anchor, border, fillColor, visible);
}

namespace {
std::pair<int, int> Trunc(double w, double h) { return {static_cast<int>(w), static_cast<int>(h)}; }
}  // namespace

SizeFunc NiceScaler(double wscale, double hscale, double w2h) {
    return [=](int W, int H) {
        // m is the width, the smaller of the width share and the width that the height share
        // allows: W=800, H=600, wscale=hscale=0.5, w2h=2 gives min(400, 150) = 150, so 150 x 300.
        const double m = std::min(W * wscale, H * hscale / w2h);
        return Trunc(m, m * w2h);
    };
}

SizeFunc QuadraticScaler(double takenSpace, double w2h) {
    return [=](int W, int H) {
        // The area s * s * w2h equals W * H * takenSpace: W=H=100, takenSpace=0.25, w2h=1 gives 50
        // x 50.
        const double s = std::sqrt(static_cast<double>(W) * H * takenSpace / w2h);
        return Trunc(s, s * w2h);
    };
}

SizeFunc StandardScaler(double wScale, double hScale) {
    return [=](int W, int H) { return Trunc(W * wScale, H * hScale); };
}

SizeFunc FixedRationScalerH(double hScale, double rw, double rh) {
    // H=600, hScale=0.1, rw=4, rh=3 gives a height of 60 and a width of 80.
    return [=](int, int H) { return Trunc((rw / rh) * (H * hScale), H * hScale); };
}

}  // namespace zarvok::vindle
