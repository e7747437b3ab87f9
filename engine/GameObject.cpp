// Objects: weak handles, transforms and their parents, components, and the object services
// that reach the one world.
#include "engine/GameObject.h"

#include "engine/internal/World.h"

namespace engine {

// The lock ends on return, so the plain pointer does not keep the object alive. An object marked
// destroyed counts as gone even while something still owns it.
GameObject* ObjectRef::get() const {
    auto object = object_.lock();
    return object && !object->destroyed() ? object.get() : nullptr;
}

Transform& Component::transform() const { return owner_->transform; }

// Recurses up the parents and adds positions only; a parent's rotation and scale have no effect. A
// parent at x 3 and a local x of 2 give 5.
Vec3 Transform::position() const {
    const GameObject* p = parent();
    return p ? p->transform.position() + localPosition : localPosition;
}

void Transform::SetPosition(Vec3 world) {
    const GameObject* p = parent();
    localPosition = p ? world - p->transform.position() : world;
}

void Transform::SetParent(GameObject* parent) {
    // A Transform outside a GameObject has no owner, and the call then does nothing.
    if (owner_) World::Reparent(*owner_, parent);
}

GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {
    // The back pointer stays valid because a GameObject can't be copied or moved.
    transform.owner_ = this;
}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->transform.parent())
        if (!o->active_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    // Under an inactive parent only the flag changes, and the world is not told.
    if (active && activeInHierarchy()) World::OnActivated(*this);
}

std::vector<GameObject*> GameObject::children() const { return children_; }

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    Component* raw = component.get();
    components_.push_back(std::move(component));
    // A kept answer of "none" may be wrong now that there is one more component.
    lookups_.clear();
    // Comes last, so the behaviour already has its owner and can be found through GetComponent.
    if (auto* behaviour = raw->AsBehaviour()) World::OnAttached(*this, behaviour);
}

// --- Object services: the world, for code that holds no World ---------------------------

GameObject& CreateObject(std::string name, GameObject* parent) { return World::Get().Create(std::move(name), parent); }

GameObject& Instantiate(const GameObject& templ, Vec3 position, float rotation) {
    return World::Get().Instantiate(templ, position, rotation);
}

void Destroy(GameObject& object, float delaySeconds) { World::Get().ScheduleDestroy(object, delaySeconds); }

void DontDestroyOnLoad(GameObject& object) { World::Keep(object); }

GameObject* FindObject(std::string_view name) { return World::Get().Find(name); }

}  // namespace engine
