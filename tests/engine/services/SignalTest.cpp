/*
 * Pins down how a signal treats its handlers: they run in subscription order, and the list may
 * change while an emit is running. Removal takes effect at once for handlers not yet reached,
 * whereas additions wait for the next emit. The tests record calls in a vector and compare the
 * whole sequence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/Signal.h"

namespace pp {
namespace {

TEST(Signal, CallsHandlersInSubscriptionOrderWithTheArguments) {
    Signal<int, const std::string&> signal;
    std::vector<std::string> calls;
    signal.Subscribe([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    const int b =
        signal.Subscribe([&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
    signal.Emit(1, "x");
    signal.Unsubscribe(b);
    signal.Unsubscribe(b);    // twice is harmless
    signal.Unsubscribe(999);  // so is an id never handed out
    signal.Emit(2, "y");
    EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1x", "a2y"}));
    EXPECT_EQ(signal.SubscriberCount(), 1u);
}

TEST(Signal, HandlersMayUnsubscribeThemselvesOrOthersWhileItEmits) {
    Signal<> signal;
    std::vector<char> calls;
    int self = 0;
    int later = 0;
    self = signal.Subscribe([&] {
        calls.push_back('s');
        // The handler goes on using its captures after removing itself, so its function object
        // must outlive the call.
        signal.Unsubscribe(self);
        signal.Unsubscribe(later);
    });
    signal.Subscribe([&] { calls.push_back('k'); });
    later = signal.Subscribe([&] { calls.push_back('l'); });
    // The first emit gives s and k, with l removed before its turn; the second gives only k.
    signal.Emit();
    signal.Emit();
    EXPECT_EQ(calls, (std::vector<char>{'s', 'k', 'k'}));
    EXPECT_EQ(signal.SubscriberCount(), 1u);
}

TEST(Signal, AHandlerSubscribedDuringEmitFirstRunsOnTheNextEmit) {
    Signal<int> signal;
    std::vector<int> calls;
    bool added = false;
    signal.Subscribe([&](int n) {
        calls.push_back(n);
        if (added) return;
        added = true;
        // Enough new slots to make the list reallocate under the running handler.
        for (int i = 0; i < 64; ++i) signal.Subscribe([&](int m) { calls.push_back(100 + m); });
    });
    signal.Emit(1);
    EXPECT_EQ(calls, std::vector<int>{1});
    calls.clear();
    signal.Emit(2);
    // The first handler adds 2, then the 64 added ones add 100 + 2 each: 65 entries, the last of
    // them 102.
    EXPECT_EQ(calls.size(), 65u);
    EXPECT_EQ(calls.back(), 102);
}

TEST(Signal, ANestedEmitReachesEveryoneAndRemovalsWaitForTheOuterEmit) {
    Signal<int> signal;
    std::vector<int> calls;
    int second = 0;
    signal.Subscribe([&](int depth) {
        calls.push_back(depth);
        // Only the outer call nests; without this check the handler would emit forever.
        if (depth == 0) {
            signal.Emit(1);
            signal.Unsubscribe(second);
        }
    });
    second = signal.Subscribe([&](int depth) { calls.push_back(10 + depth); });
    signal.Emit(0);
    // 0 comes from the outer emit, 1 and 11 from the nested one. A 10 would mean that the second
    // handler still ran in the outer emit after its removal.
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 11}));
    EXPECT_EQ(signal.SubscriberCount(), 1u);
}

}  // namespace
}  // namespace pp
