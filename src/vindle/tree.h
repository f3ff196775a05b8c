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
struct TreeWalk;

// A container; earlier children lie below later ones. Children are added
// through AddLeaf and AddLayout only (which also tie a container to its node).
class Layout {
public:
    explicit Layout(std::shared_ptr<Layouter> l) : layouter_(std::move(l)) {}
    void AddLeaf(std::shared_ptr<LeafInterface> leaf);
    void AddLayout(std::shared_ptr<Layout> layout);
    bool IsMeOrMyDescandantFocused() const;
    const Children& Childs() const { return childs_; }
    // The geometry of the last layout pass.
    const Opt& LastOpt() const { return opt_; }
    // What places it (a Bopt for the convenience form below); its owner may
    // change it, for example to hide the container with its children.
    const std::shared_ptr<vindle::Layouter>& Placement() const { return layouter_; }

private:
    friend struct TreeWalk;
    Children childs_;
    Opt opt_;
    std::shared_ptr<vindle::Layouter> layouter_;
    std::weak_ptr<component> you_;
};

std::shared_ptr<Layout> NewLayout(std::shared_ptr<Layouter> layouter);
// Convenience: a container whose geometry is this Bopt.
std::shared_ptr<Layout> NewLayout(Bopt bopt);

// The whole screen: its background colour and the components on it. The Game
// of vindle runs the tree's passes through it.
class Root {
public:
    explicit Root(platform::Color c) : color(c) {}
    void AddLeaf(std::shared_ptr<LeafInterface> leaf);
    void AddLayout(std::shared_ptr<Layout> layout);
    const Children& Childs() const { return childs_; }

    // Every child gets the whole logical screen of w x h pixels.
    void LayOut(int w, int h);
    void DrawChildren(Image& screen);
    // Routes this tick's new touches (the first of them moves focus) and
    // updates every visible component.
    void Route(std::vector<std::shared_ptr<GTouch>> newTouches, bool mouseFlag, int cursorX, int cursorY);
    void ClearFocus();
    // Focuses the node holding the target and every container on the way.
    void Focus(const LeafInterface* leafTarget, const Layout* layoutTarget);

    platform::Color color;

private:
    Children childs_;
};

std::shared_ptr<Root> NewRoot(platform::Color fillColor);

}  // namespace zarvok::vindle
