// What the CPU side of a frame costs at the game's busiest: RenderList::Build over three money
// piles of 300 items, 300 trash bags, 20 walking figures, the park around them and a HUD of a
// few hundred elements. The goal is the whole CPU frame in 2 ms, so this should stay well under.
#include <benchmark/benchmark.h>

#include "engine/anim/Animator.h"
#include "engine/fx/UiBurst.h"
#include "engine/input/FloatingJoystick.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/FigureRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelCache.h"
#include "engine/render/RenderList.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Log.h"
#include "engine/time/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace pp;

// The position and size are local, so an item moves with its parent: Money at (0.5, 0, 0) under
// MoneyPile0, which stands at x = -6, lands at x = -5.5.
SceneObject* Mesh(Scene& s, const char* name, SceneObject* parent, MeshShape shape, glm::vec3 at,
                  glm::vec3 size, glm::vec4 colour) {
    SceneObject* o = s.CreateObject(name, parent);
    o->GetTransform().SetLocalPosition(at);
    o->GetTransform().SetLocalScale(size);
    auto* r = o->AddComponent<MeshRenderer>();
    r->shape = shape;
    r->colour = colour;
    return o;
}

// Both anchors sit at the same point, so the position and size passed in are the only layout
// numbers. Returns the RectTransform; callers go through its Object() to add a component or to
// nest a child.
RectTransform* Element(Scene& s, const std::string& name, SceneObject* parent, glm::vec2 at, glm::vec2 size) {
    SceneObject* o = s.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.0f, 0.0f};
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    return rt;
}

// Money and bags make up nearly all of it: of 1225 meshes, 900 are money and 300 are bags, with 24
// for the pools and one deck. The HUD adds 240 elements under the canvas, six for each of 40
// panels.
void BuildPeakScene(Scene& s) {
    const glm::vec4 white{0.96f, 0.96f, 0.94f, 1}, green{0.18f, 0.70f, 0.29f, 1},
        black{0.08f, 0.08f, 0.09f, 1};
    SceneObject* cam = s.CreateObject("Camera");
    cam->tag = "MainCamera";
    cam->GetTransform().SetLocalPosition({0, 18, -16});
    cam->GetTransform().SetLocalEulerAngles({50, 0, 0});
    cam->AddComponent<Camera>();
    SceneObject* sun = s.CreateObject("Sun");
    sun->GetTransform().SetLocalEulerAngles({55, -30, 0});
    sun->AddComponent<Light>();

    SceneObject* park = s.CreateObject("Park");
    Mesh(s, "Deck", park, MeshShape::Plane, {0, 0, 0}, {4, 1, 6}, white);
    for (int p = 0; p < 4; ++p) {
        // The low bit of p picks the side in x and p < 2 picks the end in z, so p = 0 to 3 gives
        // (-7, -8), (7, -8), (-7, 8) and (7, 8).
        const glm::vec3 at{p % 2 ? 7.0f : -7.0f, 0, p < 2 ? -8.0f : 8.0f};
        SceneObject* pool = s.CreateObject("Pool" + std::to_string(p), park);
        pool->GetTransform().SetLocalPosition(at);
        Mesh(s, "Floor", pool, MeshShape::Box, {0, -1.0f, 0}, {8, 0.2f, 10}, {0.55f, 0.85f, 0.9f, 1});
        // The one mesh colour here with an alpha below 1, so the scene is not made of opaque
        // meshes alone.
        Mesh(s, "Water", pool, MeshShape::Box, {0, -0.3f, 0}, {8, 1.2f, 10}, {0.1f, 0.75f, 0.85f, 0.7f});
        for (int w = 0; w < 4; ++w) {
            // Rims 0 and 1 run along x at z = -5.2 and 5.2, rims 2 and 3 along z at x = -4.2 and
            // 4.2. The offsets are half the pool's size plus half the rim's 0.4 width: 10 / 2 +
            // 0.2 = 5.2.
            const bool alongX = w < 2;
            const float side = w % 2 ? 1.0f : -1.0f;
            Mesh(s, "Rim", pool, MeshShape::RoundedBox,
                 alongX ? glm::vec3(0, 0.1f, side * 5.2f) : glm::vec3(side * 4.2f, 0.1f, 0),
                 alongX ? glm::vec3(8.8f, 0.3f, 0.4f) : glm::vec3(0.4f, 0.3f, 10.8f), white);
        }
    }
    for (int pile = 0; pile < 3; ++pile) {
        SceneObject* root = s.CreateObject("MoneyPile" + std::to_string(pile), park);
        root->GetTransform().SetLocalPosition({-6.0f + 6.0f * pile, 0, 0});
        // Twelve layers of 5 x 5, which needs the integer divisions: item 137 is in column 2, row
        // 2 and layer 5, so it sits at (1.0, 0.6, 0.6). Layers are 0.12 apart and items 0.1 high.
        for (int i = 0; i < 300; ++i)
            Mesh(s, "Money", root, MeshShape::Box, {0.5f * (i % 5), 0.12f * (i / 25), 0.3f * ((i / 5) % 5)},
                 {0.45f, 0.1f, 0.25f}, green);
    }
    SceneObject* bags = s.CreateObject("Bags", park);
    // Ten rows of 30: the last bag, i = 299, is column 29 of row 9, at x = 10.3 and z = 18.3.
    for (int i = 0; i < 300; ++i)
        Mesh(s, "Bag", bags, MeshShape::RoundedBox, {-10.0f + 0.7f * (i % 30), 0.3f, 12.0f + 0.7f * (i / 30)},
             {0.5f, 0.6f, 0.5f}, black);
    for (int i = 0; i < 20; ++i) {
        SceneObject* f = s.CreateObject("Customer" + std::to_string(i), park);
        f->GetTransform().SetLocalPosition({-9.0f + i, 0, -2.0f});
        f->AddComponent<FigureRenderer>();
        auto* a = f->AddComponent<Animator>();
        // Every third figure sits (7 of 20) and the others walk. Carrying goes by fours instead,
        // so the poses mix: figures 0 and 12 sit and carry, figure 4 walks and carries.
        a->SetBool(i % 3 ? "walk" : "sit", true);
        if (i % 4 == 0) a->SetBool("carry", true);
    }

    // A HUD in the shape of the game's: panels, each a backdrop, a title, a gauge and a button.
    SceneObject* canvasObject = s.CreateObject("Canvas");
    // The canvas has to stay at the scene's root under this name, because BM_RenderListBuildPeak
    // finds it as "/Canvas" to hang the effects on.
    canvasObject->AddComponent<Canvas>();
    for (int p = 0; p < 40; ++p) {
        // Panels are 300 high but only 35 apart, so neighbours overlap heavily. The last one, p =
        // 39, is at (240, 1565).
        RectTransform* panel = Element(s, "Panel" + std::to_string(p), canvasObject,
                                       {100.0f + 20 * (p % 8), 200.0f + 35 * p}, {880, 300});
        panel->Object().AddComponent<Image>()->sprite = "rounded";
        SceneObject* po = &panel->Object();
        Element(s, "Title", po, {440, 250}, {800, 80})->Object().AddComponent<Text>()->text =
            "Upgrade the robot";
        auto* back = Element(s, "GaugeBack", po, {440, 150}, {700, 40})->Object().AddComponent<Image>();
        back->colour = {0.2f, 0.2f, 0.2f, 1};
        // Nested in the gauge's back, so (350, 20) is the middle of that 700 x 40 element and not
        // a place in the panel.
        auto* fill =
            Element(s, "GaugeFill", &back->Object(), {350, 20}, {700, 40})->Object().AddComponent<Image>();
        fill->fillMethod = Image::FillMethod::Horizontal;
        fill->SetFillAmount(0.6f);
        RectTransform* button = Element(s, "Button", po, {440, 60}, {300, 90});
        button->Object().AddComponent<Image>()->colour = green;
        // Even panels get a button that can be pressed and odd ones a disabled one, 20 of each.
        button->Object().AddComponent<Button>()->interactable = p % 2 == 0;
        Element(s, "Label", &button->Object(), {150, 45}, {300, 90})->Object().AddComponent<Text>()->text =
            "1.2K";
    }
}

// The HUD's effects at their busiest: two confetti bursts, coins in flight and on prices,
// outlined world labels, guide hands and a held joystick.
void AddHudEffects(Scene& s, SceneObject* canvasObject) {
    // This function adds 66 elements to the 240 of the panels: two bursts, 30 coins with 30
    // prices, three hands and the stick.
    for (int b = 0; b < 2; ++b) {
        auto* burst =
            Element(s, "Confetti", canvasObject, {540, 1200}, {10, 10})->Object().AddComponent<UiBurst>();
        burst->count = 80;
        burst->Play();
    }
    for (int i = 0; i < 30; ++i) {
        auto* coin = Element(s, "Coin", canvasObject, {60.0f + 30 * i, 1700}, {76, 76})
                         ->Object()
                         .AddComponent<Image>();
        coin->sprite = "coin";
        coin->colour = {1.0f, 0.77f, 0.19f, 1.0f};
        // Shares its coin's x and sits 100 below it in y. At steps of 30, the 240 wide labels
        // overlap one another.
        auto* label = Element(s, "Price", canvasObject, {60.0f + 30 * i, 1600}, {240, 90})
                          ->Object()
                          .AddComponent<Text>();
        label->text = "+$12";
        label->outline = {0.04f, 0.12f, 0.2f, 1.0f};
    }
    for (int i = 0; i < 3; ++i)
        Element(s, "Hand", canvasObject, {200.0f + 300 * i, 800}, {130, 130})
            ->Object()
            .AddComponent<Image>()
            ->sprite = "hand";
    Element(s, "Stick", canvasObject, {0, 0}, {0, 0})->Object().AddComponent<FloatingJoystick>();
}

// Everything up to the timed loop is setup: the scene, the effects, the held finger and the first
// builds stay out of the measured time.
void BM_RenderListBuildPeak(benchmark::State& state) {
    Log::SetQuiet(true);
    // The same 720 x 1280 is given to the scripted finger and, as an aspect ratio, to Build.
    // Change them together, or the touch, the HUD and the camera would no longer agree on one
    // screen.
    Canvas::SetScreenSize({720, 1280});
    World world;
    BuildPeakScene(world.GetScene());
    AddHudEffects(world.GetScene(), world.GetScene().Find("/Canvas"));
    // A finger held after a drag, so the joystick's ring and knob are drawn too.
    ScriptedInput finger;
    finger.SetScreenSize({720, 1280});
    finger.PressAt({360, 1000});
    // The press gets an input frame of its own before the move. The drag then has a start at (360,
    // 1000) and ends 60 away on both axes; with a single frame the finger would first be seen at
    // its end point.
    Input::BeginFrame(finger);
    finger.MoveTo({420, 940});
    Input::BeginFrame(finger);
    RenderList list;
    double time = 0.0;
    // The first builds grow the arrays; after that a frame reuses them.
    for (int i = 0; i < 3; ++i) list.Build(world.GetScene(), 720.0f / 1280.0f, time);
    for (auto _ : state) {
        // Steps the clock by one frame at 60 per second. The loop makes no call to update the
        // world, so the time passed to Build is all it changes between builds.
        time += 1.0 / 60.0;
        list.Build(world.GetScene(), 720.0f / 1280.0f, time);
        // Uses the result, so the compiler cannot drop the work as dead.
        benchmark::DoNotOptimize(list.Ui().data());
    }
    // Read after the loop, so the counters describe the last build. They show whether a change in
    // time comes with a change in the scene's size.
    state.counters["instances"] = static_cast<double>(list.InstanceCount());
    state.counters["batches"] = list.BatchCount();
    state.counters["uiItems"] = static_cast<double>(list.Ui().size());
    state.counters["objects"] = static_cast<double>(world.GetScene().ObjectCount());
}
// In this unit the 2 ms goal for the whole CPU frame reads as 2000.
BENCHMARK(BM_RenderListBuildPeak)->Unit(benchmark::kMicrosecond);

// The counterpart of Mesh for a named model. It takes a yaw in place of a size and leaves the
// scale alone.
SceneObject* Model(Scene& s, const std::string& name, SceneObject* parent, const char* model, glm::vec3 at,
                   float yaw = 0.0f) {
    SceneObject* o = s.CreateObject(name, parent);
    o->GetTransform().SetLocalPosition(at);
    o->GetTransform().SetLocalEulerAngles({0, yaw, 0});
    auto* r = o->AddComponent<MeshRenderer>();
    r->model = model;
    // Ground tiles lie flat: they only take shadows.
    const std::string m = model;
    // Compared as std::string, since two char pointers would be compared by address. A new flat
    // tile has to be named here too, or it is marked as a shadow caster.
    r->castShadows = m != "deck" && m != "path_tile";
    return o;
}

// The same peak drawn with the game's models (assets/models, or POOLPARK_MODELS): money and bags
// as models, the customers and the character as figure models, and the park's decor around them.
void BuildPeakModelScene(Scene& s) {
    // The camera and sun match BuildPeakScene, so both benchmarks look at the park from the same
    // place.
    SceneObject* cam = s.CreateObject("Camera");
    cam->tag = "MainCamera";
    cam->GetTransform().SetLocalPosition({0, 18, -16});
    cam->GetTransform().SetLocalEulerAngles({50, 0, 0});
    cam->AddComponent<Camera>();
    SceneObject* sun = s.CreateObject("Sun");
    sun->GetTransform().SetLocalEulerAngles({55, -30, 0});
    sun->AddComponent<Light>();
    SceneObject* park = s.CreateObject("Park");
    // 7 by 8 tiles, 56 in all, covering x from -12 to 12 and z from -12 to 16.
    for (int x = -3; x <= 3; ++x)
        for (int z = -3; z <= 4; ++z) Model(s, "Deck", park, "deck", {4.0f * x, 0, 4.0f * z});
    for (int p = 0; p < 4; ++p) {
        const glm::vec3 at{p % 2 ? 7.0f : -7.0f, 0, p < 2 ? -8.0f : 8.0f};
        Model(s, "Pool" + std::to_string(p), park, "pool", at);
        Model(s, "Pump", park, "pump_machine", at + glm::vec3(5, 0, 0));
        Model(s, "Sign", park, "pool_sign", at + glm::vec3(0, 0, -5.5f));
        for (int k = 0; k < 3; ++k) {
            Model(s, "Lounger", park, "lounger", at + glm::vec3(-3.0f + 3.0f * k, 0, 6.0f));
            Model(s, "Umbrella", park, "umbrella", at + glm::vec3(-1.5f + 3.0f * k, 0, 6.5f));
        }
    }
    for (int i = 0; i < 12; ++i) {
        // Palms alternate between x = -14 and x = 14 while z keeps growing, so each side gets six,
        // 4.4 apart.
        Model(s, "Palm", park, "palm_tree", {-14.0f + 28.0f * (i % 2), 0, -12.0f + 2.2f * i});
        Model(s, "Hedge", park, "hedge", {-12.0f + 2.0f * i, 0, 15.0f});
    }
    // Raised by 0.01 so the path does not share the height of the deck tiles it runs across.
    for (int i = 0; i < 40; ++i) Model(s, "Path", park, "path_tile", {0, 0.01f, -14.0f + 0.8f * i});
    Model(s, "Desk", park, "ticket_desk", {3, 0, 2});
    Model(s, "Shredder", park, "shredder", {-4, 0, 2});
    Model(s, "UpgradePlayer", park, "upgrade_player", {-2, 0, -3});
    Model(s, "UpgradeRobot", park, "upgrade_robot", {2, 0, -3});
    Model(s, "Locked", park, "locked_site", {0, 0, 20});
    for (int pile = 0; pile < 3; ++pile) {
        SceneObject* root = s.CreateObject("MoneyPile" + std::to_string(pile), park);
        root->GetTransform().SetLocalPosition({-6.0f + 6.0f * pile, 0, 0});
        // The same grid as the box piles in BuildPeakScene; keep the two in step, or their
        // instance counts and layouts stop being comparable.
        for (int i = 0; i < 300; ++i)
            Model(s, "Money", root, "money_item", {0.5f * (i % 5), 0.12f * (i / 25), 0.3f * ((i / 5) % 5)});
    }
    SceneObject* bags = s.CreateObject("Bags", park);
    // Placed at height 0, where the 0.6 high boxes of BuildPeakScene are raised by half their
    // height.
    for (int i = 0; i < 300; ++i)
        Model(s, "Bag", bags, "trash_bag", {-10.0f + 0.7f * (i % 30), 0.0f, 12.0f + 0.7f * (i / 30)});
    // One figure more than in BuildPeakScene: the last, i = 20, is the character, which walks and
    // carries (20 % 3 is 2, 20 % 4 is 0).
    for (int i = 0; i < 21; ++i) {
        SceneObject* f = s.CreateObject("Customer" + std::to_string(i), park);
        f->GetTransform().SetLocalPosition({-9.0f + i, 0, -2.0f});
        f->AddComponent<FigureRenderer>()->model = i == 20 ? "character" : "customer";
        auto* a = f->AddComponent<Animator>();
        a->SetBool(i % 3 ? "walk" : "sit", true);
        if (i % 4 == 0) a->SetBool("carry", true);
    }
}

void BM_RenderListBuildPeakModels(benchmark::State& state) {
    Log::SetQuiet(true);
    const char* env = std::getenv("POOLPARK_MODELS");
    // An unset and an empty variable both fall back to the asset folder.
    ModelCache::Shared().SetFolder(env && *env ? std::filesystem::path(env)
                                               : std::filesystem::path(POOLPARK_ASSET_DIR) / "models");
    // Checks just two models, the ones behind most of the figures and all the money. Without them
    // the benchmark reports an error and returns before its loop, so no misleading time is
    // printed.
    if (!ModelCache::Shared().Find("customer") || !ModelCache::Shared().Find("money_item")) {
        state.SkipWithError("the game's models are not there");
        return;
    }
    Canvas::SetScreenSize({720, 1280});
    World world;
    BuildPeakModelScene(world.GetScene());
    RenderList list;
    double time = 0.0;
    // Untimed, so the growth of the list's arrays is not measured.
    for (int i = 0; i < 3; ++i) list.Build(world.GetScene(), 720.0f / 1280.0f, time);
    for (auto _ : state) {
        time += 1.0 / 60.0;
        list.Build(world.GetScene(), 720.0f / 1280.0f, time);
        benchmark::DoNotOptimize(list.InstanceCount());
    }
    // What the renderer issues for it: a draw per batch, and one more per batch that casts shadows.
    int shadowDraws = 0;
    for (const auto& b : list.OpaqueModels()) shadowDraws += b.batch.shadowCasters > 0 ? 1 : 0;
    // The cast relies on the MeshShape values running from 0 to kMeshShapeCount - 1 without gaps.
    for (size_t k = 0; k < kMeshShapeCount; ++k)
        shadowDraws += list.Opaque(static_cast<MeshShape>(k)).shadowCasters > 0 ? 1 : 0;
    state.counters["instances"] = static_cast<double>(list.InstanceCount());
    state.counters["batches"] = list.BatchCount();
    // With 12 batches of which 9 have a shadow caster, this gives 21.
    state.counters["drawCalls3d"] = list.BatchCount() + shadowDraws;
}
BENCHMARK(BM_RenderListBuildPeakModels)->Unit(benchmark::kMicrosecond);

}  // namespace

// Defines main, so it has to stay outside the unnamed namespace.
BENCHMARK_MAIN();
