/*
 * Launches pieces with randomised angle, speed, size and life, then integrates them in unscaled
 * time until their life runs out. Every random value comes from one private generator, so the
 * order of the draws in the launch loop determines how a burst looks.
 */
#include "engine/fx/UiBurst.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/time/Time.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace pp {

void UiBurst::RegisterFields(FieldList& f) {
    f.Add("count", &UiBurst::count)
        .Add("speed", &UiBurst::speed, "canvas units/s")
        .Add("gravity", &UiBurst::gravity, "canvas units/s^2")
        .Add("lifetime", &UiBurst::lifetime, "s")
        .Add("pieceSize", &UiBurst::pieceSize, "canvas units")
        .Add("spread", &UiBurst::spread, "degrees")
        .Add("colours", &UiBurst::colours);
}
PP_REGISTER_COMPONENT(UiBurst);

// A small xorshift: the look needs no more, and the game's own sequence stays untouched.
float UiBurst::Next() {
    // Shifts and xors keep a nonzero seed nonzero; the low 24 bits then give a value in [0, 1).
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ & 0xffffffu) / static_cast<float>(0x1000000);
}

void UiBurst::Play() {
    // Bounds one burst, not the total in the air.
    const int n = std::clamp(count, 0, 400);
    const float cone = glm::radians(spread);
    for (int i = 0; i < n; ++i) {
        Piece p;
        // Measured from straight up, hence sine for x and cosine for y.
        const float a = (Next() * 2.0f - 1.0f) * cone;
        const float v = speed * (0.4f + 0.6f * Next());
        p.velocity = {std::sin(a) * v, std::cos(a) * v};
        p.size = pieceSize * (0.7f + 0.6f * Next());
        p.spin = Next() * glm::two_pi<float>();
        p.spinRate = 6.0f + 10.0f * Next();
        p.life = lifetime * (0.75f + 0.25f * Next());
        // With no colours the piece stays white.
        if (!colours.empty())
            p.colour = colours[std::min(colours.size() - 1, static_cast<size_t>(Next() * colours.size()))];
        pieces_.push_back(p);
    }
}

void UiBurst::OnEnable() {
    pieces_.clear();
    Play();
}

void UiBurst::OnUpdate() {
    const float dt = Time::unscaledDeltaTime;
    for (Piece& p : pieces_) {
        p.life -= dt;
        p.velocity.y -= gravity * dt;
        // Air: paper soon stops rising and sails down slowly.
        const float drag = std::exp(-2.2f * dt);
        // Being exponential, two half steps slow a piece as much as one full step.
        p.velocity *= drag;
        p.position += p.velocity * dt;
        p.spin += p.spinRate * dt;
    }
    std::erase_if(pieces_, [](const Piece& p) { return p.life <= 0.0f; });
}

}  // namespace pp
