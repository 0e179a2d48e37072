#pragma once
// The panel manager. Its first use builds the joystick canvas ("UI/JoyCanvas"),
// the main canvas ("UI/Canvas", with the layer parents "Bot", "Mid", "Top",
// "System") and the event system ("UI/EventSystem"), all kept across scene
// loads. A panel is made from "UI/" + its name the first time it is shown, filed
// under that name and kept for the whole run; later showings only call ShowMe.
//
// A second ShowPanel of a name whose first load is still under way never makes a
// second panel: the request is remembered, and when the panel arrives it is
// placed and shown as the first request asked (callback, then ShowMe), and each
// remembered request then shows it again as for a filed panel (ShowMe, then its
// callback). HidePanel of a name not yet filed does nothing, also while its load
// is under way. A load that fails (no such template, or no panel of the asked
// class on it) files nothing, so a later ShowPanel tries again.
//
// Every ShowMe and HideMe the manager calls is recorded in the trace as
// {"kind": "panel", "name", "shown"}.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/services/Log.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerEventKind.h"
#include "framework/BaseManager.h"
#include "framework/BasePanel.h"
#include "framework/E_UI_Layer.h"
#include "framework/ResMgr.h"

class UIManager : public BaseManager<UIManager> {
  public:
    template <class T>
    using Callback = std::function<void(T*)>;

    // Shows the panel filed under (or made from "UI/" +) `panelName`. Callers name the
    // panel's class only when they want it in the callback; by default any panel on
    // the template will do, so showing a screen never needs its class.
    template <class T = BasePanel>
    void ShowPanel(const std::string& panelName, E_UI_Layer layer = E_UI_Layer::Mid,
                   Callback<T> callBack = {}) {
        static_assert(std::is_base_of_v<BasePanel, T>, "panels derive from BasePanel");
        // Shows an already filed panel again: ShowMe, then the callback.
        auto showAgain = [callBack](BasePanel* panel) {
            showMe(*panel);
            if (callBack) callBack(dynamic_cast<T*>(panel));
        };
        if (auto it = panelDic.find(panelName); it != panelDic.end() && it->second) {
            showAgain(it->second.get());
            return;
        }
        if (auto p = pending_.find(panelName); p != pending_.end()) {
            p->second.push_back(showAgain);
            return;
        }
        pending_[panelName];
        ResMgr::GetInstance().LoadAsync<engine::Entity>(
            "UI/" + panelName, [this, panelName, layer, callBack](engine::Entity* e) {
                arrived(
                    panelName, layer, e,
                    [](engine::Entity& entity) -> BasePanel* { return entity.getComponent<T>(); },
                    [callBack](BasePanel* panel) {
                        if (callBack) callBack(static_cast<T*>(panel));
                    });
            });
    }

    void HidePanel(const std::string& panelName);

    template <class T>
    T* GetPanel(const std::string& name) const {
        auto it = panelDic.find(name);
        return it == panelDic.end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }

    // The parent of a layer's panels; nullptr for a value that names no layer.
    engine::Transform* GetLayerFather(E_UI_Layer layer) const;

    // Adds an entry for `type` holding `callBack` to the control's pointer-event
    // dispatcher, adding the dispatcher first if the control's entity has none.
    static void AddCustomEventListener(engine::Component* control,
                                       engine::ui::PointerEventKind type,
                                       std::function<void(engine::ui::PointerEventData&)> callBack);

    // Whether a first load of the name is under way.
    bool IsLoading(const std::string& panelName) const { return pending_.count(panelName) > 0; }

    std::map<std::string, engine::Ref<BasePanel>> panelDic;
    engine::Ref<engine::Entity> bot, mid, top, system;
    engine::Ref<engine::Entity> joyCanvas;
    engine::Ref<engine::Entity> canvas;
    engine::Ref<engine::Entity> joycanvas;

  private:
    friend class BaseManager<UIManager>;
    UIManager();

    static void showMe(BasePanel& panel);
    static void hideMe(BasePanel& panel);
    // The completion of a first load: places, registers and shows the panel.
    void arrived(const std::string& panelName, E_UI_Layer layer, engine::Entity* e,
                 const std::function<BasePanel*(engine::Entity&)>& take,
                 const std::function<void(BasePanel*)>& firstCallback);
    engine::Entity* keep(const std::string& path);

    // Names whose first load is under way, with the showings asked for since.
    std::map<std::string, std::vector<std::function<void(BasePanel*)>>> pending_;
};
