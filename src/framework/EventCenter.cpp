/*
 * Logs the use of an event name with the wrong argument kind; it changes nothing, so the handlers
 * already added stay in place.
 */
#include "framework/EventCenter.h"

#include "engine/services/Log.h"

void EventCenter::ReportKindMismatch(std::string_view name, const char* operation,
                                     const IEventInfo& existing, const std::string& used) {
    engine::Log::error("EventCenter: " + std::string(operation) + " of event \"" +
                       std::string(name) + "\" with " + used + " ignored: the event carries " +
                       existing.KindName());
}
