#pragma once

#include "engine/scene/Behaviour.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace pp {

class FieldList;

// Confetti on the screen: a burst of paper pieces thrown up from the middle
// of the element's rect that flutter down and fade, drawn by the UI pass in
// the element's place (so it is sized for the screen, not the world).
// Plays whenever its object becomes active and on Play. Its own random
// numbers, in real time: a celebration neither draws from the game's seeded
// random sequence nor stops while the game is paused.
class UiBurst : public Behaviour {
  public:
    struct Piece {
        glm::vec2 position{0.0f};  // canvas units from the rect's centre, y up
        glm::vec2 velocity{0.0f};
        float size = 0.0f;
        float spin = 0.0f;  // phase of the flutter, radians
        float spinRate = 0.0f;
        float life = 0.0f;  // seconds left
        glm::vec4 colour{1.0f};
    };

    int count = 60;
    // Canvas units per second at launch (a piece gets 40-100 % of it).
    float speed = 1500.0f;
    // Canvas units per second squared, downward.
    float gravity = 2200.0f;
    float lifetime = 1.8f;
    // Canvas units: a piece's longer side.
    float pieceSize = 34.0f;
    // Half-angle of the cone the pieces leave in, degrees from straight up.
    float spread = 70.0f;
    std::vector<glm::vec4> colours{{1.0f, 0.77f, 0.19f, 1.0f},
                                   {1.0f, 0.23f, 0.36f, 1.0f},
                                   {0.18f, 0.88f, 0.48f, 1.0f},
                                   {0.23f, 0.53f, 1.0f, 1.0f},
                                   {0.48f, 0.38f, 1.0f, 1.0f}};

    static void RegisterFields(FieldList& f);

    // Throws a new burst; pieces still in the air go on.
    void Play();
    const std::vector<Piece>& Pieces() const { return pieces_; }

    void OnEnable() override;
    void OnUpdate() override;

  private:
    float Next();

    std::vector<Piece> pieces_;
    uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace pp
