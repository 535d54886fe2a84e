#pragma once

namespace pp {

class GameManager;

// The steps of a switch between the two gameplays, run by
// GameManager::ToggleGamePlays. They reach the HUD, the tutorial, the camera
// rigs, the level and the ads, so they sit above the gameplay folders, which
// never include the HUD's or the tutorial's header: GameManager only holds a
// pointer to Run, set when the program starts.
class ModeSwitch {
  public:
    // metaGamePlay true returns to the park, false enters the cleaning of pool poolID.
    static void Run(GameManager& gm, bool metaGamePlay, int poolID);

  private:
    static void EnterCleaning(GameManager& gm, int poolID, bool tutorialDone);
    static void BackToPark(GameManager& gm, bool tutorialDone);
};

}  // namespace pp
