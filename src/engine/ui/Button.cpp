/*
 * Runs a button's click: first the handlers bound in code, then the operations named in data, each
 * resolved through the type registry at that moment. Pointer clicks and the registered Click
 * operation both go through click(), so the interactable check covers the two.
 */
#include "engine/ui/Button.h"

#include "engine/core/Entity.h"
#include "engine/services/Log.h"
#include "engine/reflection/TypeRegistry.h"

namespace engine::ui {

namespace {

// Runs "Component.Operation" on the nearest entity, from `from` upwards, that has
// such a component; false when there is none.
bool runCall(Entity& from, const std::string& call, std::string& error) {
    // Splits at the last dot, so the type name may contain dots itself.
    auto dot = call.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == call.size()) {
        error = "expected \"Component.Operation\"";
        return false;
    }
    std::string typeName = call.substr(0, dot), opName = call.substr(dot + 1);
    const TypeRecord* wanted = TypeRegistry::instance().find(typeName);
    if (!wanted) {
        error = "unknown component \"" + typeName + "\"";
        return false;
    }
    for (Transform* t = &from.transform(); t; t = t->parent())
        for (const auto& c : t->entity().components()) {
            const TypeRecord* r = c->typeRecord();
            // Components of a type derived from the wanted one match as well.
            if (!r || !r->isA(wanted->type())) continue;
            const TypeRecord::Operation* op = r->findOperation(opName);
            // The nearest match decides: if it lacks the operation, the search ends without trying
            // further ancestors.
            if (!op) {
                error = typeName + " has no operation \"" + opName + "\"";
                return false;
            }
            (*op)(*c);
            return true;
        }
    error = "no " + typeName + " on the button or above it";
    return false;
}

}  // namespace

void Button::click() {
    if (!isInteractable()) return;
    onClick.invoke();
    // Loops over a copy, because an operation may change onClickCalls while it runs. A failed call
    // is logged and the rest still run.
    for (const std::string& call : std::vector<std::string>(onClickCalls)) {
        std::string error;
        if (!runCall(entity(), call, error))
            Log::error("Button \"" + entity().path() + "\": cannot run \"" + call + "\": " + error);
    }
}

void Button::OnPointerClick(PointerEventData&) {
    click();
}

}  // namespace engine::ui

TIPTOE_TYPE_NAMED(engine::ui::Button, "Button") {
    t.base<engine::ui::Selectable>()
        .field("onClick", &engine::ui::Button::onClickCalls)
        .op("Click", &engine::ui::Button::click);
}
