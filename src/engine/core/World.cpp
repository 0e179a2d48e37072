/*
 * Drives a game world one frame at a time. step() advances the clock, then runs input, fixed
 * steps, starts and updates, delayed calls, Routines, the systems' hooks, late updates and
 * drawing; endOfFrame() then carries out the destroys and scene loads queued meanwhile. Destroying
 * an object runs its hooks and flags it, but its memory stays until compactLists(), so pointers
 * and indexes held by a running pass remain usable. The behaviour lists don't own their entries;
 * entities own components and the world owns entities. The clock is global, so constructing a
 * World resets it.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

#include "engine/services/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
World* g_current = nullptr;
// Slack for rounding in sums of frame times: something due at 1.0 already counts as due at
// 0.9999995.
constexpr double kTimeEpsilon = 1e-6;

// By index: a system may be added while the systems run (a component's first
// activation in a tween callback, say); it joins from the next hook on.
template <typename F>
void eachSystem(std::vector<std::unique_ptr<WorldSystem>>& systems, F f) {
    for (size_t i = 0; i < systems.size(); ++i) f(*systems[i]);
}
}  // namespace

// Worlds nest: each keeps the one that was current before it and its destructor restores it, so
// they must be destroyed in reverse order of construction.
World::World() : previous_(g_current) {
    g_current = this;
    Time::time = 0;
    Time::deltaTime = 0;
    Time::frameCount = 0;
    persistentScene_ = &newScene("DontDestroyOnLoad", true);
    activeScene_ = &newScene("Untitled", false);
}

World::~World() {
    // Shut down like a scene unload: disable and destroy calls, then free.
    for (auto& e : entities_)
        if (!e->transform().parent()) destroyNow(*e);
    entities_.clear();
    routines_.clear();
    delayed_.clear();
    systems_.clear();
    g_current = previous_;
}

World& World::current() {
    return *g_current;
}
bool World::hasCurrent() {
    return g_current != nullptr;
}

Scene& World::newScene(const std::string& name, bool persistent) {
    scenes_.push_back(std::make_unique<Scene>(name, nextSceneHandle_++, persistent));
    return *scenes_.back();
}

std::vector<Scene*> World::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (!s->persistent()) out.push_back(s.get());
    return out;
}

// ---------------------------------------------------------------- entities

Entity* World::createEntity(const std::string& name, Transform* parent) {
    entities_.push_back(std::make_unique<Entity>(*this, name));
    Entity* e = entities_.back().get();
    e->id_ = ++lastEntityId_;
    e->scene_ = activeScene_;
    if (parent) {
        e->transform().setParent(parent, false);
    } else {
        e->refreshActiveInHierarchy();
    }
    return e;
}

void World::registerComponent(Component& c) {
    // The index lets destroyComponentNow() clear the slot without a search; compactLists()
    // renumbers after removing slots.
    c.worldIndex_ = static_cast<int>(components_.size());
    components_.push_back(&c);
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        // A new behaviour joins every update list; runUpdates() drops it from the ones it turns
        // out not to want.
        pendingStarts_.push_back(b);
        updaters_.push_back(b);
        fixedUpdaters_.push_back(b);
        lateUpdaters_.push_back(b);
    }
}

void World::awakeTree(Entity& root) {
    if (batching()) return;
    std::vector<Component*> comps;
    for (auto& c : root.components()) comps.push_back(c.get());
    for (Component* c : comps) c->refreshLive();
    for (Transform* child : std::vector<Transform*>(root.transform().children()))
        awakeTree(child->entity());
}

void World::destroy(Entity* entity) {
    // destroyRequested_ is set only when the destroy is carried out, so one entity can be queued
    // twice in a frame; endOfFrame() skips the repeat.
    if (!entity || entity->destroyRequested_) return;
    pendingDestroy_.push_back(entity);
}

void World::destroy(Component* component) {
    if (!component || component->destroyRequested_) return;
    pendingComponentDestroy_.push_back(component);
}

void World::dontDestroyOnLoad(Entity* entity) {
    if (!entity) return;
    Transform* root = entity->transform().root();
    // Only the root changes scene. switchScene() decides by roots, so everything below this one
    // survives with it.
    root->entity().scene_ = persistentScene_;
}

void World::destroyComponentNow(Component& c) {
    if (c.destroyRequested_) return;
    // Set before the hooks run, so a destroy requested from inside them returns at once.
    c.destroyRequested_ = true;
    c.entity_->lookups_.clear();
    if (c.live_) {
        c.live_ = false;
        c.onStoppedLive();
    }
    if (c.awoken_) c.OnDestroy();
    if (auto* b = dynamic_cast<Behaviour*>(&c)) stopRoutines(*b);
    // The slot is emptied, not erased, so the other components' worldIndex_ values stay right
    // until compactLists().
    components_[c.worldIndex_] = nullptr;
    listsDirty_ = true;
}

void World::destroyNow(Entity& root) {
    // Pre-order walk of the subtree: disable calls, then destroy calls.
    std::vector<Entity*> subtree;
    std::vector<Entity*> stack{&root};
    while (!stack.empty()) {
        Entity* e = stack.back();
        stack.pop_back();
        if (e->destroyRequested_) continue;
        e->destroyRequested_ = true;
        subtree.push_back(e);
        auto& ch = e->transform().children();
        // Pushed in reverse so that the first child is popped first: a root with children A and B
        // is visited as root, A, everything under A, then B.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->entity());
    }
    for (Entity* e : subtree)
        for (auto& c : e->components())
            if (c->live_ && !c->destroyRequested_) {
                c->live_ = false;
                c->onStoppedLive();
            }
    for (Entity* e : subtree)
        for (auto& c : e->components()) destroyComponentNow(*c);
    if (Transform* p = root.transform().parent()) {
        std::erase(p->children_, &root.transform());
        root.transform().parent_ = nullptr;
        root.transform().parentChanged();
    }
    listsDirty_ = true;
}

// ---------------------------------------------------------------- finding

std::vector<Entity*> World::roots(const Scene* scene) const {
    std::vector<Entity*> out;
    for (auto& e : entities_)
        if (!e->transform().parent() && !e->destroyRequested_ && (!scene || e->scene_ == scene))
            out.push_back(e.get());
    return out;
}

Entity* World::find(const std::string& path) const {
    if (path.empty()) return nullptr;
    auto slash = path.find('/');
    if (slash == std::string::npos) {
        for (auto& e : entities_)
            if (e->name() == path && !e->destroyRequested_) return e.get();
        return nullptr;
    }
    std::string first = path.substr(0, slash);
    std::string rest = path.substr(slash + 1);
    auto findUnder = [&](const Scene* scene, const std::string& p) -> Entity* {
        auto s = p.find('/');
        std::string rootName = p.substr(0, s);
        for (Entity* r : roots(scene)) {
            if (r->name() != rootName) continue;
            if (s == std::string::npos) return r;
            if (Transform* t = r->transform().find(p.substr(s + 1))) return &t->entity();
        }
        return nullptr;
    };
    // A leading scene name is allowed: "Level1/Player/Box".
    for (auto& s : scenes_)
        if (s->name() == first)
            if (Entity* e = findUnder(s.get(), rest)) return e;
    // Nothing was found through a scene name, so the first name is taken as a root's: "Player/Box"
    // is Box under the root Player in any scene.
    return findUnder(nullptr, path);
}

std::vector<Entity*> World::findAllWithTag(const std::string& tag) const {
    std::vector<Entity*> out;
    for (auto& e : entities_)
        if (e->tag() == tag && e->activeInHierarchy() && !e->destroyRequested_)
            out.push_back(e.get());
    return out;
}

Entity* World::findWithTag(const std::string& tag) const {
    auto all = findAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

// ---------------------------------------------------------------- scenes

void World::setSceneSource(SceneSource source, SceneExists exists) {
    sceneSource_ = std::move(source);
    sceneExists_ = std::move(exists);
}

void World::reportSceneFailure(const std::string& message) {
    lastSceneError_ = message;
    Log::error(message);
    auto callbacks = sceneFailedCallbacks_;
    for (auto& cb : callbacks) cb(message);
}

bool World::loadScene(const std::string& name) {
    if (!sceneExists_ || !sceneExists_(name)) {
        reportSceneFailure("cannot load scene \"" + name + "\": no such scene");
        return false;
    }
    // Only the name is kept; endOfFrame() does the switch. A second call in the same frame
    // replaces the first, and true means the scene exists, not that it will build.
    pendingScene_ = name;
    return true;
}

std::shared_ptr<AsyncSceneLoad> World::loadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncSceneLoad>();
    op->scene = name;
    if (!sceneExists_ || !sceneExists_(name)) {
        reportSceneFailure("cannot load scene \"" + name + "\": no such scene");
        op->failed = true;
        op->isDone = true;
        return op;
    }
    asyncLoads_.push_back(op);
    return op;
}

// Switches immediately and frees the old scene's objects, so it must run between frames and not
// from a hook called by step().
bool World::loadSceneNow(const std::string& name, std::string* error) {
    if (!sceneExists_ || !sceneExists_(name)) {
        std::string msg = "cannot load scene \"" + name + "\": no such scene";
        reportSceneFailure(msg);
        if (error) *error = msg;
        return false;
    }
    pendingScene_ = name;
    switchScene(name);
    pendingScene_.clear();
    if (activeScene_->name() != name) {
        if (error) *error = lastSceneError_;
        return false;
    }
    return true;
}

void World::switchScene(const std::string& name) {
    // Parse first: a broken file leaves the current scene in place.
    std::string error;
    SceneBuilder build = sceneSource_ ? sceneSource_(name, error) : SceneBuilder{};
    if (!build) {
        reportSceneFailure(error.empty() ? "scene \"" + name + "\" failed to load" : error);
        return;
    }
    eachSystem(systems_, [&](WorldSystem& s) { s.onSceneUnloading(*activeScene_); });
    for (Entity* r : roots())
        if (r->scene_ != persistentScene_) destroyNow(*r);
    // Frees the old entities before the Scene objects that their scene_ points at.
    compactLists();
    std::erase_if(scenes_, [](const std::unique_ptr<Scene>& s) { return !s->persistent(); });
    Scene& fresh = newScene(name, false);
    // Set before build() runs, since createEntity() puts new entities into the active scene.
    activeScene_ = &fresh;
    build(*this);
    eachSystem(systems_, [&](WorldSystem& s) { s.onSceneLoaded(fresh); });
    auto callbacks = sceneLoadedCallbacks_;
    for (auto& cb : callbacks) cb(fresh);
}

// ---------------------------------------------------------------- Routines, delayed calls

RoutineHandle World::startRoutine(Behaviour& owner, Routine routine) {
    auto state = std::make_shared<RoutineState>();
    state->handle = routine.release();
    if (!state->handle) return RoutineHandle{};
    state->owner = &owner;
    state->ownerLife = owner.lifeToken();
    // The first step below may already reach a co_await, which records its wait through this
    // pointer.
    state->handle.promise().state = state.get();
    routines_.push_back(state);
    state->resume();
    return RoutineHandle(state);
}

void World::stopRoutines(const Behaviour& owner) {
    // Stopped entries stay in the list until runRoutines() erases them, because this can be called
    // from inside its loop.
    for (auto& r : routines_)
        if (r->owner == &owner) r->stop();
}

void World::scheduleCall(Behaviour& owner, std::function<void(Component&)> op, float seconds) {
    delayed_.push_back({Time::time + seconds, &owner, owner.lifeToken(), std::move(op)});
}

void World::runDelayedCalls() {
    // Due calls are moved out before any of them runs, so a call that schedules another with a
    // delay of 0 sees it run next frame and not in this pass.
    std::vector<DelayedCall> due;
    std::vector<DelayedCall> later;
    for (auto& d : delayed_) {
        if (!d.life->alive) continue;
        (d.due <= Time::time + kTimeEpsilon ? due : later).push_back(std::move(d));
    }
    delayed_ = std::move(later);
    // Checked again, since an earlier call in this batch may have destroyed the owner.
    for (auto& d : due)
        if (d.life->alive && !d.owner->destroyRequested_) d.op(*d.owner);
}

void World::runRoutines() {
    // Routines started during the pass have already run their first step in startRoutine(), so
    // they wait for the next frame.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        // The vector may grow while a Routine runs; the state it points at stays put.
        RoutineState* r = routines_[i].get();
        if (r->finished) continue;
        if (!r->ownerLife->alive) {
            r->stop();
            continue;
        }
        bool ready = false;
        switch (r->wait) {
            case RoutineWait::None:
                ready = true;
                break;
            case RoutineWait::Seconds:
                ready = Time::time + kTimeEpsilon >= r->wakeTime;
                break;
            case RoutineWait::Frame:
                ready = Time::frameCount >= r->wakeFrame;
                break;
            case RoutineWait::Other:
                // If the awaited Routine stands earlier in the list and finishes in this pass, the
                // waiter goes on in the same frame; if it stands later, one frame after.
                ready = !r->waitingOn || r->waitingOn->finished;
                break;
        }
        if (ready) r->resume();
    }
    std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& r) { return r->finished; });
}

// ---------------------------------------------------------------- the frame

double World::time() const {
    return Time::time;
}

void World::runFixedSteps(float dt) {
    fixedAccumulator_ += dt;
    const float fixed = Time::fixedDeltaTime;
    // With a fixed step of 0.02 and dt of 0.05 this runs twice and keeps 0.01; another 0.05 then
    // gives three steps. The fixed step must be positive for the loop to end.
    while (fixedAccumulator_ + kTimeEpsilon >= fixed) {
        fixedAccumulator_ -= fixed;
        Time::deltaTime = fixed;
        Time::inFixedStep = true;
        runUpdates(fixedUpdaters_, Behaviour::kWantsFixed, [](Behaviour& b) { b.FixedUpdate(); });
        eachSystem(systems_, [&](WorldSystem& s) { s.onPhysicsStep(fixed); });
        Time::inFixedStep = false;
    }
    Time::deltaTime = dt;
}

template <typename Call>
void World::runUpdates(std::vector<Behaviour*>& list, unsigned char wants, Call call) {
    const size_t n = list.size();  // behaviours made during the pass wait for the next frame
    constexpr size_t kAhead = 8;   // behaviours are scattered in memory: fetch ahead
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n && list[i + kAhead]) __builtin_prefetch(list[i + kAhead]);
        Behaviour* b = list[i];
        // FixedUpdate comes before the starts within a frame, so a behaviour gets its first one in
        // a frame after its Start().
        if (!b || !b->live_ || !b->started_) continue;
        call(*b);
        // Tested after the call, so a behaviour gets at least one call before it leaves the list.
        // The slot is nulled to keep the indexes of the pass.
        if (!(b->wants_ & wants)) {
            list[i] = nullptr;
            listsDirty_ = true;
        }
    }
}

void World::runStartsAndUpdates() {
    const size_t n = pendingStarts_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = pendingStarts_[i];
        // A behaviour that isn't live keeps its slot and is started in a later frame, once it is.
        if (!b || !b->live_ || b->started_) continue;
        b->started_ = true;
        pendingStarts_[i] = nullptr;
        listsDirty_ = true;
        b->Start();
    }
    runUpdates(updaters_, Behaviour::kWantsUpdate, [](Behaviour& b) { b.Update(); });
}

// Negative, infinite and NaN frame times count as 0; with the default maximum of 0.333, a frame of
// 1.5 seconds counts as 0.333.
void World::step(float dt) {
    // A stall (a dragged window, a busy machine) counts as at most
    // `maximumDeltaTime` of game time, so nothing jumps by seconds in one frame.
    dt = std::isfinite(dt) ? std::clamp(dt, 0.0f, Time::maximumDeltaTime) : 0.0f;
    ++frame_;
    Time::frameCount = frame_;
    Time::deltaTime = dt;
    Time::time += dt;

    auto pointerEvents = input_.beginFrame();
    eachSystem(systems_, [&](WorldSystem& s) { s.onPointerEvents(pointerEvents); });
    runFixedSteps(dt);
    runStartsAndUpdates();
    runDelayedCalls();
    runRoutines();
    eachSystem(systems_, [&](WorldSystem& s) { s.onTweens(dt); });
    eachSystem(systems_, [&](WorldSystem& s) { s.onNavigation(dt); });
    eachSystem(systems_, [&](WorldSystem& s) { s.onAnimation(dt); });
    // Runs after tweens, navigation and animation, so LateUpdate() can build on what they changed
    // this frame.
    runUpdates(lateUpdaters_, Behaviour::kWantsLate, [](Behaviour& b) { b.LateUpdate(); });
    eachSystem(systems_, [&](WorldSystem& s) { s.onDraw(); });
    endOfFrame();
}

void World::compactLists() {
    if (!listsDirty_) return;
    listsDirty_ = false;
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i)
        components_[i]->worldIndex_ = static_cast<int>(i);
    // This reads destroyRequested_ through the listed pointers, so it must come before the objects
    // are freed below.
    auto gone = [](const Behaviour* b) { return !b || b->destroyRequested_; };
    for (auto* list : {&pendingStarts_, &updaters_, &fixedUpdaters_, &lateUpdaters_})
        std::erase_if(*list, gone);
    // Free destroyed entities; components on live entities that were destroyed alone.
    for (auto& e : entities_) {
        if (e->destroyRequested_) continue;
        std::erase_if(e->components_,
                      [](const std::unique_ptr<Component>& c) { return c->destroyRequested_; });
    }
    std::erase_if(entities_, [](const std::unique_ptr<Entity>& e) { return e->destroyRequested_; });
}

void World::endOfFrame() {
    // Destroy calls may destroy more; keep going until nothing is pending.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        // Taken out first, as OnDestroy may queue more while this batch is walked; those go into
        // the next round. Nothing is freed until compactLists(), so repeated pointers stay
        // readable.
        auto comps = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (Component* c : comps) destroyComponentNow(*c);
        auto ents = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (Entity* e : ents)
            if (!e->destroyRequested_) destroyNow(*e);
    }
    compactLists();

    for (auto& op : asyncLoads_) {
        // An operation is raised to 0.9 at one frame end and gets its switch at a later one. With
        // two ready, the second waits, since pendingScene_ is then taken.
        if (op->progress < 0.9f) {
            op->progress = 0.9f;
        } else if (pendingScene_.empty()) {
            pendingScene_ = op->scene;
            op->progress = 1.0f;
            op->isDone = true;
        }
    }
    std::erase_if(asyncLoads_,
                  [](const std::shared_ptr<AsyncSceneLoad>& op) { return op->isDone; });

    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        // Emptied before the switch, so a loadScene() made while the new scene is built or
        // announced is kept for the next frame end.
        pendingScene_.clear();
        switchScene(name);
    }
}

}  // namespace engine
