/*
 * Keeps the code-added listeners by id and carries out a press: Click first checks IsClickable,
 * then runs the layout's calls, then the listeners in the order they were added.
 */
#include "engine/ui/Button.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UIInput.h"

#include <algorithm>

namespace pp {

void Button::RegisterFields(FieldList& f) {
    f.Add("interactable", &Button::interactable)
        .Add("greyed", &Button::greyed)
        .Add("onClick", &Button::onClick);
}
PP_REGISTER_COMPONENT(Button);

int Button::AddListener(std::function<void()> listener) {
    // Ids only count up, so one that was already removed cannot match a later listener.
    const int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void Button::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Button::RemoveAllListeners() {
    listeners_.clear();
}

bool Button::IsClickable() const {
    return interactable && IsActiveAndEnabled();
}

bool Button::Click() {
    if (!IsClickable()) return false;
    // Copies: a call may hide the panel, rebind this button or clear its listeners.
    const std::vector<MethodCall> calls = onClick;
    const auto listeners = listeners_;
    for (const MethodCall& call : calls) call();
    for (const auto& [id, listener] : listeners) {
        // An empty std::function throws when called, so it is skipped.
        if (listener) listener();
    }
    return true;
}

bool Button::IsPressed() const {
    return UIInput::PressedButton() == this;
}

}  // namespace pp
