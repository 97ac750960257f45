#pragma once
// Scenes, scene loading and templates.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace eng {

/// Per-scene service driven by the engine (the physics world is one).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// One fixed step of `dt` scaled seconds, after every FixedUpdate.
    virtual void FixedStep(float dt) {}
};

/// A set of objects loaded together.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    const std::string& name() const { return name_; }
    std::vector<GameObject*> rootObjects() const;
    /// Every object in creation order.
    std::vector<GameObject*> objects() const;

    template <class T>
    T* GetSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    template <class T>
    T* AddSystem(std::unique_ptr<T> s) {
        T* raw = s.get();
        systems_.push_back(std::move(s));
        return raw;
    }
    const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return systems_; }

private:
    friend class Engine;
    friend class GameObject;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
};

/// Progress of an asynchronous scene load. Progress runs to 0.9 and holds
/// there while activation is not allowed; the load completes when it is.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    /// Raised once the new scene is active.
    Event<> completed;

private:
    friend class Engine;
    std::string scene_;
    float progress_ = 0.f;
    bool done_ = false;
};

class SceneManager {
public:
    using Builder = std::function<void()>;
    /// Registers (or replaces) the builder of a named scene.
    static void Register(const std::string& name, Builder builder);
    static bool Exists(const std::string& name);
    /// Replaces the current scene at the end of this frame; persistent objects stay.
    /// Returns false (and does nothing) for an unknown name.
    static bool LoadScene(const std::string& name);
    /// Loads over a few frames; see AsyncOperation. Null for an unknown name.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    /// Work to begin when an asynchronous load of the scene starts, while its
    /// loading screen runs (e.g. its large pictures painted in the background).
    static void SetPreload(const std::string& name, std::function<void()> begin);
    static Scene* GetActiveScene();
};

/// A template: a registered factory that builds an object tree.
struct Prefab {
    std::string path;
    std::function<GameObject*()> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

class Resources {
public:
    static void Register(const std::string& path, std::function<GameObject*()> factory);
    /// The template registered under `path`, or an empty one.
    static Prefab Load(const std::string& path);
};

/// Builds a template's tree (under `parent` when given). Awake and OnEnable of
/// the new components run after the whole tree is built, so a factory sets
/// every scene value first.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);

}  // namespace eng
