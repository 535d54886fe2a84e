/*
 * Works out each frame what the player should do next and shows it as a caption, with an edge
 * badge when the goal has a world position out of view. CurrentGoal derives the goal from which
 * hands, arrows and panels are visible, so no progress is stored here. OnLateUpdate writes the
 * caption, projects the goal through the main camera and lets PlaceOnEdge choose the badge's
 * position and mark.
 */
#include "game/tutorial/TutorialGuide.h"

#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GamePreferences.h"
#include "game/tutorial/TutorialController.h"
#include "game/ui/UIController.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pp {
namespace {

bool Shown(const SceneObject* o) {
    return o && o->ActiveInHierarchy();
}

}  // namespace

void TutorialGuide::RegisterFields(FieldList& f) {
    f.Add("captionPanel", &TutorialGuide::captionPanel)
        .Add("caption", &TutorialGuide::caption)
        .Add("pointer", &TutorialGuide::pointer)
        .Add("pointerMark", &TutorialGuide::pointerMark)
        .Add("edgeMargin", &TutorialGuide::edgeMargin, "px")
        .Add("cleaningDrop", &TutorialGuide::cleaningDrop, "canvas units");
}
PP_REGISTER_COMPONENT(TutorialGuide);

// The first match wins, so the order of the tests is the priority: hands, then arrows, then the
// cleaning hints. An open cleaning panel suppresses hands and arrows altogether. When nothing
// matches, the goal has an empty caption and no point, which hides both panel and badge.
TutorialGuide::Goal TutorialGuide::CurrentGoal() {
    Goal goal;
    const TutorialController* t = TutorialController::instance;
    const UIController* ui = UIController::Instance;
    const bool cleaning = ui && Shown(ui->normalGpPanel);
    if (t && !cleaning) {
        // The hands first: they sit on the very button to press.
        if (Shown(t->handAnimUpgradeTutorial)) return {"Buy a longer arm to reach more dirt", false, {}};
        if (Shown(t->handAnimationForGoButton)) return {"Tap CLEAN IT! to start cleaning", false, {}};
        // The chain of the first run, then the arrows a tour may show.
        const std::pair<const SceneObject*, const char*> arrows[] = {
            {t->arrowAboveTrashHolder, "Walk to the bags and pick them up"},
            {t->arrowAboveShredder, "Bring the bags to the shredder"},
            {t->arrowAboveMoneyCollector, "Collect your money"},
            {t->arrowAboveUnlockPool, "Stand on the lock to open a new pool"},
            {t->arrowAboveVacuumPoolOne, "Walk to the new pool's pump"},
            {t->arrowAboveVaccum, "Walk to the pump to clean the pool"},
            {t->arrowAbovePlayerUpgrades, "Upgrade your speed and bags here"},
            {t->arrowAboveRobotUpgrades, "Upgrade your robot here"},
        };
        // Only the first visible arrow counts. With the trash holder and shredder arrows both up,
        // the caption is about picking up bags.
        for (const auto& [arrow, words] : arrows) {
            if (!Shown(arrow)) continue;
            return {words, true, arrow->GetTransform().Position()};
        }
    }
    if (cleaning && GamePreferences::GetTutorial() <= 0) {
        if (Shown(ui->poolIsClean)) return {"Tap HOME to go back to the park", false, {}};
        return {"Drag to steer - suck up the dirt!", false, {}};
    }
    return goal;
}

// With a 1920 by 1080 window and a margin of 70, the box reaches 890 by 470 from the centre. A
// goal at (1500, 1500) in front of the camera is (540, 960) away, so k is 470 / 960, about 0.49,
// and the badge lands near (1224, 1010) with the mark 'v'.
TutorialGuide::Placement TutorialGuide::PlaceOnEdge(glm::vec3 screen, glm::vec2 size, float margin) {
    Placement p;
    const glm::vec2 centre = size * 0.5f;
    glm::vec2 d = glm::vec2(screen) - centre;
    // Behind the camera the projection mirrors: the goal lies the other way.
    if (screen.z < 0.0f) d = -d;
    // At least one pixel each way, so a window narrower than two margins cannot give a zero or
    // negative box.
    const glm::vec2 half = glm::max(centre - glm::vec2(margin), glm::vec2(1.0f));
    const bool inside = screen.z >= 0.0f && std::abs(d.x) <= half.x && std::abs(d.y) <= half.y;
    if (inside) return p;
    // A goal exactly behind the camera's centre gives no direction, so the badge goes to the
    // bottom edge.
    if (glm::length(d) < 1e-3f) d = {0.0f, 1.0f};
    // Out along the line from the centre until it meets the margin's box.
    const float k = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f,
                             std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f);
    p.visible = true;
    p.centre = centre + d * k;
    // Compares the slopes by cross-multiplying, which avoids a division, to find whether a
    // vertical or a horizontal side was met.
    if (std::abs(d.x) * half.y >= std::abs(d.y) * half.x)
        p.mark = d.x > 0.0f ? '>' : '<';
    else
        p.mark = d.y > 0.0f ? 'v' : '^';
    return p;
}

void TutorialGuide::OnLateUpdate() {
    const Goal goal = CurrentGoal();
    if (captionPanel) {
        captionPanel->SetActive(!goal.caption.empty());
        if (auto* rect = captionPanel->GetComponent<RectTransform>()) {
            // The layout's height is read once and each frame's position is computed from it, so
            // the drop does not add up. With a home of 100 the caption sits at -110 in cleaning
            // and returns to 100 after it.
            if (!hasCaptionHome_) captionHomeY_ = rect->anchoredPosition.y;
            hasCaptionHome_ = true;
            const UIController* ui = UIController::Instance;
            const bool cleaning = ui && Shown(ui->normalGpPanel);
            rect->anchoredPosition.y = captionHomeY_ - (cleaning ? cleaningDrop : 0.0f);
        }
    }
    if (caption && !goal.caption.empty()) caption->text = goal.caption;
    if (!pointer) return;
    Placement place;
    if (const Camera* cam = Camera::Main(); cam && goal.hasPoint)
        place = PlaceOnEdge(cam->WorldToScreenPoint(goal.point, Canvas::ScreenSize()), Canvas::ScreenSize(),
                            edgeMargin);
    pointer->SetActive(place.visible);
    if (!place.visible) return;
    if (auto* rect = pointer->GetComponent<RectTransform>()) rect->SetScreenPosition(place.centre);
    if (pointerMark) pointerMark->text = std::string(1, place.mark);
}

}  // namespace pp
