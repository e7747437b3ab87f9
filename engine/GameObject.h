#pragma once
// Scene objects and their components.
//
// A GameObject is owned by its scene through a shared pointer. Code that keeps a
// reference to an object which may be destroyed holds an ObjectRef (a weak handle)
// and asks it whether the object is still alive. References between objects of one
// scene that live and die together may be plain pointers to components.
#include "engine/Math.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class Behaviour;
class Renderer;
class LineRenderer;

// One address per component type, for GameObject's lookups (see GetComponent).
template <class T>
inline constexpr char kComponentTag = 0;

// A weak handle to a scene object: false once the object is destroyed.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    explicit ObjectRef(const std::shared_ptr<GameObject>& object) : object_(object) {}
    GameObject* get() const;           // nullptr when destroyed or empty
    GameObject* operator->() const { return get(); }
    GameObject& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectRef& other) const { return get() == other.get(); }
    bool operator==(const GameObject* other) const { return get() == other; }
    void reset() { object_.reset(); }
private:
    std::weak_ptr<GameObject> object_;
};

class Component {
public:
    virtual ~Component() = default;
    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    // Deep copy used by Instantiate; implemented by ComponentOf.
    virtual std::unique_ptr<Component> Clone() const = 0;
    // What the frame loop asks of every component of every object each frame. A dynamic_cast
    // compares type names on each step of the way, which made a fifth of a frame.
    virtual Behaviour* AsBehaviour() { return nullptr; }
    virtual const Renderer* AsRenderer() const { return nullptr; }
    virtual const LineRenderer* AsLineRenderer() const { return nullptr; }
private:
    friend class GameObject;
    GameObject* owner_ = nullptr;
};

// Derive components as `class Foo : public ComponentOf<Foo, Behaviour>` so that
// Instantiate can copy them with their copy constructor.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

// Scripted component with the engine's callbacks. Order within a frame:
// events -> input (pointer clicks) -> Start of new behaviours -> Update (creation order)
// -> delayed destroys -> pending scene load -> draw world -> draw UI -> OnGUI -> present.
class Behaviour : public Component {
public:
    Behaviour* AsBehaviour() override { return this; }
    bool enabled = true;
    virtual void Awake() {}                          // when the object is created or instantiated
    virtual void Start() {}                          // before its first Update
    virtual void Update() {}                         // every frame
    virtual void OnGUI() {}                          // immediate-mode GUI pass, after the UI is drawn
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnDestroy() {}                      // object destroyed (scene load, Destroy, quit)
    virtual void OnPointerClick() {}                 // press and release on this object's collider
private:
    friend class World;
    bool awoken_ = false;    // Awake runs once, the first time the object is active in the hierarchy
    bool started_ = false;
};

class Transform {
public:
    Vec3 localPosition;        // relative to the parent's position (world position without a parent)
    float rotation = 0;        // degrees, counter-clockwise about the view axis
    Vec3 localScale{1, 1, 1};

    Vec3 position() const;     // world position: the parent's position plus localPosition
    void SetPosition(Vec3 world);
    GameObject* parent() const { return parent_.get(); }
    void SetParent(GameObject* parent);  // nullptr detaches; keeps the world position
private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    ObjectRef parent_;
};

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    explicit GameObject(std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    Transform transform;

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;          // false when it or any parent is inactive
    void SetActive(bool active);
    bool destroyed() const { return destroyed_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    // The first component that is a T. Asked of many objects every frame (by the UI, the
    // game's behaviours), so each type's answer is kept until a component is added.
    template <class T>
    T* GetComponent() const {
        const void* tag = &kComponentTag<T>;
        for (const Lookup& l : lookups_)
            if (l.tag == tag) return static_cast<T*>(l.found);
        T* found = nullptr;
        for (auto& c : components_)
            if ((found = dynamic_cast<T*>(c.get()))) break;
        lookups_.push_back({tag, const_cast<void*>(static_cast<const void*>(found))});
        return found;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    std::vector<GameObject*> children() const;

    ObjectRef ref() { return ObjectRef(shared_from_this()); }

private:
    friend class World;
    void Attach(std::unique_ptr<Component> component);
    std::vector<std::unique_ptr<Component>> components_;
    struct Lookup {
        const void* tag;
        void* found;   // a T*, or nullptr for none
    };
    mutable std::vector<Lookup> lookups_;   // GetComponent's answers; emptied by Attach
    bool active_ = true;
    bool destroyed_ = false;
    bool keepOnLoad_ = false;
    double destroyAt_ = -1;  // pending delayed destroy, by the engine clock
    std::vector<GameObject*> children_;   // in attachment order (the UI's drawing order)
};

// --- Object services of the current world (the running application) -------------------

// Creates an empty object in the current scene.
GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
// Copies a template (usually an inactive object of the scene) with all its components and
// children; the copy is active, at the given world position and rotation (degrees).
GameObject& Instantiate(const GameObject& templ, Vec3 position, float rotation = 0);
// Destroys at the end of this frame's update step, or after delaySeconds of engine time.
void Destroy(GameObject& object, float delaySeconds = 0);
// Keeps the object (and its children) alive across scene loads.
void DontDestroyOnLoad(GameObject& object);
// First live object with this name in the world (active or not), or nullptr.
GameObject* FindObject(std::string_view name);

}  // namespace engine
