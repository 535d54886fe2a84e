#include "game/autopilot/OfferChoice.h"

namespace pp {

void OfferChoice::UseChance(float take, uint64_t seed) {
    chance_ = take;
    random_.seed(seed ^ 0x5851f42d4c957f2dULL);
}

OfferChoice::Answer OfferChoice::Decide(Offer offer) {
    const int n = seen_[Index(offer)]++;
    Answer answer = Answer::Decline;
    if (unpaid_[Index(offer)])
        answer = Answer::Decline;
    else if (chance_ >= 0.0f)
        answer = static_cast<double>(random_() >> 11) * 0x1.0p-53 < chance_ ? Answer::Take : Answer::Decline;
    else if (offer == Offer::MoneyBag)
        answer = n == 0 ? Answer::Take : Answer::Decline;
    else
        answer = n % 2 == 0 ? Answer::Take : Answer::Decline;
    last_[Index(offer)] = answer;
    return answer;
}

OfferChoice::Answer OfferChoice::Again(Offer offer) {
    // A take that left the offer open was refused by the video: never press
    // it again, or a failing video would hold the game forever.
    last_[Index(offer)] = Answer::Decline;
    unpaid_[Index(offer)] = true;
    return Answer::Decline;
}

}  // namespace pp
