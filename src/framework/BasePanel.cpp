/*
 * Collects a panel's controls by entity name and routes button clicks and toggle changes to the
 * panel's virtual handlers. Awake gathers one kind after another, and each control found is filed
 * and, if it is a button or toggle, wired at once. Lookups by name therefore work only after Awake
 * has run.
 */
#include "framework/BasePanel.h"

#include "engine/services/Log.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

void BasePanel::Awake() {
    FindChildrenControl<engine::ui::Button>();
    FindChildrenControl<engine::ui::Image>();
    FindChildrenControl<engine::ui::Text>();
    FindChildrenControl<engine::ui::Toggle>();
    FindChildrenControl<engine::ui::Slider>();
    FindChildrenControl<engine::ui::ScrollRect>();
    FindChildrenControl<engine::ui::InputField>();
}

void BasePanel::file(engine::Component& control) {
    // Copied into the handlers, so a control renamed later still reports the name it was filed
    // under.
    const std::string name = control.entity().name();
    // An entity with both a button and an image gets two entries under one name, button first;
    // GetControl picks by type.
    controlDic[name].emplace_back(&control);
    // The panel outlives its controls' handlers only through a reference check.
    engine::Ref<BasePanel> self(this);
    if (auto* button = dynamic_cast<engine::ui::Button*>(&control)) {
        button->onClick.addListener([self, name] {
            if (BasePanel* p = self.get()) p->OnClick(name);
        });
    } else if (auto* toggle = dynamic_cast<engine::ui::Toggle*>(&control)) {
        toggle->onValueChanged.addListener([self, name](bool value) {
            if (BasePanel* p = self.get()) p->OnValueChanged(name, value);
        });
    }
}

void BasePanel::reportMissing(const std::string& name, std::type_index kind) {
    const engine::TypeRecord* record = engine::TypeRegistry::instance().find(kind);
    // A kind missing from the registry is shown by its implementation-defined type name.
    std::string kindName = record ? record->name() : std::string(kind.name());
    reported_.error(kindName + '\n' + name, [&] {
        return "Panel \"" + entity().name() + "\" has no " + kindName + " named \"" + name + "\"";
    });
}

TIPTOE_TYPE(BasePanel) {
    t.base<engine::Behaviour>();
}
