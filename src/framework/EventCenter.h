#pragma once
// The global named-event hub. Behaviours signal each other by event name without holding
// references: an event either carries no argument or one value of a type T, fixed by the first
// AddEventListener of its name. Using a name with the other kind is rejected with one error line
// and changes nothing.
//
// Triggering calls the handlers in the order they were added, over a snapshot of the list (see
// HandlerList). Names that were never added are no error. The hub is emptied only by Clear().
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "framework/BaseManager.h"
#include "framework/EventInfo.h"
#include "framework/Handler.h"
#include "framework/IEventInfo.h"

class EventCenter : public BaseManager<EventCenter> {
  public:
    void AddEventListener(std::string_view name, Handler<> action) {
        AddListener<>(name, std::move(action));
    }
    template <class T>
    void AddEventListener(std::string_view name, Handler<T> action) {
        AddListener<T>(name, std::move(action));
    }

    void RemoveEventListener(std::string_view name, const Handler<>& action) {
        if (auto* info = Find<>(name, "RemoveEventListener")) info->actions.Remove(action);
    }
    template <class T>
    void RemoveEventListener(std::string_view name, const Handler<T>& action) {
        if (auto* info = Find<T>(name, "RemoveEventListener")) info->actions.Remove(action);
    }

    void EventTrigger(std::string_view name) {
        if (auto* info = Find<>(name, "EventTrigger")) info->actions.Invoke();
    }
    // T is always given: EventTrigger<float>("进度条更新", progress).
    template <class T>
    void EventTrigger(std::string_view name, std::type_identity_t<T> info) {
        if (auto* entry = Find<T>(name, "EventTrigger")) entry->actions.Invoke(std::move(info));
    }

    // Removes every name with all its handlers.
    void Clear() { eventDic.clear(); }

    // Whether the name has an entry (it keeps it when its last handler is removed).
    bool Contains(std::string_view name) const { return eventDic.find(name) != eventDic.end(); }

  private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    template <class... T>
    void AddListener(std::string_view name, Handler<T...> action) {
        auto it = eventDic.find(name);
        if (it == eventDic.end()) {
            eventDic.emplace(std::string(name),
                             std::make_unique<EventInfo<T...>>(std::move(action)));
            return;
        }
        if (auto* info = dynamic_cast<EventInfo<T...>*>(it->second.get())) {
            info->actions.Add(std::move(action));
        } else {
            ReportKindMismatch(name, "AddEventListener", *it->second, EventInfo<T...>::Describe());
        }
    }

    // The entry of `name` if it has the kind EventInfo<T...>; nullptr (and an error line when the
    // kind differs) otherwise.
    template <class... T>
    EventInfo<T...>* Find(std::string_view name, const char* operation) {
        auto it = eventDic.find(name);
        if (it == eventDic.end()) return nullptr;
        auto* info = dynamic_cast<EventInfo<T...>*>(it->second.get());
        if (info == nullptr)
            ReportKindMismatch(name, operation, *it->second, EventInfo<T...>::Describe());
        return info;
    }

    static void ReportKindMismatch(std::string_view name, const char* operation,
                                   const IEventInfo& existing, const std::string& used);

    std::unordered_map<std::string, std::unique_ptr<IEventInfo>, NameHash, std::equal_to<>>
        eventDic;
};
