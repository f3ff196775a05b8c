#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "platform/color.h"
#include "vindle/anchor.h"

namespace zarvok::vindle {

using Color = platform::Color;

// The geometry of a component for one layout pass.
struct Opt {
    int X = 0;  // anchor point, relative to the parent's offered area
    int Y = 0;
    int Width = 0;  // border included
    int Height = 0;
    vindle::Anchor Anchor = LT;
    int Border = 0;  // black frame inside the rectangle
    std::optional<Color> FillColor;
    bool Visible = true;  // false: the subtree is neither drawn nor updated
};

struct GeomBox {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};
// Available width and height -> placement and size.
using GeomFunc = std::function<GeomBox(int availW, int availH)>;

class Layouter {
public:
    virtual ~Layouter() = default;
    virtual Opt Layout(int availW, int availH) = 0;
};

// The declared geometry that widgets carry.
struct Bopt : Layouter {
    GeomFunc Geom;
    vindle::Anchor Anchor = LT;
    int Border = 0;
    std::optional<Color> FillColor;
    bool Visible = true;

    Bopt() = default;
    Bopt(GeomFunc geom, vindle::Anchor anchor, int border, std::optional<Color> fillColor, bool visible)
        : Geom(std::move(geom)), Anchor(anchor), Border(border), FillColor(fillColor), Visible(visible) {}
    Opt Layout(int availW, int availH) override;
};

Bopt NewBopt(GeomFunc geom, Anchor anchor, int border, std::optional<Color> fillColor, bool visible);

// Geometry scalers: available (W, H) -> (width, height), each truncated toward zero.
using SizeFunc = std::function<std::pair<int, int>(int availW, int availH)>;
// The largest box with height = w2h * width within the shares of width and height.
SizeFunc NiceScaler(double wscale, double hscale, double w2h);
// The share takenSpace of the available area at the aspect w2h.
SizeFunc QuadraticScaler(double takenSpace, double w2h);
SizeFunc StandardScaler(double wScale, double hScale);
// The share hScale of the height and a width of rw:rh.
SizeFunc FixedRationScalerH(double hScale, double rw, double rh);

}  // namespace zarvok::vindle
