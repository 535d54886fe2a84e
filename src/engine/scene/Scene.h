#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pp {

class World;

// Owns every scene object and drives the behaviours' hooks. One Scene is
// active at a time; game code reaches it through Scene::Current().
class Scene {
  public:
    explicit Scene(World& world);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    static Scene* Current();
    World& GetWorld() const { return *world_; }

    // A new, active, empty object (its hooks run as components are added).
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);

    // Clones a template prototype or a live object with all its descendants
    // and components; references into the cloned subtree point at the copy.
    SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject* Instantiate(const SceneObject& original, SceneObject* parent, const glm::vec3& position,
                             const glm::quat& rotation);
    SceneObject* Instantiate(const SceneObject& original, const glm::vec3& position,
                             const glm::quat& rotation);

    // Takes effect at the end of the frame (after `delay` seconds of scaled
    // time, if given): OnDisable and OnDestroy run, then the object and its
    // descendants are gone.
    void Destroy(SceneObject* object, float delay = 0.0f);
    void Destroy(Component* component, float delay = 0.0f);

    // The object (made a root) survives Reload().
    void KeepAcrossLoads(SceneObject* object);

    // The layout the scene was built from; Reload() rebuilds it at the end of
    // the current frame, keeping only the objects kept across loads.
    void LoadLayout(const std::filesystem::path& file);
    void LoadLayoutFromString(const std::string& json, const std::string& sourceName = "<layout>");
    void Reload();
    // As Reload, with `between` run after the old objects are gone and before the new ones are
    // made (where the save is swapped for a fresh one).
    void Reload(std::function<void()> between);
    bool ReloadPending() const { return reloadPending_; }
    const std::string& LayoutName() const { return layoutName_; }

    // Templates: by name from the template folder (file stem, or the names
    // inside a file's "templates" list), or registered from a string.
    void SetTemplateFolder(const std::filesystem::path& folder);
    void AddTemplateSource(const std::string& name, const std::string& json);
    // The prototype, loaded on first use; nullptr (with a log line) when there
    // is no such template or it cannot be built. Never throws.
    SceneObject* LoadTemplate(const std::string& name);
    // As LoadTemplate, but a bad template throws LayoutError (for loading).
    SceneObject* LoadTemplateOrThrow(const std::string& name);
    // Builds every template of the folder, so that a bad one is refused at
    // start rather than when the game first needs it. Throws LayoutError.
    void LoadAllTemplates();
    // The names LoadAllTemplates builds, in its order (reading the folder's
    // index if that was not done yet; throws LayoutError as it does).
    std::vector<std::string> TemplateNames();

    SceneObject* Find(std::string_view path) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType() const;
    const std::vector<SceneObject*>& Roots() const { return roots_; }
    size_t ObjectCount() const { return objects_.size(); }
    // Every object, template prototypes and inactive ones included.
    template <class F>
    void ForEachObject(F&& f) const {
        for (const auto& o : objects_) f(*o);
    }

    // Frame phases, called by World in the frame order.
    void RunPendingStarts();
    void CallFixedUpdate();
    void CallUpdate();
    void CallLateUpdate();
    void BroadcastFocus(bool focused);
    void BroadcastQuit();
    void ProcessEndOfFrame();

    // Lifecycle plumbing used by SceneObject, Behaviour and the loader.
    SceneObject* NewObject(std::string name, SceneObject* parent, bool prototype);
    void Awaken(SceneObject& root);
    void OnBehaviourEnabledChanged(Behaviour& b);
    void OnComponentAttached(SceneObject& o, Component& c);
    void HierarchyActivated(SceneObject& root);
    void HierarchyDeactivated(SceneObject& root);
    void OnParentChanged(SceneObject& o, bool wasActiveInHierarchy);

  private:
    friend class LayoutLoader;
    struct PendingDestroy {
        SceneObject* object = nullptr;
        Component* component = nullptr;
        double due = 0;
        std::weak_ptr<bool> alive;
    };

    void ActivateBehaviour(Behaviour& b);
    void DeactivateBehaviour(Behaviour& b);
    void AddToLists(Behaviour& b);
    void RemoveFromLists(Behaviour& b);
    void CompactLists();
    void DestroyNow(SceneObject* object);
    void DestroyComponentNow(Component* component);
    // OnDestroy (once, if it had OnCreate); its sequences, delayed calls and pending start end.
    void EndBehaviour(Behaviour& b);
    void DestroyAllExceptKept();
    void BuildLayout();
    SceneObject* CloneSubtree(const SceneObject& src, SceneObject* parent, CloneMap& map);
    SceneObject* CloneAndRemap(const SceneObject& original, SceneObject* parent);
    void IndexTemplates();

    World* world_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    std::vector<Behaviour*> lists_[static_cast<int>(HookList::Count)];
    bool listsDirty_ = false;
    std::vector<Behaviour*> startQueue_;
    std::vector<PendingDestroy> pendingDestroys_;
    bool destroyDirty_ = false;

    std::string layoutJson_;
    std::string layoutName_;
    bool reloadPending_ = false;
    std::function<void()> reloadBetween_;

    std::filesystem::path templateFolder_;
    bool templatesIndexed_ = false;
    std::map<std::string, std::string, std::less<>> templateSources_;  // name -> json text of one object
    std::map<std::string, std::string, std::less<>> templateFiles_;    // name -> file it came from
    std::map<std::string, SceneObject*, std::less<>> templates_;       // loaded prototypes
    std::vector<std::string> loadingTemplates_;
};

template <class T>
T* Scene::FindObjectOfType() const {
    for (const auto& o : objects_) {
        if (!o->IsLive() || !o->ActiveInHierarchy()) continue;
        if (T* t = o->template GetComponent<T>()) return t;
    }
    return nullptr;
}

}  // namespace pp
