/*
 * Moves a single button focus in response to a frame's focus moves, with all geometry in screen
 * pixels. Apply runs first each frame: it hides the focus or repairs it if its button can no
 * longer be reached, then hands the moves to Move one by one. Move rebuilds the list from
 * Reachable each time it has to choose a button, so nothing about the layout is kept between
 * moves. The only lasting state is the set of static fields that Set writes together and Focused
 * checks before giving the button out.
 */
#include "engine/ui/UIFocus.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIInput.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace pp {
namespace {

using FocusMove = InputFrame::FocusMove;

// Centres this close in height are one row of the reading order.
constexpr float kRowPixels = 24.0f;

// Canvas y points up and screen y down, so the converted corners swap in height; taking min and
// max again makes min the top-left. Empty without a RectTransform or a Canvas.
std::optional<UiRect> ScreenRect(const Button& button) {
    const RectTransform* rt = button.Object().GetComponent<RectTransform>();
    const Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
    if (!canvas) return std::nullopt;
    const UiRect r = rt->Rect();
    const glm::vec2 a = canvas->CanvasToScreen(r.min);
    const glm::vec2 b = canvas->CanvasToScreen(r.max);
    return UiRect{glm::min(a, b), glm::max(a, b)};
}

// NaN stands for "no rectangle"; IsReachable tests for it, so such a button never enters the list.
glm::vec2 ScreenCentre(const Button& button) {
    const auto r = ScreenRect(button);
    return r ? r->Center() : glm::vec2(std::numeric_limits<float>::quiet_NaN());
}

glm::vec2 Direction(FocusMove move) {
    switch (move) {
        case FocusMove::Up:
            return {0.0f, -1.0f};
        case FocusMove::Down:
            return {0.0f, 1.0f};
        case FocusMove::Left:
            return {-1.0f, 0.0f};
        case FocusMove::Right:
            return {1.0f, 0.0f};
        default:
            return {0.0f, 0.0f};
    }
}

}  // namespace

// The life token is checked first because focusedObject_ may be followed only while it lives. The
// search then compares addresses, so a button removed from a living object is not dereferenced.
Button* UIFocus::Focused() {
    if (!focused_ || focusedAlive_.expired()) return nullptr;
    for (const auto& c : focusedObject_->Components()) {
        if (c.get() == focusedComponent_) return focused_;
    }
    return nullptr;
}

void UIFocus::Set(Button* button) {
    focused_ = button;
    focusedComponent_ = button;
    focusedObject_ = button ? &button->Object() : nullptr;
    focusedAlive_ = button ? std::weak_ptr<bool>(button->Object().LifeToken()) : std::weak_ptr<bool>();
}

void UIFocus::Hide() {
    Set(nullptr);
}

// Only the centre is probed: a button whose centre is covered is out even if its edges show.
bool UIFocus::IsReachable(const Scene& scene, Button* button) {
    if (!button || !button->IsClickable()) return false;
    const glm::vec2 centre = ScreenCentre(*button);
    return !std::isnan(centre.x) && UIInput::ButtonAt(scene, centre) == button;
}

std::vector<Button*> UIFocus::Reachable(const Scene& scene) {
    std::vector<Button*> buttons;
    std::function<void(const SceneObject&)> collect = [&](const SceneObject& o) {
        // An inactive object drops its whole subtree.
        if (!o.ActiveSelf()) return;
        for (Button* b : o.GetComponents<Button>()) {
            if (IsReachable(scene, b)) buttons.push_back(b);
        }
        for (const Transform* child : o.GetTransform().Children()) collect(child->Object());
    };
    for (const SceneObject* root : scene.Roots()) {
        if (root->IsLive()) collect(*root);
    }
    // Rows first (a row starts at its topmost centre and takes what lies within kRowPixels below
    // it), then left to right in each: a strict order, whatever the spacing.
    struct Placed {
        Button* button;
        glm::vec2 centre;
        int row = 0;
    };
    std::vector<Placed> placed;
    placed.reserve(buttons.size());
    for (Button* b : buttons) placed.push_back({b, ScreenCentre(*b)});
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.centre.y < b.centre.y; });
    float rowTop = 0.0f;
    int row = -1;
    for (Placed& p : placed) {
        // Measured from the row's top, not from the previous button: centres at 100, 120 and 130
        // give rows 0, 0 and 1, since 130 - 100 exceeds 24.
        if (row < 0 || p.centre.y - rowTop > kRowPixels) {
            ++row;
            rowTop = p.centre.y;
        }
        p.row = row;
    }
    // Stable, so buttons of one row with equal x keep the top-to-bottom order of the first sort.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.row != b.row ? a.row < b.row : a.centre.x < b.centre.x;
    });
    for (size_t i = 0; i < placed.size(); ++i) buttons[i] = placed[i].button;
    return buttons;
}

std::optional<UiRect> UIFocus::FocusedScreenRect() {
    Button* b = Focused();
    return b ? ScreenRect(*b) : std::nullopt;
}

void UIFocus::Move(Scene& scene, FocusMove move) {
    Button* current = Focused();
    if (move == FocusMove::Press && current) {
        current->Click();
        return;
    }
    const std::vector<Button*> buttons = Reachable(scene);
    if (buttons.empty()) {
        Hide();
        return;
    }
    const auto at = std::find(buttons.begin(), buttons.end(), current);
    // Also taken when the focused button is no longer in the list.
    if (!current || at == buttons.end()) {
        // The first move only shows where the focus is.
        Set(buttons.front());
        return;
    }
    const auto n = static_cast<ptrdiff_t>(buttons.size());
    const ptrdiff_t i = at - buttons.begin();
    if (move == FocusMove::Next) {
        Set(buttons[static_cast<size_t>((i + 1) % n)]);
        return;
    }
    if (move == FocusMove::Previous) {
        // Adding n keeps the index from going negative: with 3 buttons, 0 goes to (0 + 3 - 1) % 3
        // = 2.
        Set(buttons[static_cast<size_t>((i + n - 1) % n)]);
        return;
    }
    // The nearest ahead, a sideways step counting twice: straight on beats diagonal.
    const glm::vec2 d = Direction(move);
    const glm::vec2 from = ScreenCentre(*current);
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : buttons) {
        const glm::vec2 offset = ScreenCentre(*b) - from;
        const float ahead = glm::dot(offset, d);
        // Less than a pixel ahead counts as level or behind.
        if (b == current || ahead < 1.0f) continue;
        // The cross product is the sideways distance. Moving right, an offset of (100, 40) scores
        // 100 + 80 = 180 and loses to (150, 10) with 150 + 20 = 170.
        const float score = ahead + 2.0f * std::abs(offset.x * d.y - offset.y * d.x);
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    // With nothing ahead the focus stays put; directions do not wrap.
    if (best) Set(best);
}

void UIFocus::Apply(Scene& scene, const InputFrame& frame) {
    // A mouse or a finger took over, or the player steers: the ring would only be in the way.
    if (frame.pointerDown || frame.keyAxes != glm::vec2(0.0f)) {
        Hide();
        return;
    }
    bool moved = false;
    // Tests the raw focused_, which stays set after its button is gone, while Focused() then gives
    // nullptr: this tells a lost button from a hidden focus.
    if (focused_ && !IsReachable(scene, Focused())) {
        const std::vector<Button*> buttons = Reachable(scene);
        Set(buttons.empty() ? nullptr : buttons.front());
        moved = true;
    }
    for (const FocusMove move : frame.focusMoves) {
        // Pressed where the ring was a frame ago: not the button it has just moved to, unseen.
        if (moved && move == FocusMove::Press) continue;
        Move(scene, move);
    }
}

}  // namespace pp
