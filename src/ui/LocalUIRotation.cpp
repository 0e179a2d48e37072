/*
 * Keeps a marker's icon upright while the marker turns, and picks the icon and arrow pictures for
 * the kind of thing marked. SetTheSp writes the pictures when the kind is set, while LateUpdate
 * corrects the rotation every frame.
 */
#include "ui/LocalUIRotation.h"

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"

void LocalUIRotation::Awake() {
    imoji = entity().getComponent<engine::ui::Image>();
}

void LocalUIRotation::LateUpdate() {
    // Sets the world rotation, not the local one, which cancels the turn inherited from the
    // marker.
    transform().setRotation(engine::Quat::identity());
}

void LocalUIRotation::SetTheSp(IndicatorImgType indicatorImgType) {
    // Only Enemy has an arrow of its own; a Coin or a Cage gets collectArrowSp. This comes before
    // the imoji check so the arrow changes even without an icon image.
    if (arrow)
        arrow->picture =
            indicatorImgType == IndicatorImgType::Enemy ? enemyArrowSp : collectArrowSp;
    if (!imoji) return;
    // There is no default: a new kind without a case here would keep the picture from the marker's
    // previous use.
    switch (indicatorImgType) {
        case IndicatorImgType::Enemy: imoji->picture = enemySp; break;
        case IndicatorImgType::House: imoji->picture = houseSp; break;
        case IndicatorImgType::Coin: imoji->picture = coinSp; break;
        case IndicatorImgType::Key: imoji->picture = keySp; break;
        case IndicatorImgType::Chili: imoji->picture = chiliSp; break;
        case IndicatorImgType::Magnet: imoji->picture = magnetSp; break;
        case IndicatorImgType::Heart: imoji->picture = headSp; break;
        case IndicatorImgType::Cage: imoji->picture = cageSp; break;
    }
}

TIPTOE_TYPE(LocalUIRotation) {
    t.base<engine::Behaviour>()
        .field("enemySp", &LocalUIRotation::enemySp)
        .field("houseSp", &LocalUIRotation::houseSp)
        .field("coinSp", &LocalUIRotation::coinSp)
        .field("keySp", &LocalUIRotation::keySp)
        .field("chiliSp", &LocalUIRotation::chiliSp)
        .field("magnetSp", &LocalUIRotation::magnetSp)
        .field("headSp", &LocalUIRotation::headSp)
        .field("cageSp", &LocalUIRotation::cageSp)
        .field("imoji", &LocalUIRotation::imoji)
        .field("arrow", &LocalUIRotation::arrow)
        .field("enemyArrowSp", &LocalUIRotation::enemyArrowSp)
        .field("collectArrowSp", &LocalUIRotation::collectArrowSp);
}
