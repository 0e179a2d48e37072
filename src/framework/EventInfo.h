#pragma once
// An entry of the event hub: EventInfo<> for an event without argument, EventInfo<T> for an
// event that carries one value of type T. Built with its first handler.
#include <string>
#include <utility>

#include "framework/HandlerList.h"
#include "framework/IEventInfo.h"
#include "framework/TypeName.h"

template <class... T>
class EventInfo final : public IEventInfo {
    static_assert(sizeof...(T) <= 1, "an event carries no argument or exactly one");

  public:
    explicit EventInfo(Handler<T...> action) { actions.Add(std::move(action)); }

    std::string KindName() const override { return Describe(); }

    static std::string Describe() {
        if constexpr (sizeof...(T) == 0) {
            return "no argument";
        } else {
            return "an argument of type " + (TypeName<T>() + ...);
        }
    }

    HandlerList<T...> actions;
};
