#pragma once

#include <memory>
#include <vector>

#include "platform/color.h"
#include "platform/image.h"
#include "utils/vecf.h"
#include "vindle/geometry.h"

namespace zarvok::vindle {

using platform::Image;

// One press of the left mouse button or one finger, in logical-screen pixels.
// The framework writes it every tick while it lasts; components that hold it
// read it later.
struct GTouch {
    int GlobX = 0;
    int GlobY = 0;
    int Counter = 0;        // ticks since the press was first seen
    bool Released = false;  // set in the tick the release is seen, never cleared
    bool focusingTouch = false;
};

struct component;
class Layout;

// A touch seen from the component it was delivered to.
class LTouch {
public:
    LTouch() = default;
    LTouch(std::shared_ptr<GTouch> t, std::weak_ptr<const component> c) : touch_(std::move(t)), comp_(std::move(c)) {}

    const GTouch& G() const { return *touch_; }
    int GlobX() const { return touch_->GlobX; }
    int GlobY() const { return touch_->GlobY; }
    int Counter() const { return touch_->Counter; }
    bool Released() const { return touch_->Released; }
    // Relative to the component's current top-left corner.
    int X() const;
    int Y() const;
    utils::VecF VecF() const { return {static_cast<double>(X()), static_cast<double>(Y())}; }
    // Within the component's rectangle, edges included.
    bool InMe() const;
    bool Valid() const { return touch_ != nullptr; }

private:
    std::shared_ptr<GTouch> touch_;
    std::weak_ptr<const component> comp_;
};

// What a leaf's Update receives each tick.
class Input {
public:
    Input(std::vector<std::shared_ptr<GTouch>> touches, std::shared_ptr<const component> comp, bool isMouseAbove)
        : touches_(std::move(touches)), comp_(std::move(comp)), isMouseAbove_(isMouseAbove) {}
    // Touches newly delivered to this component in this tick.
    std::vector<LTouch> Touches() const;
    bool IsMouseAbove() const { return isMouseAbove_; }
    bool IsFocused() const;

private:
    std::vector<std::shared_ptr<GTouch>> touches_;
    std::shared_ptr<const component> comp_;
    bool isMouseAbove_;
};

class LeafInterface {
public:
    virtual ~LeafInterface() = default;
    virtual void Draw(Image& dst) = 0;
    virtual Opt Layout(int availW, int availH) = 0;
    virtual void Update(const Input& in) = 0;
};

// A node of the tree: exactly one of leaf and layout is set.
struct component {
    std::shared_ptr<LeafInterface> leaf;
    std::shared_ptr<vindle::Layout> layout;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // absolute, inclusive, from the last layout pass
    bool isMeOrMyDescendantFocused = false;
    // Until its first layout pass a node is not shown and takes no input.
    Opt lastOpt = [] {
        Opt o;
        o.Visible = false;
        return o;
    }();

    ~component();
    bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

using Children = std::vector<std::shared_ptr<component>>;

// A container; earlier children lie below later ones.
class Layout {
public:
    explicit Layout(std::shared_ptr<Layouter> l) : layouter(std::move(l)) {}
    void AddLeaf(std::shared_ptr<LeafInterface> leaf);
    void AddLayout(std::shared_ptr<Layout> layout);
    bool IsMeOrMyDescandantFocused() const;

    Children childs;
    Opt opt;
    std::shared_ptr<vindle::Layouter> layouter;
    std::weak_ptr<component> you;
};

std::shared_ptr<Layout> NewLayout(std::shared_ptr<Layouter> layouter);
// Convenience: a container whose geometry is this Bopt.
std::shared_ptr<Layout> NewLayout(Bopt bopt);

class Root {
public:
    explicit Root(platform::Color c) : color(c) {}
    void AddLeaf(std::shared_ptr<LeafInterface> leaf);
    void AddLayout(std::shared_ptr<Layout> layout);

    platform::Color color;
    Children childs;
};

std::shared_ptr<Root> NewRoot(platform::Color fillColor);

// --- the tree's passes, used by the Game of vindle ---
void layoutNode(component& c, int x1, int y1, int x2, int y2);
void drawNode(component& c, Image& dst);
void clearFocus(Children& nodes);
// Routes touches over siblings (top-most first) and updates every visible one.
void distribute(Children& nodes, std::vector<std::shared_ptr<GTouch>> touches, bool mouseFlag, int cursorX,
                int cursorY);
// Marks the node holding target (and every container on the way); false if absent.
bool markFocused(component& c, const void* leafTarget, const Layout* layoutTarget);

}  // namespace zarvok::vindle
