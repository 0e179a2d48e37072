/*
 * Sets up the canvases and layers once, then takes each new panel through loading, placing,
 * showing and filing. ShowPanel starts the load and `arrived` finishes it; `pending_` holds a name
 * in between, and `panelDic` holds it from the end of the first showing. Panels are kept by Ref,
 * so an entry whose panel was destroyed reads as empty and has to be tested before use.
 */
#include "framework/UIManager.h"

#include "engine/services/Trace.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/PointerEventDispatcher.h"
#include "engine/ui/RectTransform.h"

namespace {

// Passes a null parent through without an error line, so a canvas that failed to load is not
// reported again for every layer.
engine::Entity* childNamed(engine::Entity* parent, const char* name) {
    if (!parent) return nullptr;
    engine::Transform* t = parent->transform().find(name);
    if (!t)
        engine::Log::error(std::string("UIManager: the main canvas has no layer \"") + name + "\"");
    return t ? &t->entity() : nullptr;
}

}  // namespace

UIManager::UIManager() {
    joycanvas = keep("UI/JoyCanvas");
    // This layer has no child of its own to look up: its panels hang directly under the joystick
    // canvas.
    joyCanvas = joycanvas;
    // Has to come before the childNamed calls, which search this canvas for the layer parents.
    canvas = keep("UI/Canvas");
    bot = childNamed(canvas.get(), "Bot");
    mid = childNamed(canvas.get(), "Mid");
    top = childNamed(canvas.get(), "Top");
    system = childNamed(canvas.get(), "System");
    keep("UI/EventSystem");
}

// Returns nullptr when the load fails, which leaves the matching Ref empty; construction goes on
// regardless.
engine::Entity* UIManager::keep(const std::string& path) {
    engine::Entity* e = ResMgr::GetInstance().Load<engine::Entity>(path);
    if (e) engine::World::current().dontDestroyOnLoad(e);
    return e;
}

engine::Transform* UIManager::GetLayerFather(E_UI_Layer layer) const {
    const engine::Ref<engine::Entity>* father = nullptr;
    switch (layer) {
        case E_UI_Layer::Bot:
            father = &bot;
            break;
        case E_UI_Layer::Mid:
            father = &mid;
            break;
        case E_UI_Layer::Top:
            father = &top;
            break;
        case E_UI_Layer::System:
            father = &system;
            break;
        case E_UI_Layer::JoyCanvas:
            father = &joyCanvas;
            break;
    }
    // Two cases give nullptr: a value outside the switch, and a layer whose entity is missing.
    return father && *father ? &(*father)->transform() : nullptr;
}

void UIManager::showMe(BasePanel& panel) {
    panel.ShowMe();
    engine::Trace::record("panel", {{"name", panel.entity().name()}, {"shown", true}});
}

void UIManager::hideMe(BasePanel& panel) {
    panel.HideMe();
    engine::Trace::record("panel", {{"name", panel.entity().name()}, {"shown", false}});
}

void UIManager::HidePanel(const std::string& panelName) {
    auto it = panelDic.find(panelName);
    // A filed name can outlive its panel, so the Ref is tested as well as the entry.
    if (it == panelDic.end() || !it->second) return;
    hideMe(*it->second);
}

void UIManager::arrived(const std::string& panelName, E_UI_Layer layer, engine::Entity* e,
                        const std::function<BasePanel*(engine::Entity&)>& take,
                        const std::function<void(BasePanel*)>& firstCallback) {
    // Taken out before the early returns, so a failed load leaves the name free for a later
    // ShowPanel to load again.
    auto waiting = std::move(pending_[panelName]);
    pending_.erase(panelName);
    if (!e) return;  // ResMgr has said what was missing
    BasePanel* panel = take(*e);
    if (!panel) {
        engine::Log::error("UIManager: template \"UI/" + panelName +
                           "\" has no panel of the class asked for; nothing is shown");
        // The template has already been instantiated by now, so the useless instance must be
        // removed from the scene.
        engine::World::current().destroy(e);
        return;
    }
    // Any value that names no layer goes to the bottom one.
    engine::Transform* parent = nullptr;
    switch (layer) {
        case E_UI_Layer::Mid:
            parent = GetLayerFather(E_UI_Layer::Mid);
            break;
        case E_UI_Layer::Top:
            parent = GetLayerFather(E_UI_Layer::Top);
            break;
        case E_UI_Layer::System:
            parent = GetLayerFather(E_UI_Layer::System);
            break;
        case E_UI_Layer::JoyCanvas:
            parent = GetLayerFather(E_UI_Layer::JoyCanvas);
            break;
        // Here a stray value such as 42 ends up in Bot, whereas GetLayerFather(42) gives nullptr.
        default:
            parent = GetLayerFather(E_UI_Layer::Bot);
            break;
    }
    engine::Transform& t = e->transform();
    if (parent)
        t.setParent(parent, false);
    else
        engine::Log::error("UIManager: no canvas layer for panel \"" + panelName + "\"");
    // `panelDic` files panels for the whole run, so the entity must outlast the scene it was
    // loaded in.
    engine::World::current().dontDestroyOnLoad(e);
    t.setLocalPosition({0, 0, 0});
    t.setLocalScale({1, 1, 1});
    t.setLocalRotation(engine::Quat::identity());
    e->setName(panelName);
    engine::ui::RectTransform* rt = engine::ui::RectTransform::of(*e);
    if (!rt) rt = e->addComponent<engine::ui::RectTransform>();
    rt->fillParent();
    // The callback or ShowMe may destroy the panel; the Ref then reads as empty, which is why it
    // is tested again before each further use.
    engine::Ref<BasePanel> kept(panel);
    if (firstCallback) firstCallback(panel);
    if (kept) showMe(*kept);
    if (!kept) return;
    // Filed only after the first showing, so GetPanel called from within the first callback still
    // returns nullptr.
    panelDic[panelName] = kept;
    // Replays the showings in the order they were asked for, and stops calling them once one has
    // destroyed the panel.
    for (auto& again : waiting)
        if (kept) again(kept.get());
}

void UIManager::AddCustomEventListener(
    engine::Component* control, engine::ui::PointerEventKind type,
    std::function<void(engine::ui::PointerEventData&)> callBack) {
    if (!control) return;
    // One dispatcher serves all listeners of an entity, so a second call adds to the first one's
    // dispatcher.
    auto* dispatcher = control->entity().getComponent<engine::ui::PointerEventDispatcher>();
    if (!dispatcher)
        dispatcher = control->entity().addComponent<engine::ui::PointerEventDispatcher>();
    dispatcher->addListener(type, std::move(callBack));
}
