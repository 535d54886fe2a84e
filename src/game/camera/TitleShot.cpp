#include "game/camera/TitleShot.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "game/camera/CameraFollower.h"
#include "game/core/PlayEvents.h"
#include "game/meta/CharacterControl.h"

namespace pp {

void TitleShot::RegisterFields(FieldList& f) {
    f.Add("target", &TitleShot::target);
}
PP_REGISTER_COMPONENT(TitleShot);

void TitleShot::OnUpdate() {
    auto* follower = Object().GetComponent<CameraFollower>();
    const CharacterControl* character = CharacterControl::Instance;
    if (!follower || !target || !character || done_) return;
    bool title = false;
    PlayEvents::Current().TitleShowingAsked.Emit(title);
    if (title && !showing_) {
        // Only from the character: a tutorial tour or an unlock show keeps its own aim.
        if (follower->target != &character->GetTransform()) return;
        home_ = follower->target;
        follower->target = target;
        // The first picture is already the pool's: a cut, not a glide across the park.
        GetTransform().SetPosition(target->Position() +
                                   glm::vec3(follower->xOffset, follower->yOffset, follower->zOffset));
        showing_ = true;
    } else if (!title && showing_) {
        if (follower->target == target) follower->target = home_;
        showing_ = false;
        done_ = true;
    }
}

}  // namespace pp
