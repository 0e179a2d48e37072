#pragma once
// Base of every screen panel. When the panel's entity is created it collects the
// controls on its own entity and its active descendants, kind by kind (button,
// image, text, toggle, slider, scroll view, text field), filed under the name of
// the entity carrying them; controls under entities switched off at that moment
// are not collected. Buttons report clicks through OnClick(name), toggles their
// new value through OnValueChanged(name, value).
//
// Derived panels bind their controls with GetControl<T>(name). A name the
// template lacks gives nothing and one error line naming the panel, the kind and
// the name, so a template without a named control never crashes a panel that
// checks what it gets.
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Ref.h"
#include "engine/services/Log.h"

class BasePanel : public engine::Behaviour {
  public:
    // The creation step; panels that override it run this first.
    void Awake() override;
    virtual void ShowMe() {}
    virtual void HideMe() {}
    virtual void OnClick(const std::string& btnName) { (void)btnName; }
    virtual void OnValueChanged(const std::string& toggleName, bool value) {
        (void)toggleName;
        (void)value;
    }

    // The first control of kind T filed under `controlName`; nullptr (and one
    // error line per name and kind) when there is none.
    template <class T>
    T* GetControl(const std::string& controlName) {
        if (auto it = controlDic.find(controlName); it != controlDic.end())
            for (const engine::Ref<engine::Component>& c : it->second)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        reportMissing(controlName, typeid(T));
        return nullptr;
    }

    // Controls by the name of the entity carrying them, in the order found.
    std::unordered_map<std::string, std::vector<engine::Ref<engine::Component>>> controlDic;

  protected:
    template <class T>
    void FindChildrenControl() {
        for (T* control : entity().getComponentsInChildren<T>(false)) file(*control);
    }

  private:
    void file(engine::Component& control);
    void reportMissing(const std::string& name, std::type_index kind);
    engine::LogOncePerKey reported_;  // by kind and control name
};
