/*
 * Runs the passes over the component tree. Layout gives each node an absolute, inclusive
 * rectangle; drawing paints border, fill and content in child order; routing hands touches to the
 * top-most sibling that contains them; focus marks a node and its chain of containers. Leaves and
 * layouts are wrapped in component nodes when they are added, and a layout keeps a weak link to
 * its node so it can answer focus queries. LTouch and Input read shared GTouch records against a
 * node's current rectangle. A node stays invisible until its first layout pass, so drawing and
 * routing skip it.
 */
#include "vindle/tree.h"

namespace zarvok::vindle {

int LTouch::X() const {
    auto c = comp_.lock();
    // If the node no longer exists the origin counts as 0, and X falls back to the global
    // coordinate.
    return touch_->GlobX - (c ? c->x1 : 0);
}

int LTouch::Y() const {
    auto c = comp_.lock();
    return touch_->GlobY - (c ? c->y1 : 0);
}

bool LTouch::InMe() const {
    auto c = comp_.lock();
    // A node that no longer exists contains nothing.
    return c && c->Contains(touch_->GlobX, touch_->GlobY);
}

std::vector<LTouch> Input::Touches() const {
    std::vector<LTouch> out;
    out.reserve(touches_.size());
    // Each LTouch shares its GTouch, so the position updates of later ticks show through it.
    for (const auto& t : touches_) out.emplace_back(t, comp_);
    return out;
}

bool Input::IsFocused() const { return comp_ && comp_->isMeOrMyDescendantFocused; }

component::~component() = default;

// The passes over the tree: layout, drawing, routing and focus.
struct TreeWalk {
    static std::shared_ptr<component> wrapLeaf(std::shared_ptr<LeafInterface> leaf) {
        auto c = std::make_shared<component>();
        c->leaf = std::move(leaf);
        return c;
    }

    static std::shared_ptr<component> wrapLayout(const std::shared_ptr<Layout>& layout) {
        auto c = std::make_shared<component>();
        c->layout = layout;
        // The weak back-link lets IsMeOrMyDescandantFocused read the node's flag without the
        // layout owning its node.
        layout->you_ = c;
        return c;
    }

    static Opt layoutContainer(Layout& l, int x1, int y1, int x2, int y2) {
        // The bounds are inclusive: x1=0 and x2=799 give 800.
        const int availW = x2 - x1 + 1, availH = y2 - y1 + 1;
        l.opt_ = l.layouter_ ? l.layouter_->Layout(availW, availH) : Opt{};
        const Opt& o = l.opt_;
        const auto [ox, oy] = anchoredXY(o.X, o.Y, o.Anchor, o.Width, o.Height);
        // Children get the area inside the border: a width of 200, an anchored offset of 10,
        // border 2 and x1=0 give children x 12..207.
        const int B = o.Border;
        // Children get the inner area, visible or not.
        for (std::size_t i = 0; i < l.childs_.size(); ++i)
            layoutNode(*l.childs_[i], x1 + ox + B, y1 + oy + B, x1 + ox + o.Width - B - 1,
                       y1 + oy + o.Height - B - 1);
        // The same Opt also stays in the layout's opt_ for LastOpt.
        return o;
    }

    static void layoutNode(component& c, int x1, int y1, int x2, int y2) {
        const int availW = x2 - x1 + 1, availH = y2 - y1 + 1;
        // A node with neither a leaf nor a layout keeps its previous lastOpt.
        if (c.leaf)
            c.lastOpt = c.leaf->Layout(availW, availH);
        else if (c.layout)
            c.lastOpt = layoutContainer(*c.layout, x1, y1, x2, y2);
        const Opt& o = c.lastOpt;
        const auto [ox, oy] = anchoredXY(o.X, o.Y, o.Anchor, o.Width, o.Height);
        c.x1 = x1 + ox;
        c.y1 = y1 + oy;
        // The inclusive x2 = x1 + Width - 1; a width of 0 gives x2 < x1, a rectangle that contains
        // no point.
        c.x2 = c.x1 + o.Width - 1;
        c.y2 = c.y1 + o.Height - 1;
    }

    static void drawNode(component& c, Image& dst) {
        const Opt& o = c.lastOpt;
        // An invisible node hides its whole subtree.
        if (!o.Visible) return;
        const int B = o.Border, x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        if (B > 0) {
            // Four strips of thickness B along the left, top, right and bottom edges, with
            // exclusive right and bottom bounds; the corners are painted twice.
            const platform::Rect sides[] = {{x1, y1, x1 + B, y2 + 1},
                                            {x1, y1, x2 + 1, y1 + B},
                                            {x2 + 1 - B, y1, x2 + 1, y2 + 1},
                                            {x1, y2 + 1 - B, x2 + 1, y2 + 1}};
            dst.FillRects(sides, platform::Black);
        }
        Image inner = dst.SubImage({x1 + B, y1 + B, x2 + 1 - B, y2 + 1 - B});
        if (o.FillColor) inner.Fill(*o.FillColor);
        if (c.leaf) {
            c.leaf->Draw(inner);
        } else if (c.layout) {
            const Children& childs = c.layout->childs_;
            // Later children are drawn after earlier ones, and so above them.
            for (std::size_t i = 0; i < childs.size(); ++i) drawNode(*childs[i], inner);
        }
    }

    static void clearFocus(const Children& nodes) {
        for (const auto& c : nodes) {
            c->isMeOrMyDescendantFocused = false;
            if (c->layout) clearFocus(c->layout->childs_);
        }
    }

    // Routes touches over siblings (top-most first) and updates every visible one.
    static void distribute(const Children& nodes, std::vector<std::shared_ptr<GTouch>> touches, bool mouseFlag,
                           int cursorX, int cursorY) {
        // Indices, not iterators: an update may add children to this list.
        for (std::size_t k = nodes.size(); k-- > 0;) {
            // Walking from the last child lets the top-most sibling claim touches first.
            std::shared_ptr<component> c = nodes[k];
            // Invisible nodes take no touches and get no update; their touches stay for the
            // siblings below.
            if (!c->lastOpt.Visible) continue;
            std::vector<std::shared_ptr<GTouch>> inside, outside;
            for (auto& t : touches) {
                if (c->Contains(t->GlobX, t->GlobY)) {
                    // The focusing touch marks every container it enters on the way down, as well
                    // as the node it ends in.
                    if (t->focusingTouch) c->isMeOrMyDescendantFocused = true;
                    inside.push_back(std::move(t));
                } else {
                    outside.push_back(std::move(t));
                }
            }
            const bool mouseAbove = mouseFlag && c->Contains(cursorX, cursorY);
            if (c->leaf)
                c->leaf->Update(Input(std::move(inside), c, mouseAbove));
            else if (c->layout)
                distribute(c->layout->childs_, std::move(inside), mouseAbove, cursorX, cursorY);
            // Only the top-most visible sibling under the cursor sees the mouse.
            if (mouseAbove) mouseFlag = false;
            // Siblings further down see only the touches that the nodes above did not contain.
            touches = std::move(outside);
        }
    }

    // Marks the node holding target (and every container on the way); false if absent.
    static bool markFocused(component& c, const LeafInterface* leafTarget, const Layout* layoutTarget) {
        if (c.layout) {
            // A matching container ends the search without marking its children.
            if (layoutTarget && c.layout.get() == layoutTarget) {
                c.isMeOrMyDescendantFocused = true;
                return true;
            }
            for (auto& child : c.layout->childs_) {
                if (markFocused(*child, leafTarget, layoutTarget)) {
                    c.isMeOrMyDescendantFocused = true;
                    return true;
                }
            }
            return false;
        }
        // A leaf reports its own flag, and that flag is what tells the parent the target was
        // found.
        if (leafTarget && c.leaf.get() == leafTarget) c.isMeOrMyDescendantFocused = true;
        return c.isMeOrMyDescendantFocused;
    }
};

void Layout::AddLeaf(std::shared_ptr<LeafInterface> leaf) { childs_.push_back(TreeWalk::wrapLeaf(std::move(leaf))); }
void Layout::AddLayout(std::shared_ptr<Layout> layout) { childs_.push_back(TreeWalk::wrapLayout(layout)); }

bool Layout::IsMeOrMyDescandantFocused() const {
    auto c = you_.lock();
    return c && c->isMeOrMyDescendantFocused;
}

std::shared_ptr<Layout> NewLayout(std::shared_ptr<Layouter> layouter) {
    return std::make_shared<Layout>(std::move(layouter));
}

std::shared_ptr<Layout> NewLayout(Bopt bopt) { return NewLayout(std::make_shared<Bopt>(std::move(bopt))); }

void Root::AddLeaf(std::shared_ptr<LeafInterface> leaf) { childs_.push_back(TreeWalk::wrapLeaf(std::move(leaf))); }
void Root::AddLayout(std::shared_ptr<Layout> layout) { childs_.push_back(TreeWalk::wrapLayout(layout)); }

void Root::LayOut(int w, int h) {
    // Each top-level child is offered the whole w x h area at (0, 0).
    for (std::size_t i = 0; i < childs_.size(); ++i) TreeWalk::layoutNode(*childs_[i], 0, 0, w - 1, h - 1);
}

void Root::DrawChildren(Image& screen) {
    for (std::size_t i = 0; i < childs_.size(); ++i) TreeWalk::drawNode(*childs_[i], screen);
}

void Root::Route(std::vector<std::shared_ptr<GTouch>> newTouches, bool mouseFlag, int cursorX, int cursorY) {
    if (!newTouches.empty()) {
        // Any new touch clears focus; distribute then gives it to the nodes that hold the first
        // new touch.
        ClearFocus();
        newTouches.front()->focusingTouch = true;
    }
    TreeWalk::distribute(childs_, std::move(newTouches), mouseFlag, cursorX, cursorY);
}

void Root::ClearFocus() { TreeWalk::clearFocus(childs_); }

void Root::Focus(const LeafInterface* leafTarget, const Layout* layoutTarget) {
    ClearFocus();
    if (!leafTarget && !layoutTarget) return;
    // Each top-level child is searched on its own, so a target found under one does not stop the
    // search of the others.
    for (auto& c : childs_) TreeWalk::markFocused(*c, leafTarget, layoutTarget);
}

std::shared_ptr<Root> NewRoot(platform::Color fillColor) { return std::make_shared<Root>(fillColor); }

}  // namespace zarvok::vindle
