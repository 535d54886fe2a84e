#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pp {

// A typed multicast event. Handlers run in the order they subscribed. A handler may unsubscribe
// itself or any other during Emit: one removed before its turn is not called. One subscribed
// during Emit is first called by the next Emit.
template <typename... Args>
class Signal {
  public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    int Subscribe(Handler handler) {
        const int id = nextId_++;
        slots_.push_back(Slot{id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }

    // An unknown or already removed id is ignored.
    void Unsubscribe(int id) {
        auto it = std::find_if(slots_.begin(), slots_.end(), [id](const Slot& s) { return s.id == id; });
        if (it == slots_.end()) return;
        if (emitting_ > 0)
            it->handler.reset();  // erased once the outermost Emit is done
        else
            slots_.erase(it);
    }

    void Emit(Args... args) {
        ++emitting_;
        // Also when a handler throws, or removed slots would stay forever.
        struct Done {
            Signal* signal;
            ~Done() {
                if (--signal->emitting_ == 0)
                    std::erase_if(signal->slots_, [](const Slot& s) { return !s.handler; });
            }
        } done{this};
        const size_t count = slots_.size();
        for (size_t i = 0; i < count; ++i) {
            // A copy, so the handler stays alive even if it unsubscribes itself while running.
            std::shared_ptr<Handler> handler = slots_[i].handler;
            if (handler) (*handler)(args...);
        }
    }

    size_t SubscriberCount() const {
        return static_cast<size_t>(
            std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.handler; }));
    }

    void Clear() {
        if (emitting_ > 0)
            for (Slot& s : slots_) s.handler.reset();
        else
            slots_.clear();
    }

  private:
    struct Slot {
        int id;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Slot> slots_;
    int nextId_ = 1;
    int emitting_ = 0;
};

}  // namespace pp
