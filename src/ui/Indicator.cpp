/*
 * Drives the image, distance text and icon of one marker. Awake looks the parts up on the marker
 * and its children, and the setters then write to whichever were found and skip the rest, so a
 * template may lack a text or an icon.
 */
#include "ui/Indicator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"

bool Indicator::Active() const {
    return entity().activeInHierarchy();
}

void Indicator::Awake() {
    indicatorImage = entity().getComponent<engine::ui::Image>();
    // The first text below the marker, not one on the marker itself.
    for (engine::Transform* child : transform().children())
        if (auto* text = child->entity().getComponentInChildren<engine::ui::Text>(true)) {
            distanceText = text;
            break;
        }
    for (engine::Transform* child : transform().children())
        if (child->entity().name() == "imoji") {
            // Linking the icon here lets SetImgType change both the icon and, through its arrow,
            // the marker's own image.
            localUIRotation = child->entity().getComponent<LocalUIRotation>();
            // The icon's arrow is this marker's own image unless the data says otherwise.
            if (localUIRotation && !localUIRotation->arrow) localUIRotation->arrow = indicatorImage;
            break;
        }
}

void Indicator::SetImageColor(engine::Rgba color) {
    if (indicatorImage) indicatorImage->colour = color;
}

void Indicator::SetDistanceText(float value) {
    if (!distanceText) return;
    // The cap at 1e9 comes before the cast, since converting a float too large for long long is
    // undefined. 0.4 gives "0 m"; NaN fails the comparison and gives an empty text.
    distanceText->text =
        value >= 0
            ? std::to_string(static_cast<long long>(std::floor(std::min(value, 1e9f)))) + " m"
            : std::string();
}

void Indicator::SetTextRotation(engine::Quat rotation) {
    if (distanceText) distanceText->transform().setRotation(rotation);
}

void Indicator::SetImgType(IndicatorImgType imgType) {
    if (localUIRotation) localUIRotation->SetTheSp(imgType);
}

void Indicator::Activate(bool value) {
    // Changes visibility only; the in-use flag stays, so a hidden marker still belongs to its
    // target.
    entity().setActive(value);
}

TIPTOE_TYPE(Indicator) {
    t.base<engine::Behaviour>()
        .field("indicatorType", &Indicator::indicatorType)
        .field("indicatorImage", &Indicator::indicatorImage)
        .field("distanceText", &Indicator::distanceText)
        .field("localUIRotation", &Indicator::localUIRotation);
}
