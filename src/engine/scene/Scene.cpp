/*
 * Takes scene objects and their behaviours from creation to destruction, and builds them from JSON
 * layouts and templates. objects_ owns the objects; roots_, the hook lists, the start queue and
 * templates_ hold plain pointers. A behaviour gets OnCreate, then OnEnable, waits in startQueue_
 * for OnStart, and then joins the hook lists its mask asks for. Hooks may change the scene while a
 * list is being walked, so removal leaves a null slot and Destroy just queues a request.
 * ProcessEndOfFrame carries out due destroys, closes the gaps, frees the objects and performs a
 * pending reload, in that order.
 */
#include "engine/scene/Scene.h"

#include "engine/platform/BoundedFile.h"
#include "engine/scene/LayoutLoader.h"
#include "engine/services/Log.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/time/Time.h"
#include "engine/time/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

namespace pp {

namespace {

// Entry k is the mask bit for lists_[k], so the order must follow HookList and a new list needs
// its bit here.
constexpr uint32_t kListBits[] = {kHookUpdate, kHookLateUpdate, kHookFixedUpdate, kHookFocus, kHookQuit};
constexpr int kListCount = static_cast<int>(HookList::Count);

// Pre-order walk of `root` and of every descendant whose own flag is on.
void CollectActiveSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
    // The root is taken whatever its own flag says: HierarchyDeactivated runs after
    // SetActive(false) has already cleared it.
    out.push_back(&root);
    for (Transform* child : root.GetTransform().Children()) {
        if (child->Object().ActiveSelf()) CollectActiveSubtree(child->Object(), out);
    }
}

// Parents come before children, inactive ones included. Callers walk the resulting copy, so hooks
// may rearrange the tree meanwhile.
void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.GetTransform().Children()) CollectSubtree(child->Object(), out);
}

}  // namespace

Scene::Scene(World& world) : world_(&world) {}

Scene::~Scene() {
    // Let every behaviour see OnDisable/OnDestroy, so singletons unpublish.
    std::vector<SceneObject*> roots = roots_;
    // Iterates a copy because DestroyNow erases from roots_.
    for (SceneObject* r : roots) DestroyNow(r);
    // Parentless prototypes are never put in roots_, so this second pass is what reaches them.
    for (auto& o : objects_) {
        if (!o->destroyed_) DestroyNow(o.get());
    }
    objects_.clear();
}

Scene* Scene::Current() {
    World* w = World::Current();
    return w ? &w->GetScene() : nullptr;
}

// Links parent and child directly, without OnParentChanged, so no hook runs here. It does not set
// live_ either; CreateObject or Awaken does that once the object is ready.
SceneObject* Scene::NewObject(std::string name, SceneObject* parent, bool prototype) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject* o = objects_.back().get();
    o->prototype_ = prototype;
    if (parent) {
        o->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&o->transform_);
    } else if (!prototype) {
        roots_.push_back(o);
    }
    return o;
}

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
    // A child made under a prototype is itself a prototype and stays not live, so its behaviours
    // get no hooks.
    SceneObject* o = NewObject(std::move(name), parent, parent && parent->prototype_);
    o->live_ = !o->prototype_;
    return o;
}

void Scene::Awaken(SceneObject& root) {
    std::vector<SceneObject*> all;
    CollectSubtree(root, all);
    // The whole subtree becomes live before the first hook runs. Inactive descendants are
    // included, since SetActive on an object that is not live would later change its flag without
    // running hooks.
    for (SceneObject* o : all) o->live_ = true;
    if (root.ActiveInHierarchy()) HierarchyActivated(root);
}

void Scene::OnComponentAttached(SceneObject& o, Component& c) {
    if (!o.IsLive() || !o.ActiveInHierarchy()) return;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) ActivateBehaviour(*b);
}

void Scene::ActivateBehaviour(Behaviour& b) {
    SceneObject& o = b.Object();
    // OnCreate does not depend on enabled_: a behaviour that is switched off still gets it once.
    if (!b.created_) {
        b.created_ = true;
        b.OnCreate();
    }
    // Tested after OnCreate, which may have disabled the behaviour or deactivated its object.
    // enabledCalled_ is set before the hook so that a nested activation cannot call OnEnable
    // twice.
    if (b.enabled_ && !b.enabledCalled_ && o.IsLive() && o.ActiveInHierarchy()) {
        b.enabledCalled_ = true;
        b.OnEnable();
        if (!b.started_) {
            // startQueued_ outlives a disable, so on, off and on again before the next
            // RunPendingStarts still leaves one queue entry.
            if (!b.startQueued_) {
                b.startQueued_ = true;
                startQueue_.push_back(&b);
            }
        } else if (b.enabledCalled_) {
            // Reached on a re-enable after OnStart, unless OnEnable has just switched the
            // behaviour off again.
            AddToLists(b);
        }
    }
}

void Scene::DeactivateBehaviour(Behaviour& b) {
    // Pairs OnDisable with an earlier OnEnable; a second call, or one for a behaviour that was
    // never enabled, does nothing.
    if (!b.enabledCalled_) return;
    b.enabledCalled_ = false;
    RemoveFromLists(b);
    b.OnDisable();
}

void Scene::HierarchyActivated(SceneObject& root) {
    std::vector<SceneObject*> order;
    CollectActiveSubtree(root, order);
    for (SceneObject* o : order) {
        // Checked again for each object because a hook of an earlier one may have deactivated or
        // destroyed it.
        if (!o->IsLive() || !o->ActiveInHierarchy()) continue;
        // All of an object's OnCreate calls come before its OnEnable calls.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(o->components_[i].get());
            if (b && !b->created_) {
                b->created_ = true;
                b->OnCreate();
                if (!o->IsLive()) break;
            }
        }
        for (size_t i = 0; i < o->components_.size(); ++i) {
            if (!o->IsLive() || !o->ActiveInHierarchy()) break;
            if (auto* b = dynamic_cast<Behaviour*>(o->components_[i].get())) ActivateBehaviour(*b);
        }
    }
}

// Expects the flag or parent to be changed already. Descendants whose own flag is off are skipped
// with their subtrees, as they were inactive before.
void Scene::HierarchyDeactivated(SceneObject& root) {
    std::vector<SceneObject*> order;
    CollectActiveSubtree(root, order);
    for (SceneObject* o : order) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            if (auto* b = dynamic_cast<Behaviour*>(o->components_[i].get())) {
                DeactivateBehaviour(*b);
                // Running sequences end when the object goes inactive, but not when just the
                // behaviour is disabled, as OnBehaviourEnabledChanged does not stop them. Delayed
                // invokes are not cancelled here; EndBehaviour does that.
                if (b->runningRoutines_ > 0) world_->Routines().StopAll(*b);
            }
        }
    }
}

void Scene::OnBehaviourEnabledChanged(Behaviour& b) {
    // A change ignored here is not lost: ActivateBehaviour reads enabled_ when the object becomes
    // active.
    if (!b.HasObject() || !b.Object().IsLive() || !b.Object().ActiveInHierarchy()) return;
    if (b.enabled_) {
        ActivateBehaviour(b);
    } else {
        DeactivateBehaviour(b);
    }
}

// Called after the parent link has changed; wasActive is the state before it. Moving between two
// active parents runs no hooks, while moving an active object under an inactive one disables its
// subtree.
void Scene::OnParentChanged(SceneObject& o, bool wasActive) {
    auto it = std::find(roots_.begin(), roots_.end(), &o);
    if (o.transform_.parent_) {
        if (it != roots_.end()) roots_.erase(it);
    } else if (it == roots_.end() && !o.prototype_) {
        roots_.push_back(&o);
    }
    if (!o.IsLive()) return;
    const bool nowActive = o.ActiveInHierarchy();
    if (wasActive && !nowActive) HierarchyDeactivated(o);
    if (!wasActive && nowActive) HierarchyActivated(o);
}

void Scene::AddToLists(Behaviour& b) {
    const uint32_t mask = b.HookMask();
    for (int k = 0; k < kListCount; ++k) {
        // slots_[k] is the behaviour's index in lists_[k], or negative when it is not in that
        // list. With three entries present, a new one gets slot 3.
        if ((mask & kListBits[k]) && b.slots_[k] < 0) {
            b.slots_[k] = static_cast<int>(lists_[k].size());
            lists_[k].push_back(&b);
        }
    }
    b.inLists_ = true;
}

void Scene::RemoveFromLists(Behaviour& b) {
    for (int k = 0; k < kListCount; ++k) {
        if (b.slots_[k] >= 0) {
            // Nulled, not erased: erasing would shift the other behaviours' slots and make a
            // running hook loop skip one.
            lists_[k][static_cast<size_t>(b.slots_[k])] = nullptr;
            b.slots_[k] = -1;
            listsDirty_ = true;
        }
    }
    b.inLists_ = false;
}

// Closes the gaps and keeps the order: [A, null, C] becomes [A, C] and C's slot goes from 2 to 1.
// Must not run while a hook loop walks a list.
void Scene::CompactLists() {
    if (!listsDirty_) return;
    for (int k = 0; k < kListCount; ++k) {
        auto& list = lists_[k];
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (Behaviour* b = list[r]) {
                b->slots_[k] = static_cast<int>(w);
                list[w++] = b;
            }
        }
        list.resize(w);
    }
    listsDirty_ = false;
}

void Scene::RunPendingStarts() {
    // The size is read again on every turn, so behaviours queued by an OnStart are started in this
    // same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i];
        // EndBehaviour leaves a null here for a behaviour that ended while waiting.
        if (!b) continue;
        // Cleared before the checks, so that a behaviour skipped for being disabled can be queued
        // again on its next enable.
        b->startQueued_ = false;
        // An object that removed itself at creation (a second singleton) never starts.
        if (b->started_ || !b->enabledCalled_ || b->Object().markedForDestroy_) continue;
        b->started_ = true;
        b->OnStart();
        // OnStart may have disabled the behaviour. It may also have toggled it off and on, and
        // then ActivateBehaviour has already listed it, because started_ was set beforehand.
        if (b->enabledCalled_ && !b->inLists_) AddToLists(*b);
    }
    startQueue_.clear();
}

void Scene::CallFixedUpdate() {
    auto& l = lists_[static_cast<int>(HookList::FixedUpdate)];
    // As in the other hook loops below, the index and the fresh size allow the list to grow during
    // the walk, and the null test skips behaviours removed by an earlier hook.
    for (size_t i = 0; i < l.size(); ++i) {
        if (Behaviour* b = l[i]) b->OnFixedUpdate();
    }
}

void Scene::CallUpdate() {
    auto& l = lists_[static_cast<int>(HookList::Update)];
    // A started behaviour that is enabled during this pass is appended at the end and still gets
    // OnUpdate in it.
    for (size_t i = 0; i < l.size(); ++i) {
        if (Behaviour* b = l[i]) b->OnUpdate();
    }
}

void Scene::CallLateUpdate() {
    auto& l = lists_[static_cast<int>(HookList::LateUpdate)];
    for (size_t i = 0; i < l.size(); ++i) {
        if (Behaviour* b = l[i]) b->OnLateUpdate();
    }
}

// Reaches started and enabled behaviours, since others are not in the list.
void Scene::BroadcastFocus(bool focused) {
    auto& l = lists_[static_cast<int>(HookList::Focus)];
    for (size_t i = 0; i < l.size(); ++i) {
        if (Behaviour* b = l[i]) b->OnApplicationFocus(focused);
    }
}

void Scene::BroadcastQuit() {
    auto& l = lists_[static_cast<int>(HookList::Quit)];
    for (size_t i = 0; i < l.size(); ++i) {
        if (Behaviour* b = l[i]) b->OnApplicationQuit();
    }
}

namespace {
void CountSubtree(const SceneObject& o, size_t& objects, size_t& components) {
    ++objects;
    components += o.Components().size();
    for (const Transform* child : o.GetTransform().Children())
        CountSubtree(child->Object(), objects, components);
}
}  // namespace

SceneObject* Scene::CloneAndRemap(const SceneObject& original, SceneObject* parent) {
    CloneMap map;
    // Sized once: a pool level copies a thousand items and their components.
    size_t objects = 0, components = 0;
    CountSubtree(original, objects, components);
    map.objects.reserve(objects);
    map.components.reserve(components);
    SceneObject* clone = CloneSubtree(original, parent, map);
    // A second pass, because a field may refer to an object or component that is copied later than
    // the one holding it.
    for (auto& [from, to] : map.components) {
        for (const FieldInfo& f : to->type_->fields) {
            if (f.remap) f.remap(*to, map);
        }
    }
    return clone;
}

SceneObject* Scene::Instantiate(const SceneObject& original, SceneObject* parent) {
    SceneObject* clone = CloneAndRemap(original, parent);
    // Hooks first run here, after remapping, so OnCreate sees references that already point into
    // the copy.
    Awaken(*clone);
    return clone;
}

SceneObject* Scene::Instantiate(const SceneObject& original, SceneObject* parent, const glm::vec3& position,
                                const glm::quat& rotation) {
    SceneObject* clone = CloneAndRemap(original, parent);
    // Placed before Awaken so that OnCreate and OnEnable see the final position and rotation.
    clone->transform_.SetPosition(position);
    clone->transform_.SetRotation(rotation);
    Awaken(*clone);
    return clone;
}

SceneObject* Scene::Instantiate(const SceneObject& original, const glm::vec3& position,
                                const glm::quat& rotation) {
    return Instantiate(original, nullptr, position, rotation);
}

SceneObject* Scene::CloneSubtree(const SceneObject& src, SceneObject* parent, CloneMap& map) {
    // The copy is an ordinary object even when the source is a prototype; without a parent it
    // becomes a root.
    SceneObject* o = NewObject(src.name, parent, false);
    o->tag = src.tag;
    o->activeSelf_ = src.activeSelf_;
    o->transform_.localPosition_ = src.transform_.localPosition_;
    o->transform_.localRotation_ = src.transform_.localRotation_;
    o->transform_.localScale_ = src.transform_.localScale_;
    map.objects[&src] = o;
    for (const auto& c : src.components_) {
        const ComponentType* type = c->type_;
        // Such a component is left out of the copy and of the map, and cloning goes on with the
        // rest.
        if (!type || !type->clone) {
            Log::Error("Instantiate: " + src.Path() + ": component " + c->TypeName() + " cannot be copied");
            continue;
        }
        std::unique_ptr<Component> copy = type->clone(*c);
        // Does by hand what Attach does, but without OnComponentAttached; Awaken activates the
        // behaviours later.
        copy->object_ = o;
        copy->type_ = type;
        map.components[c.get()] = copy.get();
        o->components_.push_back(std::move(copy));
    }
    for (const Transform* child : src.transform_.children_) CloneSubtree(child->Object(), o, map);
    return o;
}

void Scene::Destroy(SceneObject* object, float delay) {
    if (!object || object->destroyed_) return;
    // Keeps RunPendingStarts from starting this object's behaviours in the meantime. A delayed
    // destroy does not set the mark, so those still start.
    if (delay <= 0.0f) object->markedForDestroy_ = true;
    // At time 10, a delay of 2 gives a due time of 12; a negative delay counts as zero. The weak
    // token tells later whether the object still exists.
    pendingDestroys_.push_back({object, nullptr, Time::time + std::max(0.0f, delay), object->lifeToken_});
}

void Scene::Destroy(Component* component, float delay) {
    if (!component || !component->object_) return;
    pendingDestroys_.push_back(
        {component->object_, component, Time::time + std::max(0.0f, delay), component->object_->lifeToken_});
}

void Scene::DestroyNow(SceneObject* object) {
    if (object->destroyed_) return;
    std::vector<SceneObject*> all;
    CollectSubtree(*object, all);
    // OnDisable runs through the whole subtree before the first OnDestroy, while none of its
    // objects is marked destroyed yet.
    for (SceneObject* o : all) {
        for (auto& c : o->components_) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) DeactivateBehaviour(*b);
        }
    }
    for (SceneObject* o : all) {
        o->destroyed_ = true;
        for (auto& c : o->components_) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) EndBehaviour(*b);
        }
    }
    object->transform_.DetachFromParent();
    auto it = std::find(roots_.begin(), roots_.end(), object);
    if (it != roots_.end()) roots_.erase(it);
    // The memory stays until objects_ is purged, so pointers to these objects remain valid for the
    // rest of this step.
    destroyDirty_ = true;
}

void Scene::DestroyComponentNow(Component* component) {
    SceneObject* o = component->object_;
    auto it = std::find_if(o->components_.begin(), o->components_.end(),
                           [&](const auto& c) { return c.get() == component; });
    if (it == o->components_.end()) return;
    if (auto* b = dynamic_cast<Behaviour*>(component)) {
        DeactivateBehaviour(*b);
        EndBehaviour(*b);
    }
    // Looked up again: OnDestroy may have added components.
    it = std::find_if(o->components_.begin(), o->components_.end(),
                      [&](const auto& c) { return c.get() == component; });
    // Unlike an object, the component is freed at once, so the calls above must already have
    // cleared its list slots and queue entry.
    if (it != o->components_.end()) o->components_.erase(it);
}

void Scene::EndBehaviour(Behaviour& b) {
    // Never-created behaviours, such as those under an object that was never active, get no
    // OnDestroy. Clearing the flag first keeps it to one call.
    if (b.created_) {
        b.created_ = false;
        b.OnDestroy();
    }
    // After OnDestroy, so that sequences and invokes it starts are ended as well.
    world_->Routines().StopAll(b);
    world_->Routines().CancelAllInvokes(b);
    if (b.startQueued_)
        std::replace(startQueue_.begin(), startQueue_.end(), &b, static_cast<Behaviour*>(nullptr));
}

void Scene::ProcessEndOfFrame() {
    for (size_t i = 0; i < pendingDestroys_.size(); ++i) {
        // Copied because OnDestroy may queue further destroys and reallocate the vector. Those
        // with no delay are handled in this same loop.
        PendingDestroy p = pendingDestroys_[i];
        // An expired token means the object has been freed, so p.object must not be touched. The
        // small tolerance keeps rounding from postponing a due entry by a frame.
        if (p.alive.expired() || p.due > Time::time + 1e-6) continue;
        // Dropping the token marks the entry as handled; the erase_if below removes it.
        pendingDestroys_[i].alive.reset();
        if (p.object->destroyed_) continue;
        if (p.component) {
            DestroyComponentNow(p.component);
        } else {
            DestroyNow(p.object);
        }
    }
    std::erase_if(pendingDestroys_, [](const PendingDestroy& p) { return p.alive.expired(); });
    CompactLists();
    if (destroyDirty_) {
        std::erase_if(objects_, [](const auto& o) { return o->destroyed_; });
        destroyDirty_ = false;
    }
    // Last, once the frame's own destroys are done. The flag is cleared first, so a Reload
    // requested during the rebuild is kept for the next frame's end.
    if (reloadPending_) {
        reloadPending_ = false;
        DestroyAllExceptKept();
        // The member is emptied before the call, so the callback may itself register a new one
        // through Reload.
        if (auto between = std::exchange(reloadBetween_, nullptr)) between();
        BuildLayout();
    }
}

void Scene::KeepAcrossLoads(SceneObject* object) {
    if (!object) return;
    // DestroyAllExceptKept looks at the flag of roots alone, so a kept object has to be one. Its
    // descendants survive with it.
    if (object->transform_.parent_) object->transform_.SetParent(nullptr, true);
    object->keptAcrossLoads_ = true;
}

void Scene::DestroyAllExceptKept() {
    // Prototypes are not roots, so the pointers in templates_ stay valid across a reload.
    std::vector<SceneObject*> roots = roots_;
    for (SceneObject* r : roots) {
        if (!r->keptAcrossLoads_) DestroyNow(r);
    }
    // Must come before the purge of objects_, as it reads destroyed_ through p.object. The expired
    // test stands first to protect that read. Pending destroys of kept objects remain.
    pendingDestroys_.erase(
        std::remove_if(pendingDestroys_.begin(), pendingDestroys_.end(),
                       [](const PendingDestroy& p) { return p.alive.expired() || p.object->destroyed_; }),
        pendingDestroys_.end());
    CompactLists();
    std::erase_if(objects_, [](const auto& o) { return o->destroyed_; });
    destroyDirty_ = false;
}

namespace {

std::string ReadLayoutFile(const std::filesystem::path& file) {
    try {
        return BoundedFile::Read(file, BoundedFile::kJsonBytes);
    } catch (const BoundedFile::Error& e) {
        // Converted so that callers such as LoadTemplate, which catches LayoutError, also handle a
        // file that cannot be read.
        throw LayoutError(e.what());
    }
}

}  // namespace

void Scene::LoadLayout(const std::filesystem::path& file) {
    LoadLayoutFromString(ReadLayoutFile(file), file.string());
}

void Scene::LoadLayoutFromString(const std::string& json, const std::string& sourceName) {
    // The text is kept, so Reload rebuilds from memory and does not see later edits to the file.
    layoutJson_ = json;
    layoutName_ = sourceName;
    BuildLayout();
}

void Scene::BuildLayout() {
    // Nothing loaded yet; an empty text that was loaded is refused by the parser like any other.
    if (layoutName_.empty()) return;
    LayoutLoader loader(*this, layoutName_);
    loader.LoadScene(LayoutLoader::Parse(layoutJson_, layoutName_));
}

void Scene::Reload() {
    // Just a request: several in one frame give one rebuild, and a callback set earlier by the
    // other overload stays in place.
    reloadPending_ = true;
}

void Scene::Reload(std::function<void()> between) {
    reloadPending_ = true;
    reloadBetween_ = std::move(between);
}

void Scene::SetTemplateFolder(const std::filesystem::path& folder) {
    templateFolder_ = folder;
    // The new folder is read at the next lookup that needs it. Names already known keep their
    // source.
    templatesIndexed_ = false;
}

void Scene::AddTemplateSource(const std::string& name, const std::string& json) {
    // Replaces the text, but a prototype already built under this name is still returned from
    // templates_.
    templateSources_[name] = json;
}

void Scene::IndexTemplates() {
    templatesIndexed_ = true;
    if (templateFolder_.empty() || !std::filesystem::is_directory(templateFolder_)) return;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(templateFolder_)) {
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    }
    // Directory order is unspecified, and the first file to define a name wins. Sorted, a.json
    // beats b.json on every run; a name registered beforehand through AddTemplateSource beats
    // both.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        const std::string text = ReadLayoutFile(f);
        const nlohmann::json doc = LayoutLoader::Parse(text, f.string());
        if (doc.is_object() && doc.contains("templates")) {
            if (!doc["templates"].is_array())
                throw LayoutError(f.string() + ": \"templates\" must be a list");
            for (const auto& t : doc["templates"]) {
                if (!t.is_object() || !t.contains("name") || !t["name"].is_string())
                    throw LayoutError(f.string() + ": every template needs a \"name\"");
                const std::string name = t["name"].get<std::string>();
                if (!templateSources_.count(name)) {
                    // Stored as text, so that an entry of a list is later parsed like a whole
                    // file.
                    templateSources_[name] = t.dump();
                    templateFiles_[name] = f.string();
                }
            }
        } else {
            // A file without a "templates" list is one template named by its stem: coin.json gives
            // "coin".
            const std::string name = f.stem().string();
            if (!templateSources_.count(name)) {
                templateSources_[name] = text;
                templateFiles_[name] = f.string();
            }
        }
    }
}

SceneObject* Scene::LoadTemplate(const std::string& name) {
    try {
        SceneObject* proto = LoadTemplateOrThrow(name);
        if (!proto) Log::Error("no template named \"" + name + "\"");
        return proto;
    } catch (const LayoutError& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

void Scene::LoadAllTemplates() {
    for (const auto& name : TemplateNames()) LoadTemplateOrThrow(name);
}

std::vector<std::string> Scene::TemplateNames() {
    if (!templatesIndexed_) IndexTemplates();
    std::vector<std::string> names;
    // Map order, so the names come out sorted.
    for (const auto& [name, json] : templateSources_) names.push_back(name);
    return names;
}

SceneObject* Scene::LoadTemplateOrThrow(const std::string& name) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    if (!templatesIndexed_) IndexTemplates();
    auto src = templateSources_.find(name);
    if (src == templateSources_.end()) return nullptr;
    // Holds the names now being built. If A needs B and B needs A, the list is [A, B] when A is
    // asked for again, and this throws instead of recursing without end.
    if (std::find(loadingTemplates_.begin(), loadingTemplates_.end(), name) != loadingTemplates_.end())
        throw LayoutError("template \"" + name + "\" refers to itself");
    const std::string sourceName =
        templateFiles_.count(name) ? templateFiles_[name] : std::string("<template ") + name + ">";
    loadingTemplates_.push_back(name);
    try {
        LayoutLoader loader(*this, sourceName);
        SceneObject* proto = loader.LoadPrototype(LayoutLoader::Parse(src->second, sourceName));
        loadingTemplates_.pop_back();
        templates_[name] = proto;
        return proto;
    } catch (...) {
        // Without this, a later attempt at the same name would be reported as referring to itself.
        loadingTemplates_.pop_back();
        throw;
    }
}

SceneObject* Scene::Find(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (SceneObject* r : roots_) {
        // For "/UI/Panel/Ok", first is "UI" and the root's transform searches for "Panel/Ok". If
        // that fails, the next root of the same name is tried. Inactive roots are matched too.
        if (r->destroyed_ || r->name != first) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform_.Find(path.substr(slash + 1))) return &t->Object();
    }
    return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_) {
        // Prototypes share objects_ with the scene's objects; the live test leaves them out.
        if (o->IsLive() && o->tag == tag && o->ActiveInHierarchy()) return o.get();
    }
    return nullptr;
}

std::vector<SceneObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_) {
        if (o->IsLive() && o->tag == tag && o->ActiveInHierarchy()) out.push_back(o.get());
    }
    return out;
}

}  // namespace pp
