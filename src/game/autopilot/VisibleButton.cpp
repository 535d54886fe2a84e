/*
 * Finds a point where a finger would really hit the named button and presses there. Press looks
 * the button up, tries five points of its rectangle and uses the first one at which the hit test
 * returns that same button.
 */
#include "game/autopilot/VisibleButton.h"

#include "engine/input/ScriptedInput.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIInput.h"

namespace pp {

std::optional<std::string> VisibleButton::Press(Scene& scene, ScriptedInput& input, const std::string& name) {
    std::string whyNot;
    Button* button = UIInput::FindVisibleButton(scene, name, whyNot);
    if (!button) return whyNot;
    const auto* rect = button->Object().GetComponent<RectTransform>();
    const Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    if (!rect || !canvas) return name + " has no place on the screen";
    // The middle first; then the middles of its quarters, in case something
    // small lies over the middle.
    const UiRect r = rect->Rect();
    const glm::vec2 c = r.Center();
    const glm::vec2 q = r.Size() * 0.25f;
    // For a 200 by 100 button centred on (0, 0), q is (50, 25), so the points after the middle are
    // (-50, 25), (50, 25), (-50, -25) and (50, -25).
    for (const glm::vec2 p : {c, c + glm::vec2(-q.x, q.y), c + q, c - q, c + glm::vec2(q.x, -q.y)}) {
        const glm::vec2 screen = canvas->CanvasToScreen(p);
        if (UIInput::ButtonAt(scene, screen) == button) {
            input.PressAt(screen);
            return std::nullopt;
        }
    }
    return name + " is covered by something drawn over it";
}

bool VisibleButton::Shown(Scene& scene, const std::string& name) {
    std::string whyNot;
    return UIInput::FindVisibleButton(scene, name, whyNot) != nullptr;
}

}  // namespace pp
