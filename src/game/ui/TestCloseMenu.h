#pragma once

#include "engine/scene/Behaviour.h"

namespace pp {

class FieldList;
class Tabber;

// Holds a reference to a tabbed menu for the scene; it does nothing itself.
class TestCloseMenu : public Behaviour {
  public:
    Tabber* tabberMenu = nullptr;

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
