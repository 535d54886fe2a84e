// One fixed physics step of the pool-cleaning scene: 2,000 dirt items inside
// a moving trigger volume, each pulled toward its centre, over a floor. "Ours"
// runs it through the engine (behaviours, Rigidbody/Collider components,
// trigger reports to a behaviour); "bare" runs the same bodies in a plain
// Bullet world with the same forces. Both run the same number of steps from
// the same start, so the two times per step compare directly.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Log.h"
#include "engine/time/Time.h"
#include "engine/time/World.h"

namespace {

constexpr int kItems = 2000;
constexpr float kDt = 0.02f;
constexpr float kPull = 30.0f;
constexpr float kVolumeRadius = 6.0f;
// The first steps, while the items are still spread out (Bullet's cheap
// phase, where the engine's own cost shows most), and a longer run through
// the clump they then form.
constexpr int kSpreadSteps = 10;
constexpr int kClumpSteps = 100;
constexpr int kWarmSteps = 2;
const glm::vec3 kCentre(0.0f, 6.5f, 0.0f);

// Grid points 0.5 apart inside the volume, well clear of its edge.
std::vector<glm::vec3> ItemPositions() {
    std::vector<glm::vec3> out;
    const int n = 12;
    for (int x = -n; x <= n && static_cast<int>(out.size()) < kItems; ++x)
        for (int y = -n; y <= n && static_cast<int>(out.size()) < kItems; ++y)
            for (int z = -n; z <= n && static_cast<int>(out.size()) < kItems; ++z) {
                const glm::vec3 offset(0.5f * static_cast<float>(x), 0.5f * static_cast<float>(y),
                                       0.5f * static_cast<float>(z));
                if (glm::length(offset) < kVolumeRadius - 0.5f) out.push_back(kCentre + offset);
            }
    return out;
}

// The arm moves the volume a little every step.
glm::vec3 VolumeAt(int step) {
    return kCentre + glm::vec3(0.01f * static_cast<float>(step % 2), 0.0f, 0.0f);
}

struct Volume : pp::Behaviour {
    std::unordered_set<pp::Rigidbody*> attracted;
    int step = 0;
    void OnFixedUpdate() override { GetTransform().SetPosition(VolumeAt(++step)); }
    void OnTriggerStay(pp::Collider& other) override {
        if (pp::Rigidbody* rb = other.AttachedRigidbody()) attracted.insert(rb);
    }
};

struct Dirt : pp::Behaviour {
    pp::Rigidbody* body = nullptr;
    const pp::Transform* volume = nullptr;
    void OnFixedUpdate() override {
        const glm::vec3 d = volume->Position() - GetTransform().Position();
        const float len = glm::length(d);
        if (len > 1e-5f) body->AddForce(d / len * kPull, pp::ForceMode::Force);
    }
};

void BM_Ours(benchmark::State& state) {
    pp::Log::SetQuiet(true);
    pp::Time::Reset();
    auto world = std::make_unique<pp::World>();
    pp::Scene& scene = world->GetScene();
    pp::SceneObject* floor = scene.CreateObject("Floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<pp::BoxCollider>()->size = {60, 1, 60};
    pp::SceneObject* volume = scene.CreateObject("Volume");
    volume->GetTransform().SetPosition(VolumeAt(0));
    auto* sphere = volume->AddComponent<pp::SphereCollider>();
    sphere->radius = kVolumeRadius;
    sphere->isTrigger = true;
    auto* magnet = volume->AddComponent<Volume>();
    for (const glm::vec3& p : ItemPositions()) {
        pp::SceneObject* item = scene.CreateObject("Item");
        item->GetTransform().SetPosition(p);
        auto* rb = item->AddComponent<pp::Rigidbody>();
        auto* capsule = item->AddComponent<pp::CapsuleCollider>();
        capsule->radius = 0.1f;
        capsule->height = 0.4f;
        auto* dirt = item->AddComponent<Dirt>();
        dirt->body = rb;
        dirt->volume = &volume->GetTransform();
    }
    world->Frame(0.0);  // OnStart for every behaviour, no step yet
    // Untimed, as in the bare world: the first steps re-make the shapes that
    // were sized after they were added.
    for (int i = 0; i < kWarmSteps; ++i) world->Frame(kDt);
    for (auto _ : state) world->Frame(kDt);
    if (magnet->attracted.size() != static_cast<size_t>(kItems)) state.SkipWithError("items left the volume");
    state.counters["items"] = static_cast<double>(magnet->attracted.size());
}

void BM_Bare(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);  // as the engine's world

    btBoxShape floorShape(btVector3(30, 0.5f, 30));
    btRigidBody floor(0.0f, nullptr, &floorShape);
    floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world.addRigidBody(&floor);

    btSphereShape volumeShape(kVolumeRadius);
    btRigidBody volume(0.0f, nullptr, &volumeShape);
    volume.setCollisionFlags((volume.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT |
                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
    volume.setActivationState(DISABLE_DEACTIVATION);
    auto place = [&volume](int step) {
        const glm::vec3 v = VolumeAt(step);
        volume.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(v.x, v.y, v.z)));
    };
    place(0);
    world.addRigidBody(&volume);

    btCapsuleShape capsule(0.1f, 0.2f);
    btVector3 inertia;
    capsule.calculateLocalInertia(1.0f, inertia);
    std::vector<std::unique_ptr<btRigidBody>> items;
    for (const glm::vec3& p : ItemPositions()) {
        auto body = std::make_unique<btRigidBody>(1.0f, nullptr, &capsule, inertia);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        // The engine's default angular drag of 0.05/s, in Bullet's terms.
        body->setDamping(0.0f, 1.0f - std::pow(1.0f - 0.05f * kDt, 1.0f / kDt));
        world.addRigidBody(body.get());
        items.push_back(std::move(body));
    }
    int step = 0;
    auto oneStep = [&] {
        place(++step);
        const btVector3 c = volume.getWorldTransform().getOrigin();
        for (auto& b : items) {
            const btVector3 d = c - b->getWorldTransform().getOrigin();
            const float len = d.length();
            if (len > 1e-5f) b->applyCentralForce(d / len * kPull);
            b->activate(true);
        }
        world.stepSimulation(kDt, 0, kDt);
    };
    for (int i = 0; i < kWarmSteps; ++i) oneStep();
    for (auto _ : state) oneStep();
    for (auto& b : items) world.removeRigidBody(b.get());
    world.removeRigidBody(&volume);
    world.removeRigidBody(&floor);
}

BENCHMARK(BM_Bare)
    ->Name("Spread/Bare")
    ->Iterations(kSpreadSteps)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours)
    ->Name("Spread/Ours")
    ->Iterations(kSpreadSteps)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare)
    ->Name("Clump/Bare")
    ->Iterations(kClumpSteps)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours)
    ->Name("Clump/Ours")
    ->Iterations(kClumpSteps)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
