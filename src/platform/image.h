#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/geom.h"

namespace zarvok::platform {

class Texture;  // owned GPU/software surface, internal

enum class Filter { Nearest, Linear };

struct DrawImageOptions {
    GeoM Geo;                  // maps the source's own pixels onto the destination's
    ColorScale Scale;          // applied to every source pixel
    Filter Filtering = Filter::Linear;
};

// A picture that can be drawn from and drawn into. Copies and sub-images share
// the pixels. Every image and sub-image uses the coordinates of the image it was
// cut from: a sub-image's Bounds() starts where it lies in its parent, and
// drawing into it is clipped to those bounds.
class Image {
public:
    Image() = default;
    // A transparent image; requires a display (window or headless).
    static Image New(int width, int height);
    // Decodes a PNG; throws std::runtime_error when the bytes are not one.
    static Image DecodePNG(std::span<const std::uint8_t> bytes);

    bool Valid() const { return texture_ != nullptr; }
    Rect Bounds() const { return bounds_; }
    int Width() const { return bounds_.Width(); }
    int Height() const { return bounds_.Height(); }

    // The part r of this image, intersected with its bounds.
    Image SubImage(const Rect& r) const;

    // Replaces every pixel within the bounds by c.
    void Fill(Color c);
    // Blends c over the rectangle r (clipped to the bounds).
    void FillRect(const Rect& r, Color c);
    // Puts src's pixels at (x, y) of this image as they are, without blending
    // (transparent pixels of src stay transparent here).
    void CopyFrom(const Image& src, int x, int y);
    // Several rectangles of one colour in one go (a frame's four sides).
    void FillRects(std::span<const Rect> rects, Color c);
    void DrawImage(const Image& src, const DrawImageOptions& options);

    // Pixels in the image's own coordinates; outside the bounds reads transparent
    // and writes nothing.
    Color At(int x, int y) const;
    void Set(int x, int y, Color c);
    // Every pixel of the bounds, row by row.
    std::vector<Color> ReadPixels() const;
    // Replaces every pixel of the bounds, row by row, as ReadPixels gives
    // them; a list of another length changes nothing.
    void WritePixels(const std::vector<Color>& pixels);
    // Writes the bounds' pixels as a PNG file; false on failure.
    bool SavePNG(const std::string& path) const;

    Texture* texture() const { return texture_.get(); }

private:
    Image(std::shared_ptr<Texture> t, Rect b) : texture_(std::move(t)), bounds_(b) {}
    std::shared_ptr<Texture> texture_;
    Rect bounds_;
};

}  // namespace zarvok::platform
