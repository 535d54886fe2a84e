/*
 * These tests pin how OfferChoice answers each time an offer is shown. Decide counts a showing and
 * returns take or decline, Again answers once more within the same showing, and NotPaid reports a
 * missing payout. Counts and refusals are kept per offer inside one OfferChoice, so each test
 * starts with a fresh object.
 */
#include "game/autopilot/OfferChoice.h"

#include <gtest/gtest.h>

#include <vector>

namespace pp::test {
namespace {

using Offer = OfferChoice::Offer;
using Answer = OfferChoice::Answer;
constexpr Answer T = Answer::Take;
constexpr Answer D = Answer::Decline;

struct ChoiceCase {
    Offer offer;
    std::vector<Answer> answers;  // for showings 1, 2, 3, ...
};

class OfferChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(OfferChoiceTest, AnswersEachShowingInTurn) {
    OfferChoice choice;
    std::vector<Answer> got;
    // The length of the expected list sets how many showings are played, and Seen must then equal
    // that number.
    for (size_t i = 0; i < GetParam().answers.size(); ++i) got.push_back(choice.Decide(GetParam().offer));
    EXPECT_EQ(got, GetParam().answers);
    EXPECT_EQ(choice.Seen(GetParam().offer), static_cast<int>(got.size()));
}

// A money bag is taken once and then declined, while the other two offers alternate, starting with
// a take.
INSTANTIATE_TEST_SUITE_P(Offers, OfferChoiceTest,
                         ::testing::Values(ChoiceCase{Offer::MoneyBag, {T, D, D, D}},
                                           ChoiceCase{Offer::RVItem, {T, D, T, D}},
                                           ChoiceCase{Offer::MaxLength, {T, D, T}}));

TEST(OfferChoiceAgainTest, ARefusedTakeBecomesADeclineAndTheOffersAreCountedApart) {
    OfferChoice choice;
    ASSERT_EQ(choice.Decide(Offer::RVItem), T);
    EXPECT_EQ(choice.Again(Offer::RVItem), D);
    EXPECT_EQ(choice.Seen(Offer::RVItem), 1) << "the same showing";
    // The other offers keep their own turns.
    EXPECT_EQ(choice.Decide(Offer::MaxLength), T);
    EXPECT_EQ(choice.Decide(Offer::MoneyBag), T);
    EXPECT_EQ(choice.Decide(Offer::RVItem), D);
}

TEST(OfferChoiceAgainTest, AnOfferWhoseVideoDidNotPayIsNeverTakenAgain) {
    for (const Offer offer : {Offer::RVItem, Offer::MaxLength}) {
        OfferChoice choice;
        ASSERT_EQ(choice.Decide(offer), T);
        choice.Again(offer);
        // Showings 3 and 5 carry the proof, since plain alternation would take the offer there.
        for (int showing = 2; showing <= 5; ++showing)
            EXPECT_EQ(choice.Decide(offer), D) << "showing " << showing;
    }
    // A money bag's panel closes on the take: the pilot reports the missing payout itself.
    OfferChoice choice;
    // Reported before any showing, so the decline below replaces what would otherwise be the first
    // take.
    choice.NotPaid(Offer::RVItem);
    EXPECT_EQ(choice.Decide(Offer::RVItem), D);
    EXPECT_EQ(choice.Decide(Offer::MaxLength), T) << "the other offers are not affected";
}

}  // namespace
}  // namespace pp::test
