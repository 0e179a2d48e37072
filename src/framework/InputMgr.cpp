/*
 * Polls four keys from the per-frame host and sends each press or release through the event hub.
 */
#include "framework/InputMgr.h"

#include "engine/core/Input.h"
#include "framework/EventCenter.h"
#include "framework/MonoMgr.h"

InputMgr::InputMgr() {
    MonoMgr::GetInstance().AddUpdateListener(Handler<>::Of(this, &InputMgr::MyUpdate));
}

void InputMgr::MyUpdate() {
    // The listener stays registered while the check is off; key changes in that time are skipped,
    // not queued.
    if (!isStart) return;
    for (engine::KeyCode key :
         {engine::KeyCode::W, engine::KeyCode::S, engine::KeyCode::A, engine::KeyCode::D})
        CheckKeyCode(key);
}

void InputMgr::CheckKeyCode(engine::KeyCode key) {
    if (engine::Input::getKeyDown(key))
        EventCenter::GetInstance().EventTrigger<engine::KeyCode>(kKeyDown, key);
    if (engine::Input::getKeyUp(key))
        EventCenter::GetInstance().EventTrigger<engine::KeyCode>(kKeyUp, key);
}
