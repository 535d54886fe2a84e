// Smoke test of the web build's libraries under node: each library is used the
// way the game uses it and its result is checked, so a mis-built library (wrong
// options, the wrong headers, a missing codec) fails here rather than in a browser.
#include <SDL.h>
#include <SDL_mixer.h>
#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <stb_image.h>
#include <tiny_gltf.h>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

// These assertions test the headers at compile time; CheckSdl compares the linked libraries at run
// time.
static_assert(SDL_MAJOR_VERSION == 2 && SDL_MINOR_VERSION == 26,
              "SDL.h must be the SDL2 built from Debian's source");
static_assert(SDL_MIXER_MAJOR_VERSION == 2 && SDL_MIXER_MINOR_VERSION == 6,
              "SDL_mixer.h must be SDL2_mixer 2.6");
// A library and a caller that disagree on btScalar's width would disagree on the layout of every
// vector.
static_assert(sizeof(btScalar) == sizeof(float), "Bullet must be single precision, as Debian's native build");

// Defined in the source file that compiles the tinygltf and stb implementations. There is no
// shared header, so the signatures must be kept equal by hand.
std::string FirstNodeName(const std::string& text);
int PngSize(const unsigned char* data, int size);
std::string EncodePng(int w, int h);

namespace {
int failures = 0;

// Counts failures instead of stopping, so one run reports them all. Returning ok lets a caller
// skip steps that need the result.
bool Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
    if (!ok) ++failures;
    return ok;
}

// First column of the first row of a query, as text ("" when there is none).
std::string Query(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    // A failed prepare leaves no statement to finalise.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return std::string("error: ") + sqlite3_errmsg(db);
    std::string out;
    int rc = sqlite3_step(st);
    // An SQL NULL gives a null pointer and so ends up as "" too.
    if (rc == SQLITE_ROW && sqlite3_column_text(st, 0) != nullptr) {
        out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        out = std::string("error: ") + sqlite3_errmsg(db);
    }
    // Finalising comes after the text has been copied, since it frees the column's memory, and
    // before the caller closes the database, since an open statement would block sqlite3_close.
    sqlite3_finalize(st);
    return out;
}

// Unlike Query, runs every statement in a string separated by semicolons.
bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void CheckSqlite() {
    Check(sqlite3_threadsafe() == 0, "sqlite built without threads");
    // rfind from position 0 is a prefix test, so any 3.40 patch release passes.
    Check(std::string(sqlite3_libversion()).rfind("3.40.", 0) == 0,
          std::string("sqlite ") + sqlite3_libversion());
    sqlite3* db = nullptr;
    Check(sqlite3_open(":memory:", &db) == SQLITE_OK, "sqlite opens an in-memory database");
    Check(
        Exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, v REAL); INSERT INTO t(v) VALUES (1.5),(2.5),(4);"),
        "sqlite creates and fills a table");
    // The column is REAL, so 1.5 + 2.5 + 4 prints as "8.0" rather than "8".
    Check(Query(db, "SELECT sum(v) FROM t") == "8.0", "sqlite sums a column");
    // Options that change SQL behaviour match Debian's native build.
    Check(Exec(db, "UPDATE t SET v = 0 ORDER BY id LIMIT 1") && Query(db, "SELECT sum(v) FROM t") == "6.5",
          "sqlite has UPDATE ... LIMIT, as Debian's build");
    Check(Query(db, "SELECT json_extract('{\"a\":[1,2]}', '$.a[1]')") == "2", "sqlite has JSON functions");
    Check(Query(db, "SELECT sqlite_compileoption_used('OMIT_LOAD_EXTENSION')") == "1",
          "sqlite built without extension loading");
    sqlite3_close(db);

    // A save on the web's in-memory file system, reopened, in the journal mode the game uses.
    std::remove("/tmp/smoke.db");
    Check(sqlite3_open("/tmp/smoke.db", &db) == SQLITE_OK, "sqlite opens a file database");
    std::string mode = Query(db, "PRAGMA journal_mode=WAL");
    Check(mode == "wal", "sqlite journal_mode=WAL on a file gives '" + mode + "'");
    Check(Exec(db, "CREATE TABLE s(k TEXT PRIMARY KEY, v TEXT); INSERT INTO s VALUES ('park', 'open');"),
          "sqlite writes a file database");
    // Closed first, so the read below has to come from the file and not from this connection.
    sqlite3_close(db);
    Check(sqlite3_open("/tmp/smoke.db", &db) == SQLITE_OK &&
              Query(db, "SELECT v FROM s WHERE k='park'") == "open",
          "sqlite reads back a reopened file database");
    sqlite3_close(db);
}

// Drops a ball on a plane and checks it in flight and at rest. The world holds pointers to the
// parts declared before it, so they must outlive it.
void CheckBullet() {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));

    btStaticPlaneShape groundShape(btVector3(0, 1, 0), 0);
    // Zero mass makes the body static, so it needs no motion state or inertia.
    btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &groundShape));
    world.addRigidBody(&ground);

    btSphereShape ballShape(0.5f);
    btVector3 inertia;
    ballShape.calculateLocalInertia(1, inertia);
    btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), btVector3(0, 10, 0)));
    btRigidBody ball(btRigidBody::btRigidBodyConstructionInfo(1, &motion, &ballShape, inertia));
    world.addRigidBody(&ball);

    // Step and substep are equal with one substep allowed, so each call advances exactly 1/60 s,
    // and 30 calls make 0.5 s.
    for (int i = 0; i < 30; ++i) world.stepSimulation(1.0f / 60, 1, 1.0f / 60);
    // Free fall for 0.5 s: 10 - g t^2 / 2, within the integrator's step error.
    float yHalf = ball.getCenterOfMassPosition().y();
    // The formula gives 8.774. Updating velocity before position in 1/60 s steps lands near 8.733,
    // well within the tolerance.
    Check(std::fabs(yHalf - (10 - 9.81f * 0.25f / 2)) < 0.1f,
          fmt::format("bullet sphere falls (y {:.3f} at 0.5 s)", yHalf));
    // Five more seconds; the 9.5 m fall takes about 1.4 s, which leaves time to settle with the
    // centre one radius, 0.5, above the plane.
    for (int i = 0; i < 300; ++i) world.stepSimulation(1.0f / 60, 1, 1.0f / 60);
    float y = ball.getCenterOfMassPosition().y();
    Check(std::fabs(y - 0.5f) < 0.05f, fmt::format("bullet sphere rests on the ground (y {:.3f})", y));
    // The bodies are destroyed before the world, being declared after it, so they are taken out
    // while its pointers to them are still valid.
    world.removeRigidBody(&ball);
    world.removeRigidBody(&ground);
}

// Largest absolute 16-bit sample of a chunk in the device's format.
int Peak(const Mix_Chunk* chunk) {
    int peak = 0;
    const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
    // alen counts bytes, hence half as many samples. Widening to int before abs lets -32768 become
    // 32768.
    for (Uint32 i = 0; i < chunk->alen / 2; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
}

// Opens SDL_mixer (on node-audio.js's silent AudioContext under node) and
// decodes a WAV made here and the OGG embedded by the build.
void CheckMixer() {
    if (!Check(Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024) == 0,
               std::string("Mix_OpenAudio ") + Mix_GetError())) {
        return;
    }
    int freq = 0;
    int channels = 0;
    Uint16 format = 0;
    // The device may open with another rate or channel count, and loaded sounds are converted to
    // it, so durations use the values obtained. At 22050 Hz mono that is 44100 bytes per second.
    Mix_QuerySpec(&freq, &format, &channels);
    Check(format == AUDIO_S16SYS, "SDL_mixer opened with 16-bit samples");
    const double bytesPerSecond = freq * channels * 2.0;

    // A 0.25 s WAV of a square wave at 22050 Hz mono.
    const Uint32 frames = 22050 / 4;
    std::string wav = "RIFF";
    auto put32 = [&wav](Uint32 v) {
        for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto put16 = [&wav](Uint16 v) {
        wav.push_back(static_cast<char>(v & 0xff));
        wav.push_back(static_cast<char>(v >> 8));
    };
    // The RIFF size leaves out its own first 8 bytes: a 44-byte header less 8 is 36, plus 11024
    // bytes of samples.
    put32(36 + frames * 2);
    wav += "WAVEfmt ";
    // A 16-byte format block: PCM, one channel, the rate, bytes per second, bytes per frame and
    // bits per sample.
    put32(16);
    put16(1);
    put16(1);
    put32(22050);
    put32(22050 * 2);
    put16(2);
    put16(16);
    wav += "data";
    put32(frames * 2);
    // The sign flips every 25 frames, so a period is 50 frames, or 441 Hz. The cast keeps the
    // two's complement bits of -12000.
    for (Uint32 i = 0; i < frames; ++i) put16(static_cast<Uint16>((i / 25) % 2 ? 12000 : -12000));
    // The final 1 makes SDL_mixer close the stream itself, whether or not loading works.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (Check(chunk != nullptr, std::string("SDL_mixer loads a WAV ") + Mix_GetError())) {
        Check(std::fabs(chunk->alen / bytesPerSecond - 0.25) < 0.01,
              fmt::format("SDL_mixer WAV lasts 0.25 s ({:.3f} s)", chunk->alen / bytesPerSecond));
        // The limit sits below the written 12000 to allow for conversion to the device's format.
        Check(Peak(chunk) > 8000, fmt::format("SDL_mixer WAV is not silent (peak {})", Peak(chunk)));
        Mix_FreeChunk(chunk);
    }

    // Despite its name, Mix_LoadWAV detects the format and decodes OGG as well.
    chunk = Mix_LoadWAV("/tone.ogg");
    if (Check(chunk != nullptr, std::string("SDL_mixer decodes an OGG/Vorbis file ") + Mix_GetError())) {
        Check(std::fabs(chunk->alen / bytesPerSecond - 0.5) < 0.02,
              fmt::format("SDL_mixer OGG lasts 0.5 s ({:.3f} s)", chunk->alen / bytesPerSecond));
        Check(Peak(chunk) > 12000, fmt::format("SDL_mixer OGG holds the tone (peak {})", Peak(chunk)));
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
}

// Audio is not requested here because Mix_OpenAudio starts that subsystem when needed. The mixer
// checks run between SDL_Init and SDL_Quit.
void CheckSdl() {
    Check(SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) == 0,
          std::string("SDL_Init(TIMER | EVENTS) ") + SDL_GetError());
    SDL_version linked;
    SDL_GetVersion(&linked);
    Check(linked.major == SDL_MAJOR_VERSION && linked.minor == SDL_MINOR_VERSION &&
              linked.patch == SDL_PATCHLEVEL,
          fmt::format("SDL library {}.{}.{} matches its headers", linked.major, linked.minor, linked.patch));
    Uint64 t0 = SDL_GetTicks64();
    SDL_Delay(20);
    // Asks for 15 ms after a 20 ms delay, to tolerate coarse timers.
    Check(SDL_GetTicks64() - t0 >= 15, "SDL timer advances");
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    e.user.code = 7;
    SDL_PushEvent(&e);
    SDL_Event got{};
    Check(SDL_PollEvent(&got) == 1 && got.type == SDL_USEREVENT && got.user.code == 7, "SDL event queue");

    CheckMixer();
    const SDL_version* mix = Mix_Linked_Version();
    Check(mix->major == 2 && mix->minor == 6,
          fmt::format("SDL_mixer {}.{}.{}", mix->major, mix->minor, mix->patch));
    // Mix_Init returns a mask of the codecs that are ready, so only the OGG bit is tested.
    Check((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) != 0, std::string("SDL_mixer has OGG ") + Mix_GetError());
    Mix_Quit();
    SDL_Quit();
}

void CheckHeaders() {
    std::ostringstream logged;
    auto logger =
        std::make_shared<spdlog::logger>("smoke", std::make_shared<spdlog::sinks::ostream_sink_st>(logged));
    // Leaves out the time, so the line can be compared exactly: logger name, level, message.
    logger->set_pattern("%n %l: %v");
    logger->info("pool {} of {:.1f} m", 3, 1.5);
    Check(logged.str() == "smoke info: pool 3 of 1.5 m\n", "spdlog formats a line: " + logged.str());
    spdlog::info("spdlog {}.{}.{} with fmt {}", SPDLOG_VER_MAJOR, SPDLOG_VER_MINOR, SPDLOG_VER_PATCH,
                 FMT_VERSION);
    // Width 6 puts two spaces before the four characters of 3.14.
    Check(fmt::format("{:>6.2f}|{}", 3.14159, "pool") == "  3.14|pool", "fmt formats");

    auto j = nlohmann::json::parse(R"({"pool": {"depth": 1.8, "lanes": [1, 2, 3]}, "name": "park"})");
    Check(j["pool"]["depth"].get<double>() == 1.8 && j["pool"]["lanes"].size() == 3 && j["name"] == "park",
          "nlohmann json parses");
    // Emscripten turns exception catching off by default, so this also tests the build's flags.
    bool threw = false;
    try {
        (void)nlohmann::json::parse("{\"broken\": ");
    } catch (const nlohmann::json::parse_error&) {
        threw = true;
    }
    Check(threw, "nlohmann json throws on bad input (exceptions work)");

    // A 3-4-5 triangle: dividing by the length 5 gives 0.6 and 0.8.
    glm::vec3 v = glm::normalize(glm::vec3(3, 0, 4));
    Check(std::fabs(v.x - 0.6f) < 1e-6f && std::fabs(v.z - 0.8f) < 1e-6f, "glm normalises");

    Check(FirstNodeName(
              R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"name":"Head"}]})") == "Head",
          "tinygltf reads a glTF");
    // Encodes and decodes in one round trip; PngSize packs 3 x 2 as 3 * 1000 + 2 = 3002.
    std::string png = EncodePng(3, 2);
    Check(PngSize(reinterpret_cast<const unsigned char*>(png.data()), static_cast<int>(png.size())) == 3002,
          "stb writes and reads a PNG");
}
}  // namespace

int main() {
    CheckSqlite();
    CheckBullet();
    CheckSdl();
    CheckHeaders();
    std::printf("%s\n", failures == 0 ? "deps-smoke: all passed" : "deps-smoke: FAILED");
    // The exit code lets a build script detect a failure without reading the output.
    return failures == 0 ? 0 : 1;
}
