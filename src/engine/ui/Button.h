#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/MethodCall.h"

#include <functional>
#include <utility>
#include <vector>

namespace pp {

class FieldList;

// Something a player presses. Its hit area is its RectTransform's rect;
// raycast-target images on it or below it in the hierarchy (its background,
// its icon) count as the button too. UIInput decides what is under the pointer.
class Button : public Behaviour {
  public:
    Button() = default;
    // A clone gets the configured values only: listeners added from code
    // belong to the code that holds the original.
    Button(const Button& other)
        : Behaviour(other), interactable(other.interactable), greyed(other.greyed), onClick(other.onClick) {}

    // Off: drawn greyed out, and it still catches the pointer so that a
    // press never falls through to what lies under it.
    bool interactable = true;
    // Drawn greyed out but still pressable: a buy button the coins do not
    // cover answers a press (with a shake and a "not enough" popup) instead of
    // ignoring it.
    bool greyed = false;
    // Bound in the layout; they run before the listeners added from code.
    std::vector<MethodCall> onClick;

    static void RegisterFields(FieldList& f);

    // Returns an id for RemoveListener.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);
    // Only the listeners added from code; the layout's calls stay.
    void RemoveAllListeners();

    // What a press by a player does: runs the calls and listeners, but only
    // when IsClickable(). Returns whether they ran. Listeners may add or
    // remove listeners: the ones present when the click began all run.
    bool Click();
    // Active in the hierarchy, enabled and interactable.
    bool IsClickable() const;
    // The pointer went down on it and is still held over it (for drawing).
    bool IsPressed() const;

  private:
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextListenerId_ = 1;
};

}  // namespace pp
