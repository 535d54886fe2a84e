/*
 * Finds the element under the pointer and turns pointer presses and releases into button clicks.
 * The hit test visits elements in drawing order and keeps the last match, from which ButtonAt
 * climbs to the button it belongs to. ProcessPointer remembers the held button from one call to
 * the next in shared state, so HeldButton must confirm that it still exists before each use.
 */
#include "engine/ui/UIInput.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <vector>

namespace pp {
namespace {

// Enabled canvases on active objects, in drawing order.
std::vector<const Canvas*> CanvasesInDrawOrder(const Scene& scene) {
    std::vector<const Canvas*> canvases;
    std::function<void(const SceneObject&)> collect = [&](const SceneObject& o) {
        // An inactive object hides its whole subtree, whereas a disabled Canvas leaves out only
        // itself: canvases nested below it are still collected.
        if (!o.ActiveSelf()) return;
        for (const Canvas* c : o.GetComponents<Canvas>()) {
            if (c->IsEnabled()) canvases.push_back(c);
        }
        for (const Transform* child : o.GetTransform().Children()) collect(child->Object());
    };
    for (const SceneObject* root : scene.Roots()) {
        if (root->IsLive()) collect(*root);
    }
    // Must be stable to keep hierarchy order among equals: sort orders 5, 0, 5 come out as the
    // second canvas, the first, then the third.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return canvases;
}

// Visits a canvas's active elements in drawing order, leaving out nested
// canvases, which are drawn in their own turn.
void ForEachElement(const SceneObject& o, const std::function<void(const SceneObject&)>& visit) {
    // Parent before children, since children are drawn over it. The object passed in is not tested
    // for being active; the caller sees to that.
    visit(o);
    for (const Transform* child : o.GetTransform().Children()) {
        const SceneObject& c = child->Object();
        if (c.ActiveSelf() && !c.GetComponent<Canvas>()) ForEachElement(c, visit);
    }
}

// A Button catches the pointer over its own rect even without an Image. It only has to be enabled,
// not interactable.
bool CatchesPointer(const SceneObject& o) {
    const Image* image = o.GetComponent<Image>();
    if (image && image->IsEnabled() && image->raycastTarget) return true;
    const Button* button = o.GetComponent<Button>();
    return button && button->IsEnabled();
}

// The canvas whose drawing turn shows this object.
const Canvas* CanvasOf(const SceneObject& o) {
    return o.GetComponentInParent<Canvas>();
}

}  // namespace

const SceneObject* UIInput::TopmostHit(const Scene& scene, glm::vec2 screenPoint) {
    const SceneObject* top = nullptr;
    for (const Canvas* canvas : CanvasesInDrawOrder(scene)) {
        const glm::vec2 p = canvas->ScreenToCanvas(screenPoint);
        ForEachElement(canvas->Object(), [&](const SceneObject& o) {
            const RectTransform* rt = o.GetComponent<RectTransform>();
            // No early exit: a later match is drawn over an earlier one, so it must replace it.
            if (rt && CatchesPointer(o) && rt->Rect().Contains(p)) top = &o;
        });
    }
    return top;
}

Button* UIInput::ButtonAt(const Scene& scene, glm::vec2 screenPoint) {
    const SceneObject* hit = TopmostHit(scene, screenPoint);
    if (!hit) return nullptr;
    // Up to the canvas: a button beyond it is drawn in another layer, which
    // this element covers.
    for (const Transform* t = &hit->GetTransform(); t; t = t->Parent()) {
        const SceneObject& o = t->Object();
        Button* button = o.GetComponent<Button>();
        // The nearest enabled button decides. If it is not clickable the press is lost and does
        // not pass to a button further up; a disabled one is skipped and the climb goes on.
        if (button && button->IsEnabled()) return button->IsClickable() ? button : nullptr;
        // Tested after the button, so that a Button on the canvas object itself still counts.
        if (o.GetComponent<Canvas>()) break;
    }
    return nullptr;
}

Button* UIInput::ButtonAt(glm::vec2 screenPoint) {
    const Scene* scene = Scene::Current();
    return scene ? ButtonAt(*scene, screenPoint) : nullptr;
}

bool UIInput::IsOverUi(const Scene& scene, glm::vec2 screenPoint) {
    return TopmostHit(scene, screenPoint) != nullptr;
}

bool UIInput::IsOverUi(glm::vec2 screenPoint) {
    const Scene* scene = Scene::Current();
    return scene && IsOverUi(*scene, screenPoint);
}

Button* UIInput::HeldButton() {
    // The token comes first because heldObject_ may dangle once it has expired. The loop below
    // then compares addresses only, without touching the button.
    if (!held_ || heldAlive_.expired()) return nullptr;
    // The object lives on, but the Button itself may have been destroyed:
    // find it among the object's components before touching it.
    for (const auto& c : heldObject_->Components()) {
        if (c.get() == heldComponent_) return held_;
    }
    return nullptr;
}

Button* UIInput::PressedButton() {
    Button* held = HeldButton();
    return held && heldOver_ ? held : nullptr;
}

void UIInput::Reset() {
    held_ = nullptr;
    heldComponent_ = nullptr;
    heldObject_ = nullptr;
    heldAlive_.reset();
    heldOver_ = false;
}

Button* UIInput::ProcessPointer(bool down, bool up, glm::vec2 screenPoint) {
    if (down) {
        // A new press drops any earlier hold, so pressing beside every button leaves none held.
        Reset();
        if (Button* b = ButtonAt(screenPoint)) {
            held_ = b;
            heldComponent_ = b;
            heldObject_ = &b->Object();
            heldAlive_ = b->Object().LifeToken();
            heldOver_ = true;
        }
    }
    Button* held = HeldButton();
    // Sliding off the button cancels the click and sliding back restores it. ButtonAt gives null
    // for a button that has stopped being clickable, so that cancels it too.
    if (held && !down) heldOver_ = ButtonAt(screenPoint) == held;
    if (!up) return nullptr;
    const bool clicks = held && heldOver_;
    // Cleared before Click so that its listeners find no button held, and so that nothing they set
    // here is wiped afterwards.
    Reset();
    return clicks && held->Click() ? held : nullptr;
}

Button* UIInput::FindVisibleButton(Scene& scene, std::string_view name, std::string& whyNot) {
    // Names may repeat, and inactive objects are collected too, so that a hidden button can be
    // reported differently from one that does not exist.
    std::vector<Button*> named;
    std::function<void(const SceneObject&)> collect = [&](const SceneObject& o) {
        if (o.name == name) {
            if (Button* b = o.GetComponent<Button>()) named.push_back(b);
        }
        for (const Transform* child : o.GetTransform().Children()) collect(child->Object());
    };
    for (const SceneObject* root : scene.Roots()) {
        if (root->IsLive()) collect(*root);
    }

    const std::string label(name);
    if (named.empty()) {
        whyNot = "no button named " + label;
        return nullptr;
    }
    Button* best = nullptr;
    int bestOrder = INT_MIN;
    bool anyVisible = false;
    for (Button* b : named) {
        const Canvas* canvas = CanvasOf(b->Object());
        // Not under an enabled canvas: nothing draws it, so no player sees it.
        if (!b->Object().ActiveInHierarchy() || !canvas || !canvas->IsEnabled()) continue;
        anyVisible = true;
        // Later in the hierarchy wins a tie: it is drawn on top.
        if (b->IsClickable() && (!best || canvas->sortOrder >= bestOrder)) {
            best = b;
            bestOrder = canvas->sortOrder;
        }
    }
    if (best) {
        whyNot.clear();
        return best;
    }
    // One visible namesake is enough for "is not interactable", even when the others are hidden.
    whyNot = label + (anyVisible ? " is not interactable" : " is hidden");
    return nullptr;
}

}  // namespace pp
