/*
 * Looks up the raw image control once in Start; showing and hiding only switch the panel's entity
 * on or off.
 */
#include "ui/minMapPanel.h"

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"

void minMapPanel::Start() {
    rawImage = GetControl<engine::ui::RawImage>("CameraRawImage");
}

void minMapPanel::ShowMe() {
    entity().setActive(true);
}

void minMapPanel::HideMe() {
    entity().setActive(false);
}

TIPTOE_TYPE(minMapPanel) {
    t.base<BasePanel>().field("rawImage", &minMapPanel::rawImage);
}
