// The world's object storage and life cycle: creation, parenting, awakening, template
// copies, destroys (delayed and at once) and the per-frame behaviour steps.
#include "engine/internal/World.h"

#include "engine/Clock.h"
#include "engine/Log.h"

namespace engine {

World& World::Get() {
    static World world;
    return world;
}

// The world owns the object through objects_; the returned reference and the children_ lists do
// not keep it alive.
GameObject& World::Create(std::string name, GameObject* parent) {
    auto object = std::make_shared<GameObject>(std::move(name));
    objects_.push_back(object);
    if (parent) Reparent(*object, parent);
    return *object;
}

void World::Reparent(GameObject& child, GameObject* parent) {
    // The walk starts at parent itself, so making an object its own parent is refused too. A cycle
    // would make every walk up the hierarchy endless.
    for (const GameObject* p = parent; p; p = p->transform.parent())
        if (p == &child) {
            Log("SetParent: '{}' cannot become a child of its own descendant", child.name);
            return;
        }
    // Read before the links change and set again afterwards, so the object stays where it is in
    // the world while its local position adapts to the new parent.
    Vec3 world = child.transform.position();
    if (GameObject* old = child.transform.parent()) std::erase(old->children_, &child);
    child.transform.parent_ = parent ? parent->ref() : ObjectRef();
    if (parent) parent->children_.push_back(&child);
    child.transform.SetPosition(world);
}

// Awakes a newly attached behaviour at once, unless a template copy is in progress or the object
// is inactive; AwakeTree picks those up later. The flag is set before the call so that a nested
// awakening cannot run Awake twice.
void World::OnAttached(GameObject& object, Behaviour* behaviour) {
    World& world = Get();
    if (world.deferAwake_ > 0 || !object.activeInHierarchy() || behaviour->awoken_) return;
    behaviour->awoken_ = true;
    behaviour->Awake();
}

void World::OnActivated(GameObject& object) {
    if (Get().deferAwake_ == 0) AwakeTree(object);
}

// Goes parent first, then children, and stops at an inactive object, leaving its whole subtree for
// a later activation. Behaviours already awoken are skipped, so repeated walks do no harm.
void World::AwakeTree(GameObject& object) {
    if (!object.active_ || object.destroyed_) return;
    // Awake may add components or children: walk copies.
    std::vector<Behaviour*> behaviours;
    for (auto& c : object.components_)
        if (auto* b = c->AsBehaviour(); b && !b->awoken_) behaviours.push_back(b);
    for (Behaviour* b : behaviours) {
        b->awoken_ = true;
        b->Awake();
    }
    for (GameObject* child : std::vector<GameObject*>(object.children_)) AwakeTree(*child);
}

void World::AwakePending() {
    for (GameObject* o : Snapshot())
        if (!o->transform.parent() && o->activeInHierarchy()) AwakeTree(*o);
}

// Linear search in creation order: among objects of the same name the oldest wins. Inactive
// objects are found as well.
GameObject* World::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->destroyed_ && o->name == name) return o.get();
    return nullptr;
}

// Lets callers run callbacks that create objects, which may reallocate objects_. The pointers
// outlast DestroyNow, which only marks objects, but not necessarily Compact.
std::vector<GameObject*> World::Snapshot() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_)
        if (!o->destroyed_) out.push_back(o.get());
    return out;
}

// Makes the copy live its own life: no pending destroy (-1), not kept across loads, and Awake and
// Start still to come.
void World::ResetLifecycle(GameObject& copy) {
    copy.destroyAt_ = -1;
    copy.keepOnLoad_ = false;
    for (auto& c : copy.components_)
        if (auto* b = c->AsBehaviour()) b->awoken_ = b->started_ = false;
}

GameObject& World::CopyTree(const GameObject& templ, GameObject* parent) {
    GameObject& copy = Create(templ.name, nullptr);
    copy.active_ = templ.active_;
    copy.transform.localPosition = templ.transform.localPosition;
    copy.transform.rotation = templ.transform.rotation;
    copy.transform.localScale = templ.transform.localScale;
    // Linked by hand because the copied local position is already relative to the parent; Reparent
    // would preserve the world position instead.
    if (parent) {
        copy.transform.parent_ = parent->ref();
        parent->children_.push_back(&copy);
    }
    for (auto& c : templ.components_) copy.Attach(c->Clone());
    ResetLifecycle(copy);
    for (GameObject* child : templ.children_) CopyTree(*child, &copy);
    return copy;
}

GameObject& World::Instantiate(const GameObject& templ, Vec3 position, float rotation) {
    // Holds back Awake while the tree is incomplete, so behaviours first run with all components,
    // children and the final position in place. A counter rather than a flag, so nested copies
    // leave the awakening to later.
    ++deferAwake_;
    GameObject& copy = CopyTree(templ, nullptr);
    --deferAwake_;
    // The root becomes active even if the template is inactive; children keep the template's
    // setting.
    copy.active_ = true;
    copy.transform.localPosition = position;
    copy.transform.rotation = rotation;
    if (deferAwake_ == 0) AwakeTree(copy);
    return copy;
}

// Only records a time; ProcessDestroys acts on it. The earliest request wins: with 15 pending, a 2
// second delay asked at 11 moves it to 13, while a later time is ignored. No delay is stored as 0,
// already due.
void World::ScheduleDestroy(GameObject& object, float delaySeconds) {
    if (object.destroyed_) return;
    double at = delaySeconds <= 0 ? 0 : Time::time() + delaySeconds;
    if (object.destroyAt_ < 0 || at < object.destroyAt_) object.destroyAt_ = at;
}

void World::DestroyNow(GameObject& object) {
    if (object.destroyed_) return;
    // Set before any callback, so an OnDestroy that destroys this object again returns at once.
    object.destroyed_ = true;
    dirty_ = true;
    for (auto& c : object.components_)
        if (auto* b = c->AsBehaviour(); b && b->awoken_) b->OnDestroy();
    // Walks a copy, since each child removes itself from children_ as it goes.
    for (GameObject* child : std::vector<GameObject*>(object.children_)) DestroyNow(*child);
    if (GameObject* parent = object.transform.parent_.get()) std::erase(parent->children_, &object);
    object.children_.clear();
}

void World::Compact() {
    if (!dirty_) return;
    // Cleared before the dead are released, so an object destroyed by one of their destructors
    // marks the world again for the next Compact.
    dirty_ = false;
    // Dropping the last owner may run component destructors that create or destroy
    // objects; move the dead out first so objects_ is consistent while they die.
    std::vector<std::shared_ptr<GameObject>> dead;
    std::erase_if(objects_, [&](auto& o) {
        if (!o->destroyed_) return false;
        dead.push_back(std::move(o));
        return true;
    });
    dead.clear();
}

void World::ProcessDestroys(double now) {
    // destroyed_ is checked again because an earlier destroy in this loop may have taken the
    // object along as a descendant.
    for (GameObject* o : Snapshot())
        if (!o->destroyed_ && o->destroyAt_ >= 0 && o->destroyAt_ <= now) DestroyNow(*o);
    Compact();
}

bool World::IsKept(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->transform.parent())
        if (o->keepOnLoad_) return true;
    return false;
}

// Roots go first so that parents get OnDestroy before their children; the second snapshot catches
// objects created by those callbacks. Kept objects are not spared.
void World::DestroyAll() {
    for (GameObject* o : Snapshot())
        if (!o->transform.parent()) DestroyNow(*o);
    for (GameObject* o : Snapshot()) DestroyNow(*o);
    Compact();
}

// --- Per-frame behaviour steps -----------------------------------------------------------

namespace {
// Objects created during a callback are not in the snapshot and wait for the next step; those
// destroyed or deactivated before their turn are skipped.
template <class F>
void ForEachLiveBehaviour(const std::vector<GameObject*>& objects, F&& f) {
    for (GameObject* o : objects) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        // Components may be added during the callback: index, don't iterate.
        for (std::size_t i = 0; i < o->components().size(); ++i)
            if (auto* b = o->components()[i]->AsBehaviour(); b && b->enabled) f(*b);
    }
}
}  // namespace

// Awakens first, because Start is given only to awoken behaviours. Updates and GUI in turn require
// started_, so a behaviour added during an update waits for the next RunStarts.
void World::RunStarts() {
    AwakePending();
    ForEachLiveBehaviour(Snapshot(), [](Behaviour& b) {
        if (b.awoken_ && !b.started_) {
            b.started_ = true;
            b.Start();
        }
    });
}

void World::RunUpdates() {
    ForEachLiveBehaviour(Snapshot(), [](Behaviour& b) {
        if (b.started_) b.Update();
    });
}

void World::RunGUI() {
    ForEachLiveBehaviour(Snapshot(), [](Behaviour& b) {
        if (b.started_) b.OnGUI();
    });
}

// Does not use ForEachLiveBehaviour: inactive objects and disabled behaviours are told of a pause
// too, provided they have been awoken.
void World::RunPause(bool paused) {
    for (GameObject* o : Snapshot())
        for (std::size_t i = 0; i < o->components().size(); ++i)
            if (auto* b = o->components()[i]->AsBehaviour(); b && b->awoken_)
                b->OnApplicationPause(paused);
}

}  // namespace engine
