#pragma once
// Common base of the event hub's entries (EventInfo<> and EventInfo<T>), so that both kinds
// share one dictionary. Entries are told apart by their dynamic type.
#include <string>

class IEventInfo {
  public:
    virtual ~IEventInfo() = default;
    // What the entry's handlers take, for log lines: "no argument" or "an argument of type T".
    virtual std::string KindName() const = 0;
};
