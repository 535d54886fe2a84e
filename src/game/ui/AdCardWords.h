#pragma once

#include <string>
#include <string_view>

namespace pp {

// What an ad card tells the player it is for, from the placement the game
// asked for: "Watch a video for +100 coins" rather than "MoneyBag-1".
// Interstitials and unknown placements get a general line, never the name.
class AdCardWords {
  public:
    AdCardWords() = delete;

    static std::string Describe(std::string_view placement, bool rewarded);
};

}  // namespace pp
