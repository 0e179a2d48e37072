#pragma once
// An ordered list of handlers, as the event hub, the per-frame host, bindable values and timers
// keep them:
//   - Add appends (a handler added twice runs twice; empty handlers are ignored);
//   - Remove takes out the last handler equal to the given one (nothing if there is none);
//   - Invoke calls the handlers in order over a snapshot of the list: handlers added while it
//     runs are not called in this run, and handlers removed while it runs are still called if
//     they come later in the snapshot;
//   - a handler whose owner has been destroyed (see Handler) is skipped, and dropped from the
//     list by the next Add or Invoke; Count, Empty and Contains see only live handlers.
//
// The snapshot is copy-on-write: Invoke only pins the current storage block, and a change made
// while a call is running copies the block first. A trigger therefore allocates nothing, and a
// handler may even destroy the list it is being called from.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "framework/Handler.h"

template <class... Args>
class HandlerList {
  public:
    using HandlerType = Handler<Args...>;

    HandlerList() = default;
    HandlerList(const HandlerList& other) : block_(other.block_) { Retain(block_); }
    HandlerList(HandlerList&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    HandlerList& operator=(const HandlerList& other) {
        if (this != &other) {
            Retain(other.block_);
            Release(block_);
            block_ = other.block_;
        }
        return *this;
    }
    HandlerList& operator=(HandlerList&& other) noexcept {
        if (this != &other) {
            Release(block_);
            block_ = std::exchange(other.block_, nullptr);
        }
        return *this;
    }
    ~HandlerList() { Release(block_); }

    void Add(HandlerType handler) {
        if (!handler) return;
        DropExpired();
        Writable().push_back(std::move(handler));
    }

    // Removes the last-added handler equal to `handler`; returns whether one was found.
    bool Remove(const HandlerType& handler) {
        if (block_ == nullptr) return false;
        const auto& items = block_->items;
        for (std::size_t i = items.size(); i-- > 0;) {
            if (items[i] == handler) {
                auto& writable = Writable();
                writable.erase(writable.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }

    // Const like a call: dropping handlers of destroyed owners changes nothing one can see.
    void Invoke(Args... args) const {
        DropExpired();
        Block* block = block_;
        if (block == nullptr || block->items.empty()) return;
        // From here on only `block` is touched: a handler may change or destroy this list.
        Pin pin(block);
        for (const HandlerType& handler : block->items) handler(args...);
    }

    void Clear() {
        Release(block_);
        block_ = nullptr;
    }

    std::size_t Count() const {
        if (block_ == nullptr) return 0;
        std::size_t live = 0;
        for (const auto& h : block_->items) live += h ? 1 : 0;
        return live;
    }
    bool Empty() const { return Count() == 0; }
    bool Contains(const HandlerType& handler) const {
        if (block_ == nullptr || !handler) return false;
        for (const auto& h : block_->items)
            if (h == handler) return true;
        return false;
    }

  private:
    struct Block {
        std::size_t refs = 1;  // one thread only: a plain counter
        std::vector<HandlerType> items;
    };

    struct Pin {
        explicit Pin(Block* b) : block(b) { ++block->refs; }
        ~Pin() { Release(block); }
        Pin(const Pin&) = delete;
        Pin& operator=(const Pin&) = delete;
        Block* block;
    };

    static void Retain(Block* block) {
        if (block != nullptr) ++block->refs;
    }
    static void Release(Block* block) {
        if (block != nullptr && --block->refs == 0) delete block;
    }

    // Takes out the handlers whose owners are gone (copying the storage first if it is shared).
    void DropExpired() const {
        if (block_ == nullptr) return;
        bool any = false;
        for (const auto& h : block_->items) any = any || h.Expired();
        if (any) std::erase_if(Writable(), [](const HandlerType& h) { return h.Expired(); });
    }

    // The list's own storage, copied first if a running Invoke or a copy of the list shares it.
    std::vector<HandlerType>& Writable() const {
        if (block_ == nullptr) {
            block_ = new Block();
        } else if (block_->refs > 1) {
            auto copy = std::make_unique<Block>();
            copy->items = block_->items;
            Release(block_);
            block_ = copy.release();
        }
        return block_->items;
    }

    mutable Block* block_ = nullptr;
};
