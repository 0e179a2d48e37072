#pragma once
// A callable with an identity, so that a handler built anew for the same object and operation
// can remove the one added earlier:
//   Handler<>::Of(this, &PropRotationCon::SuccessNumberAdd) == Handler<>::Of(this, ...same...)
// Identities:
//   - member function: owner object + member function;
//   - free function: the function;
//   - lambda or other callable: unique per Handler built from it (copies stay equal), or an
//     owner + key chosen by the caller (Keyed).
// An empty handler (default-built, or built from a null object or function) does nothing when
// called and is ignored by HandlerList.
//
// A handler whose owner is an engine object (an entity, a component, a behaviour) keeps the
// owner's life token: once the owner is destroyed the handler is expired. It then does nothing
// when called, reads as empty, and HandlerList drops it, so lists that outlive their
// listeners (the event hub, the per-frame host) never call into a destroyed behaviour.
// Callables without an owner are never expired.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

template <class... Args>
class Handler {
  public:
    Handler() = default;

    // Any callable taking Args...; its identity is new and shared only by copies of this handler.
    template <class F, class D = std::decay_t<F>,
              std::enable_if_t<!std::is_same_v<D, Handler> && !std::is_pointer_v<D> &&
                                   std::is_invocable_v<const D&, Args...>,
                               int> = 0>
    Handler(F&& fn) {  // NOLINT(google-explicit-constructor): lambdas convert like delegates
        SetCallable(std::forward<F>(fn));
        kind_ = Kind::Unique;
        key_[0] = NextUniqueKey();
    }

    // A free function; two handlers of the same function are equal.
    template <class R, class... P,
              std::enable_if_t<std::is_invocable_v<R (*)(P...), Args...>, int> = 0>
    Handler(R (*fn)(P...)) {  // NOLINT(google-explicit-constructor)
        if (fn == nullptr) return;
        using Fn = R (*)(P...);
        kind_ = Kind::Function;
        StoreKey(fn);
        invoke_ = [](const Handler& self, Args... args) {
            Fn f = self.template LoadKey<Fn>();
            f(std::forward<Args>(args)...);
        };
    }

    // A member function of `owner`; equal to every other handler of the same object and function.
    template <class C, class M, std::enable_if_t<std::is_member_function_pointer_v<M>, int> = 0>
    static Handler Of(C* owner, M fn) {
        static_assert(std::is_invocable_v<M, C*, Args...>,
                      "the member function cannot be called with this handler's arguments");
        Handler h;
        if (owner == nullptr || fn == nullptr) return h;
        h.kind_ = Kind::Member;
        h.owner_ = owner;
        h.WatchLifeOf(owner);
        h.StoreKey(fn);
        h.invoke_ = [](const Handler& self, Args... args) {
            M m = self.template LoadKey<M>();
            C* obj = static_cast<C*>(const_cast<void*>(self.owner_));
            std::invoke(m, obj, std::forward<Args>(args)...);
        };
        return h;
    }

    // A callable whose identity the caller gives: equal to every Keyed handler of the same owner
    // and key, whatever callable it holds. An engine-object owner's life is watched as for Of.
    template <class O, class F>
    static Handler Keyed(const O* owner, std::uint64_t key, F&& fn) {
        Handler h;
        h.SetCallable(std::forward<F>(fn));
        if (!h.invoke_) return h;
        h.kind_ = Kind::Keyed;
        h.owner_ = owner;
        h.WatchLifeOf(owner);
        h.key_[0] = key;
        return h;
    }

    void operator()(Args... args) const {
        if (invoke_ && !Expired()) invoke_(*this, std::forward<Args>(args)...);
    }

    // False for an empty handler and for one whose owner has been destroyed.
    explicit operator bool() const { return invoke_ != nullptr && !Expired(); }
    // Whether the handler's owner was an engine object that has been destroyed.
    bool Expired() const { return life_ != nullptr && !life_->alive; }
    const void* Owner() const { return owner_; }

    // Same kind, owner and operation (or key). Handlers of two objects that lived one after the
    // other at the same address differ.
    friend bool operator==(const Handler& a, const Handler& b) {
        return a.kind_ == b.kind_ && a.owner_ == b.owner_ && a.key_[0] == b.key_[0] &&
               a.key_[1] == b.key_[1] && a.life_ == b.life_;
    }

  private:
    enum class Kind : std::uint8_t { Empty, Member, Function, Unique, Keyed };
    using Invoker = void (*)(const Handler&, Args...);

    template <class F>
    void SetCallable(F&& fn) {
        using D = std::decay_t<F>;
        static_assert(
            std::is_invocable_v<const D&, Args...>,
            "a handler must be callable as const with its arguments (no mutable lambdas)");
        if constexpr (std::is_constructible_v<bool, const D&>) {
            if (!static_cast<bool>(fn)) return;  // empty std::function, null pointer
        }
        // Kept on the heap once, at construction; calling costs one indirection.
        callable_ = std::make_shared<const D>(std::forward<F>(fn));
        invoke_ = [](const Handler& self, Args... args) {
            std::invoke(*static_cast<const D*>(self.callable_.get()), std::forward<Args>(args)...);
        };
    }

    template <class O>
    void WatchLifeOf(const O* owner) {
        if constexpr (std::is_base_of_v<engine::Object, O>)
            life_ = static_cast<const engine::Object*>(owner)->lifeToken();
    }

    template <class T>
    void StoreKey(T value) {
        static_assert(sizeof(T) <= sizeof(key_) && std::is_trivially_copyable_v<T>);
        std::memcpy(key_, &value, sizeof(T));
    }

    template <class T>
    T LoadKey() const {
        T value;
        std::memcpy(&value, key_, sizeof(T));
        return value;
    }

    static std::uint64_t NextUniqueKey() {
        static std::atomic<std::uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }

    Kind kind_ = Kind::Empty;
    const void* owner_ = nullptr;
    std::uint64_t key_[2] = {0, 0};  // member or function pointer bytes, or a unique / given key
    Invoker invoke_ = nullptr;
    std::shared_ptr<const void> callable_;
    std::shared_ptr<const engine::LifeToken> life_;  // set for engine-object owners
};
