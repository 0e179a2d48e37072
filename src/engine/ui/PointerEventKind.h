#pragma once
// The kinds of pointer event the event system sends to canvas elements.
#include <array>

#include "engine/reflection/EnumNames.h"

namespace engine::ui {

enum class PointerEventKind { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

}  // namespace engine::ui

template <>
struct engine::EnumNames<engine::ui::PointerEventKind> {
    static constexpr std::array names{"PointerDown", "PointerUp", "PointerClick",
                                      "BeginDrag",   "Drag",      "EndDrag"};
};
