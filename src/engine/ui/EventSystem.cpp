/*
 * Turns raw pointer events into down, up, click and drag calls on components, and keeps the
 * focused text field. Each pointer has its own Press, which goes through pressDown(), move() and
 * release() in that order; the targets found on the down serve the whole press. A hit is looked up
 * on the canvases first and in the physics world after that, then handlerFor() climbs to an entity
 * that takes the event and send() calls its components. Text field keys are handled between the
 * primary pointer's events and those of the keyboard finger.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEventFilter.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/InputField.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace engine::ui {

namespace {

bool takes(Component& c, PointerEventKind kind) {
    bool implements = false;
    switch (kind) {
        case PointerEventKind::PointerDown:
            implements = dynamic_cast<IPointerDownHandler*>(&c);
            break;
        case PointerEventKind::PointerUp:
            implements = dynamic_cast<IPointerUpHandler*>(&c);
            break;
        case PointerEventKind::PointerClick:
            implements = dynamic_cast<IPointerClickHandler*>(&c);
            break;
        case PointerEventKind::BeginDrag:
            implements = dynamic_cast<IBeginDragHandler*>(&c);
            break;
        case PointerEventKind::Drag:
            implements = dynamic_cast<IDragHandler*>(&c);
            break;
        case PointerEventKind::EndDrag:
            implements = dynamic_cast<IEndDragHandler*>(&c);
            break;
    }
    // Implementing the interface is not enough: a component that is also an IPointerEventFilter
    // can refuse single kinds, and handlerFor() then climbs past it if nothing else there takes
    // the kind.
    if (!implements) return false;
    auto* filter = dynamic_cast<IPointerEventFilter*>(&c);
    return !filter || filter->acceptsPointerEvent(kind);
}

// The reference casts throw std::bad_cast when the interface is missing, so call this only for a
// kind that takes() has accepted for the component.
void call(Component* c, PointerEventKind kind, PointerEventData& data) {
    switch (kind) {
        case PointerEventKind::PointerDown:
            dynamic_cast<IPointerDownHandler&>(*c).OnPointerDown(data);
            break;
        case PointerEventKind::PointerUp:
            dynamic_cast<IPointerUpHandler&>(*c).OnPointerUp(data);
            break;
        case PointerEventKind::PointerClick:
            dynamic_cast<IPointerClickHandler&>(*c).OnPointerClick(data);
            break;
        case PointerEventKind::BeginDrag:
            dynamic_cast<IBeginDragHandler&>(*c).OnBeginDrag(data);
            break;
        case PointerEventKind::Drag:
            dynamic_cast<IDragHandler&>(*c).OnDrag(data);
            break;
        case PointerEventKind::EndDrag:
            dynamic_cast<IEndDragHandler&>(*c).OnEndDrag(data);
            break;
    }
}

// Calls `kind` on every live component of a remembered target that takes it.
void send(const Ref<Entity>& target, PointerEventKind kind, PointerEventData& data) {
    Entity* e = target.get();
    if (!e || !e->activeInHierarchy()) return;
    // The takers are gathered before the first call because a handler may add, remove or disable
    // components, which would upset a loop over components(). Each one is checked again right
    // before its turn, and components added by a handler do not get this event.
    std::vector<Ref<Component>> takers;
    for (const auto& c : e->components())
        if (c->isActiveAndEnabled() && takes(*c, kind)) takers.emplace_back(c.get());
    for (const Ref<Component>& c : takers)
        if (c && c->isActiveAndEnabled()) call(c.get(), kind, data);
}

}  // namespace

EventSystem& EventSystem::of(World& world) {
    EventSystem& es = world.systemOrAdd<EventSystem>();
    es.world_ = &world;
    return es;
}

Entity* EventSystem::handlerFor(Entity* from, PointerEventKind kind) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->entity().components())
            if (c->isActiveAndEnabled() && takes(*c, kind)) return &t->entity();
    return nullptr;
}

Entity* EventSystem::hitAt(Vec2 p, bool* overCanvas) {
    if (overCanvas) *overCanvas = false;
    if (!world_) return nullptr;
    auto* canvases = world_->system<CanvasSystem>();
    // A canvas graphic wins even if nothing above it handles the event, so a plain panel shields
    // the world behind it. raycast() lays the canvases out anew, so the answer fits their present
    // state.
    if (Graphic* g = canvases ? canvases->raycast(p) : nullptr) {
        if (overCanvas) *overCanvas = true;
        return &g->entity();
    }
    return worldHitAt(*world_, p);
}

Entity* EventSystem::worldHitAt(World& world, Vec2 p) {
    Camera* camera = Camera::main();
    if (!camera || !camera->isActiveAndEnabled()) return nullptr;
    const Ray ray = camera->screenPointToRay({p.x, p.y, 0});
    RaycastHit hit;
    // What the camera does not draw cannot be tapped; trigger volumes are not surfaces.
    if (!Physics::raycast(world, ray.origin, ray.direction, camera->farClip,
                          static_cast<uint32_t>(camera->cullingMask), hit, false))
        return nullptr;
    return hit.collider ? &hit.collider->entity() : nullptr;
}

bool EventSystem::pointerDownOnWorld() const {
    return world_ && lastDownFrame_ == world_->frame() && !lastDownOverCanvas_;
}

void EventSystem::onPointerEvents(const std::vector<PointerEvent>& events) {
    if (!world_) world_ = &World::current();
    for (const PointerEvent& e : events) route(primary_, e);
    const Input& input = world_->input();
    editKeys(input);
    // A finger that is still down when the keyboard finger gets disabled is updated further, so
    // its press can still end. The second argument is true both in that case and while a text
    // field has the focus.
    if (keyboardFingerEnabled || finger_.isDown())
        for (const PointerEvent& e : finger_.update(input, !keyboardFingerEnabled || focused()))
            route(keyboard_, e);
}

void EventSystem::route(Press& press, const PointerEvent& event) {
    switch (event.phase) {
        case PointerPhase::Down:
            // A second down during a press is ignored, and so are moves and ups without one, so
            // pressDown() and release() always come in pairs.
            if (!press.down) pressDown(press, event.position);
            break;
        case PointerPhase::Move:
            if (press.down) move(press, event.position);
            break;
        case PointerPhase::Up:
            if (press.down) release(press, event.position);
            break;
    }
}

void EventSystem::pressDown(Press& press, Vec2 p) {
    bool overCanvas = false;
    Entity* hit = hitAt(p, &overCanvas);
    press = Press{};
    press.down = true;
    // Only the primary pointer sets these, so pointerDownOnWorld() and pressBeganOnWorld() take no
    // notice of the keyboard finger.
    if (&press == &primary_) {
        lastDownFrame_ = world_ ? world_->frame() : -1;
        lastDownOverCanvas_ = overCanvas;
    }
    PointerEventData& d = press.data;
    d.position = d.pressPosition = p;
    d.hit = hit;
    d.eligibleForClick = true;
    // A press anywhere but on the focused field (or inside it) ends its edit.
    if (InputField* f = focused(); f && (!hit || !hit->transform().isChildOf(f->transform())))
        setFocus(nullptr);
    // Each kind climbs on its own, so one press can have several targets: on a button inside a
    // scrolling list, down and click may go to the button and drag to the list.
    press.downTarget = handlerFor(hit, PointerEventKind::PointerDown);
    press.upTarget = handlerFor(hit, PointerEventKind::PointerUp);
    press.clickTarget = handlerFor(hit, PointerEventKind::PointerClick);
    press.dragTarget = handlerFor(hit, PointerEventKind::Drag);
    d.pointerPress = press.downTarget ? press.downTarget : press.clickTarget;
    d.pointerDrag = press.dragTarget;
    // Sent last, so that the handler sees the targets and the press data filled in.
    send(press.downTarget, PointerEventKind::PointerDown, d);
}

void EventSystem::move(Press& press, Vec2 p) {
    PointerEventData& d = press.data;
    // The step is taken from the previous position, so it has to be computed before that is
    // overwritten.
    d.delta = p - d.position;
    d.position = p;
    if (d.delta == Vec2{}) return;
    // Without a drag target the press stays eligible for a click however far the pointer travels.
    if (!press.dragTarget) return;
    if (!d.dragging) {
        // Measured from the press point, so small steps add up. With a threshold of 10, a press at
        // x 0 moved to 6 sends nothing; a move on to 12 sends BeginDrag and then Drag, both with a
        // delta of 6. A distance of exactly 10 is not yet a drag.
        if (Vec2::distance(p, d.pressPosition) <= dragThreshold) return;
        d.dragging = true;
        d.eligibleForClick = false;  // a drag is not a click
        send(press.dragTarget, PointerEventKind::BeginDrag, d);
    }
    send(press.dragTarget, PointerEventKind::Drag, d);
}

void EventSystem::release(Press& press, Vec2 p) {
    PointerEventData& d = press.data;
    // An up at a new position first counts as a move, so the last step can still start or continue
    // a drag before the up is sent.
    if (!(p == d.position)) move(press, p);
    d.delta = {};
    d.position = p;
    Entity* hit = hitAt(p);
    d.hit = hit;
    send(press.upTarget, PointerEventKind::PointerUp, d);
    // The handlers are compared, not the elements hit, so pressing a button's label and releasing
    // on its background is still a click.
    if (d.eligibleForClick && press.clickTarget &&
        handlerFor(hit, PointerEventKind::PointerClick) == press.clickTarget.get())
        send(press.clickTarget, PointerEventKind::PointerClick, d);
    if (d.dragging) send(press.dragTarget, PointerEventKind::EndDrag, d);
    // Cleared only after the last send, which still reads the targets and the data.
    press = Press{};
}

void EventSystem::setFocus(InputField* field) {
    InputField* old = focused();
    if (old == field) return;
    // Changed before the flags are set, so code that runs from setFocusedFlag() already sees the
    // new field in focused().
    focused_ = field;
    if (old) old->setFocusedFlag(false);
    if (field) field->setFocusedFlag(true);
}

void EventSystem::textInput(const std::string& utf8) {
    if (InputField* f = focused()) f->appendText(utf8);
}

void EventSystem::editKeys(const Input& input) {
    InputField* f = focused();
    if (!f) return;
    // A field that was disabled or hidden while focused loses the focus here, before a key can
    // edit it.
    if (!f->isActiveAndEnabled()) {
        setFocus(nullptr);
        return;
    }
    if (input.keyDown(KeyCode::Backspace)) f->backspace();
    if (input.keyDown(KeyCode::Return) || input.keyDown(KeyCode::Escape)) setFocus(nullptr);
}

}  // namespace engine::ui
