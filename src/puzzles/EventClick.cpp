/*
 * Turns a tap on a button into a press on the parent station. Awake files the button in the
 * station's BtObj, which the station's Start later reads, so the filing has to come first. Press
 * starts the sink, lets the station judge the order and then locks the button; Update releases the
 * lock while the station's count is 0.
 */
#include "puzzles/EventClick.h"

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "framework/MusicMgr.h"
#include "puzzles/BTControllor.h"

BTControllor* EventClick::station() const {
    engine::Transform* parent = transform().parent();
    return parent ? parent->entity().getComponent<BTControllor>() : nullptr;
}

void EventClick::Awake() {
    BTControllor* s = station();
    if (!s || Number < 1 || Number > BTControllor::kButtons) return;
    // Buttons may wake in any sequence: if number 3 comes first, the list grows to three slots and
    // two stay empty until their buttons arrive. A repeated number replaces the earlier entry.
    if (s->BtObj.size() < size_t(Number)) s->BtObj.resize(size_t(Number));
    s->BtObj[size_t(Number - 1)] = &entity();
}

void EventClick::Start() {
    pos = transform().localPosition().y - DownDepth;
}

void EventClick::Update() {
    if (BTControllor* s = station(); s && s->listNumber == 0) isClick = false;
}

void EventClick::OnPointerClick(engine::ui::PointerEventData&) {
    Press();
}

void EventClick::Press() {
    if (isClick) return;
    BTControllor* s = station();
    if (!s || !s->isTrigger || s->isSuccess) return;
    engine::Tweens::kill(transform());
    engine::Tweens::localMoveY(transform(), pos, DownSpeed);
    if (s->Press(*this)) MusicMgr::GetInstance().PlaySound("插槽", false);
    // Set after the station call, because a reset carried out inside that call clears isClick on
    // every listed button, this one included.
    isClick = true;
}

void EventClick::setZron() {
    if (BTControllor* s = station()) s->setZron();
}

TIPTOE_TYPE(EventClick) {
    t.base<engine::Behaviour>()
        .field("Number", &EventClick::Number).range(0, 100)
        .field("DownDepth", &EventClick::DownDepth).range(-10, 10)
        .field("DownSpeed", &EventClick::DownSpeed).range(0, 60)
        .field("pos", &EventClick::pos).range(-1000, 1000)
        .field("isClick", &EventClick::isClick)
        .op("Press", &EventClick::Press)
        .op("setZron", &EventClick::setZron);
}
