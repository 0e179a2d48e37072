#pragma once
// A list of handlers that a control calls when something happens to it (a
// button's click, a toggle's new value). Handlers added or removed while the
// list is being called take effect from the next call.
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

template <typename... Args>
class UiEvent {
  public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int addListener(Handler handler) {
        int id = ++lastId_;
        entries_.push_back({id, std::move(handler)});
        return id;
    }
    void removeListener(int id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void removeAllListeners() { entries_.clear(); }
    size_t listenerCount() const { return entries_.size(); }

    void invoke(Args... args) const {
        auto copy = entries_;
        for (auto& e : copy)
            if (e.handler) e.handler(args...);
    }

  private:
    struct Entry {
        int id;
        Handler handler;
    };
    std::vector<Entry> entries_;
    int lastId_ = 0;
};

}  // namespace engine::ui
