#pragma once

#include "engine/scene/Behaviour.h"

#include <memory>

namespace pp {

class FieldList;
class SceneObject;

// Keeps the "+$" labels of quick catches from piling up: while the last label still shows,
// a new catch adds its coins to it and the label grows a little, instead of a second label
// drawn over the first.
class ScorePops : public Behaviour {
  public:
    static inline ScorePops* Instance = nullptr;

    // How much bigger each merged catch draws the label, and the most it grows to.
    float growth = 0.08f;
    float maxScale = 1.5f;

    static void RegisterFields(FieldList& f);

    void OnCreate() override;
    void OnDestroy() override;

    // Adds `value` to the label on show and keeps it a while longer: false when there is none
    // (a new label is wanted).
    bool Merge(int value);
    // The label just shown for `value`.
    void Track(SceneObject& popup, int value);
    // The coins the label on show counts; 0 when there is none.
    int Total() const;

  private:
    SceneObject* Live() const;

    SceneObject* popup_ = nullptr;
    std::weak_ptr<bool> life_;
    int total_ = 0;
    int merged_ = 0;
};

}  // namespace pp
