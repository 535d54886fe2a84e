#include "common/GameSession.h"
#include "engine/render/ModelCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/TempDir.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pp::test {
namespace {

namespace fs = std::filesystem;

const fs::path kParkAssets = fs::path(POOLPARK_TEST_DIR) / ".." / "assets";

// Every object of the scene by its path, sorted: two loads of the same park give the same list.
std::vector<std::string> ObjectPaths(const Scene& scene) {
    std::vector<std::string> paths;
    scene.ForEachObject(
        [&](const SceneObject& o) { paths.push_back(o.Path() + (o.IsPrototype() ? " (template)" : "")); });
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A session on a fresh save; the park's load either at once or in pieces of no time at all (so
// that every piece is a call of its own).
class ParkLoad {
  public:
    explicit ParkLoad(const fs::path& assets) {
        Time::Reset();
        ModelCache::Shared().Clear();
        GameSession::Settings s;
        s.dataDir = dir_ / "data";
        s.assetsDir = assets;
        session_ = std::make_unique<GameSession>(s);
    }
    ~ParkLoad() {
        session_.reset();
        ModelCache::Shared().Clear();
        Time::Reset();
    }
    // How many calls the load took.
    int Load(bool inPieces) {
        if (!inPieces) {
            session_->LoadPark();
            return 1;
        }
        int calls = 1;
        while (session_->LoadParkStep(std::chrono::duration<double>::zero())) ++calls;
        return calls;
    }
    GameSession& Session() { return *session_; }

  private:
    TempDir dir_;
    std::unique_ptr<GameSession> session_;
};

TEST(ParkLoadInPieces, BuildsTheSamePark) {
    std::vector<std::string> atOnce;
    int launchAtOnce = 0;
    size_t modelFilesAtOnce = 0;
    {
        ParkLoad load(kParkAssets);
        EXPECT_EQ(load.Load(false), 1);
        atOnce = ObjectPaths(load.Session().GetWorld().GetScene());
        launchAtOnce = load.Session().Store().GetInt(GameSession::kLaunchCountKey, 0);
        modelFilesAtOnce = ModelCache::Shared().FilesRead();
    }
    ASSERT_GT(atOnce.size(), 100u) << "the park's layout and templates";

    ParkLoad load(kParkAssets);
    const int calls = load.Load(true);
    Scene& scene = load.Session().GetWorld().GetScene();
    // A piece for each template and model at least, besides the layout's.
    EXPECT_GT(calls, static_cast<int>(scene.TemplateNames().size()) + 10);
    EXPECT_EQ(ObjectPaths(scene), atOnce);
    EXPECT_EQ(load.Session().Store().GetInt(GameSession::kLaunchCountKey, 0), launchAtOnce)
        << "one launch counted, however many pieces";
    // The models the park names are all read by the end, each once, as the one load reads them.
    EXPECT_GT(modelFilesAtOnce, 10u);
    EXPECT_EQ(ModelCache::Shared().FilesRead(), modelFilesAtOnce);
}

// A broken park stops its load with the same words whether it comes at once or in pieces.
struct BrokenPark {
    const char* name;
    // Breaks a copy of the park's assets; returns a part of the expected message.
    std::string (*breakIt)(const fs::path& assets);
};

std::string MissingTemplateFile(const fs::path& assets) {
    fs::remove(assets / "templates" / "Robots.json");
    return "Robots.json: no such file (the park's templates need it)";
}

std::string BrokenTemplate(const fs::path& assets) {
    std::ofstream(assets / "templates" / "Robots.json", std::ios::trunc) << "{ \"templates\": [ {";
    return "Robots.json";
}

std::string BrokenModels(const fs::path& assets) {
    for (const auto& e : fs::directory_iterator(assets / "models"))
        if (e.path().extension() == ".glb")
            std::ofstream(e.path(), std::ios::trunc | std::ios::binary) << "not glTF";
    return ".glb";
}

class ParkLoadFault : public ::testing::TestWithParam<BrokenPark> {};

TEST_P(ParkLoadFault, StopsTheLoadWithTheSameWordsInPieces) {
    TempDir assets;
    for (const char* folder : {"templates", "layout", "models"})
        fs::copy(kParkAssets / folder, assets.Path() / folder, fs::copy_options::recursive);
    const std::string expected = GetParam().breakIt(assets.Path());

    std::string words[2];
    for (const bool inPieces : {false, true}) {
        ParkLoad load(assets.Path());
        try {
            load.Load(inPieces);
            ADD_FAILURE() << (inPieces ? "in pieces" : "at once") << ": the broken park loaded";
        } catch (const StartupError& e) {
            words[inPieces ? 1 : 0] = e.what();
        }
    }
    EXPECT_NE(words[0].find(expected), std::string::npos) << words[0];
    EXPECT_EQ(words[1], words[0]);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParkLoadFault,
                         ::testing::Values(BrokenPark{"MissingTemplateFile", MissingTemplateFile},
                                           BrokenPark{"BrokenTemplate", BrokenTemplate},
                                           BrokenPark{"BrokenModels", BrokenModels}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pp::test
