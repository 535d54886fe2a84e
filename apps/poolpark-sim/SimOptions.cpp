#include "SimOptions.h"

#include "SimCondition.h"
#include "common/GameSession.h"
#include "engine/services/DateTimeText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace pp {

const char* const kSimUsage =
    "usage: poolpark-sim --data-dir DIR [options]\n"
    "  --data-dir DIR          save, events and log folder (created if missing)\n"
    "  --seconds N             simulated seconds to run at most (default 10; a script without\n"
    "                          --seconds and without --until runs to its end)\n"
    "  --script FILE           commands, one a line (# starts a comment):\n"
    "                            wait SECONDS    run frames\n"
    "                            stick X Y       hold the joystick (x right, y up); stick 0 0 lets go\n"
    "                            press, release  the finger; tap: down, and up in the next frame\n"
    "                            button NAME     press the visible button of that name\n"
    "                            goto ZONE       walk the character into that object's trigger zone (60 s)\n"
    "                            clean           clean the current pool with the robot (300 s)\n"
    "                            snapshot        print the game state as one JSON line\n"
    "                            quit            end the run here\n"
    "  --autoplay              the autopilot plays the whole game (not with --script)\n"
    "  --until CONDITION       stop when it holds: tutorial-done, pool-unlocked:N, pool-clean:N,\n"
    "                          all-clean (every pool clean, back in the park) (N = 0..3);\n"
    "                          checked after every frame\n"
    "  --seed N                random seed (default 0)\n"
    "  --remote-config SRC     tunables from a JSON file or an http:// URL\n"
    "  --events FILE           analytics and ad events as JSON lines (default DIR/events.jsonl)\n"
    "  --ads watch|fail|close  what every rewarded video does (default watch)\n"
    "  --set KEY=VALUE         store VALUE before the scene loads (integer, 1.5, or \"text\"); repeatable\n"
    "  --start-time ISO        local start time, e.g. 2026-12-24T09:00:00 (default: now)\n"
    "  --dump-store            print the whole store as one JSON object at exit\n"
    "  --report                print a JSON timing report at exit\n"
    "  --assets DIR            the assets folder (default: the source tree's)\n"
    "  --help                  this text\n"
    "exit status: 0 done (end of the script, quit, --until held), 1 unusable files or layout,\n"
    "  2 bad options, 3 --seconds ran out before --until held or the script ended,\n"
    "  4 a script command failed (the message names the script's line),\n"
    "  5 the save cannot be opened (permissions, I/O, in use; it is left untouched)\n";

std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& args, std::string& error) {
    SimOptions o;
    if (const char* env = std::getenv("POOLPARK_ASSETS")) o.assetsDir = env;
    if (o.assetsDir.empty()) o.assetsDir = POOLPARK_ASSET_DIR;
    auto fail = [&](std::string msg) {
        error = std::move(msg);
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) return nullptr;
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
            return o;
        }
        if (a == "--dump-store") {
            o.dumpStore = true;
            continue;
        }
        if (a == "--report") {
            o.report = true;
            continue;
        }
        if (a == "--autoplay") {
            o.autoplay = true;
            continue;
        }
        static const char* kWithValue[] = {"--data-dir", "--seconds", "--seed", "--remote-config",
                                           "--events",   "--ads",     "--set",  "--start-time",
                                           "--assets",   "--script",  "--until"};
        bool known = false;
        for (const char* k : kWithValue) known = known || a == k;
        if (!known) return fail("unknown option " + a);
        const std::string* v = value();
        if (!v) return fail(a + " needs a value");
        if (a == "--data-dir") {
            o.dataDir = *v;
        } else if (a == "--assets") {
            o.assetsDir = *v;
        } else if (a == "--seconds") {
            char* end = nullptr;
            const double s = std::strtod(v->c_str(), &end);
            if (v->empty() || *end != '\0' || !std::isfinite(s) || s < 0)
                return fail("--seconds " + *v + ": expected a number of seconds, 0 or more");
            o.seconds = s;
            o.secondsGiven = true;
        } else if (a == "--script") {
            o.script = *v;
        } else if (a == "--until") {
            std::string why;
            if (!SimCondition::Parse(*v, why)) return fail(why);
            o.until = *v;
        } else if (a == "--seed") {
            uint64_t s = 0;
            auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), s);
            if (ec != std::errc() || end != v->data() + v->size())
                return fail("--seed " + *v + ": expected a whole number");
            o.seed = s;
        } else if (a == "--remote-config") {
            o.remoteConfig = *v;
        } else if (a == "--events") {
            o.eventsFile = *v;
        } else if (a == "--ads") {
            auto mode = ScriptedAdService::ParseAdMode(*v);
            if (!mode) return fail("--ads " + *v + ": expected watch, fail or close");
            o.ads = *mode;
        } else if (a == "--set") {
            const size_t eq = v->find('=');
            if (eq == std::string::npos || eq == 0) return fail("--set " + *v + ": expected KEY=VALUE");
            if (!GameSession::ParseStoreValue(v->substr(eq + 1)))
                return fail("--set " + *v +
                            ": the value must be an integer, a float with a decimal point or a text in "
                            "double quotes");
            o.sets.emplace_back(v->substr(0, eq), v->substr(eq + 1));
        } else if (a == "--start-time") {
            auto t = ParseIsoDateTime(*v);
            if (!t) return fail("--start-time " + *v + ": expected a local time like 2026-12-24T09:00:00");
            o.startTime = t;
        }
    }
    if (o.dataDir.empty()) return fail("--data-dir is required");
    if (o.autoplay && !o.script.empty()) return fail("--autoplay and --script cannot be combined");
    return o;
}

}  // namespace pp
