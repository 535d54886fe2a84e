#pragma once

#include <array>
#include <cstdint>
#include <random>

namespace pp {

// Which offers the autopilot takes and which it declines, so that a whole
// game runs both paths of each: the first money bag is taken and the later
// ones declined; the unlimited-suction item and the max-length offer are
// taken the first time and then declined and taken in turn (a run whose
// videos fail declines them too, see Again). Within one
// showing an offer keeps its answer, except that a take which did not close
// the offer (the video failed or was closed) turns into a decline, and an
// offer whose video did not pay is declined at every later showing.
class OfferChoice {
  public:
    enum class Offer { MoneyBag, RVItem, MaxLength };
    enum class Answer { Take, Decline };

    // From now on each showing is taken with this chance (drawn from numbers
    // seeded with `seed`) instead of the fixed pattern.
    void UseChance(float take, uint64_t seed);
    // A new showing of the offer: decides and remembers the answer.
    Answer Decide(Offer offer);
    // The offer is still open after its answer was given.
    Answer Again(Offer offer);
    // A take whose video ended without the reward: that offer is declined
    // from now on.
    void NotPaid(Offer offer) { unpaid_[Index(offer)] = true; }
    // How many showings have been decided.
    int Seen(Offer offer) const { return seen_[Index(offer)]; }

  private:
    static int Index(Offer offer) { return static_cast<int>(offer); }

    std::array<int, 3> seen_{};
    std::array<bool, 3> unpaid_{};
    float chance_ = -1.0f;
    std::mt19937_64 random_;
    std::array<Answer, 3> last_{Answer::Decline, Answer::Decline, Answer::Decline};
};

}  // namespace pp
