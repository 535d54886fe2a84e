/*
 * Turns the simulator's command line into a SimOptions, or into one error text for the first
 * problem met. The arguments are first brought to one form, then read in a single pass in which
 * each option that takes a value consumes the argument after it and checks it on the spot. Rules
 * that involve two options, and the default data folder, wait until the pass is over, so the order
 * of the options does not matter to them.
 */
#include "SimOptions.h"

#include "SimCondition.h"
#include "common/AssetLocator.h"
#include "common/GameSession.h"
#include "common/OptionArgs.h"
#include "common/OptionText.h"
#include "engine/services/DateTimeText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace pp {

// The limits and exit codes in this text are typed by hand, so they must change together with the
// code: 1000000 is OptionText::kMaxSeconds, and status 5 is kSaveUnavailableExit.
const char* const kSimUsage =
    "usage: poolpark-sim [options]\n"
    "  --data-dir DIR          save, events and log folder (created if missing; default: the\n"
    "                          window's, ${XDG_DATA_HOME:-$HOME/.local/share}/poolpark; a save in\n"
    "                          the former poolpark/poolpark folder moves there at the first start)\n"
    "  --seconds N             simulated seconds to run at most, 0 to 1000000 (default 10; a\n"
    "                          script without --seconds and without --until runs to its end)\n"
    "  --script FILE           commands, one a line (# starts a comment):\n"
    "                            wait SECONDS    run frames (0 to 1000000 s)\n"
    "                            stick X Y       hold the joystick (x right, y up); stick 0 0 lets go\n"
    "                            press, release  the finger; tap: down, and up in the next frame\n"
    "                            button NAME     press the visible button of that name\n"
    "                            goto ZONE       walk the character into that object's trigger zone (60 s)\n"
    "                            clean           clean the current pool with the robot (300 s)\n"
    "                            snapshot        print the game state as one JSON line\n"
    "                            quit            end the run here\n"
    "  --autoplay              the autopilot plays the whole game (not with --script)\n"
    "  --player STYLE          how it plays: perfect (default), fast, typical, slow, or\n"
    "                          reaction=S,detours=P,offers=P,upgrades=P (P a chance 0..1)\n"
    "  --until CONDITION       stop when it holds: tutorial-done, pool-unlocked:N, pool-clean:N,\n"
    "                          all-clean (every pool clean, back in the park) (N = 0..3);\n"
    "                          checked after every frame\n"
    "  --seed N                random seed (default 0)\n"
    "  --remote-config SRC     tunables from a JSON file or an http:// URL\n"
    "  --events FILE           analytics and ad events as JSON lines (default DIR/events.jsonl)\n"
    "  --ads watch|fail|close  what every rewarded video does (default watch)\n"
    "  --set KEY=VALUE         store VALUE before the scene loads (a 32-bit integer, 1.5, or \"text\");\n"
    "                          repeatable\n"
    "  --start-time ISO        local start time, e.g. 2026-12-24T09:00:00 (default: now)\n"
    "  --dump-store            print the whole store as one JSON object at exit\n"
    "  --report                print a JSON timing report at exit\n"
    "  --assets DIR            the assets folder (default: share/poolpark beside the installed\n"
    "                          program, else $POOLPARK_ASSETS, else the source tree's)\n"
    "  --help                  this text\n"
    "  --version               the version, one line\n"
    "exit status: 0 done (end of the script, quit, --until held), 1 unusable files, layout or data folder,\n"
    "  2 bad options, 3 --seconds ran out before --until held or the script ended,\n"
    "  4 a script command failed (the message names the script's line),\n"
    "  5 the save cannot be opened (permissions, I/O, in use; it is left untouched)\n";

// With HOME=/home/u and no XDG_DATA_HOME this gives /home/u/.local/share/poolpark. With neither
// variable set the result is empty, which callers must expect.
std::filesystem::path DefaultSimDataDir() {
    // SDL_GetPrefPath("", "poolpark") on Linux, rule for rule: XDG_DATA_HOME when it is set at
    // all, else HOME/.local/share.
    if (const char* xdg = std::getenv("XDG_DATA_HOME")) return std::filesystem::path(xdg) / "poolpark";
    if (const char* home = std::getenv("HOME"))
        return std::filesystem::path(home) / ".local" / "share" / "poolpark";
    return {};
}

std::filesystem::path FormerDataDir(const std::filesystem::path& dataDir) {
    // The former folder lies inside the new one: /home/u/.local/share/poolpark gives
    // /home/u/.local/share/poolpark/poolpark. An empty path stays empty, since appending to it
    // would name a folder relative to the current one.
    return dataDir.empty() ? std::filesystem::path() : dataDir / "poolpark";
}

std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& commandLine, std::string& error) {
    // This list serves twice: it tells SplitOptionValues which options to split at "=", and it
    // decides below which names are known. A new option with a value needs an entry here and a
    // branch in the chain below; with the entry alone, its value would be accepted and dropped.
    static constexpr std::string_view kWithValue[] = {"--data-dir", "--seconds", "--seed",  "--remote-config",
                                                      "--events",   "--ads",     "--set",   "--start-time",
                                                      "--assets",   "--script",  "--until", "--player"};
    const std::vector<std::string> args = SplitOptionValues(commandLine, kWithValue);
    SimOptions o;
    // Set before the loop so that --assets replaces it. It may be empty when no assets were found,
    // which is not an error here.
    o.assetsDir = AssetLocator::DefaultAssetsDir();
    auto fail = [&](std::string msg) {
        error = std::move(msg);
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop does not read it as an option next. Whatever follows
        // is taken, even text with leading dashes: "--script --report" names a script called
        // "--report". Null means the option was the last argument. The pointer stays valid because
        // args does not change after the split.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) return nullptr;
            return &args[++i];
        };
        // Returns at once, so later arguments go unchecked and the data folder stays as it is so
        // far. A bad option before --help still fails first.
        if (a == "--help" || a == "-h") {
            o.help = true;
            return o;
        }
        if (a == "--version") {
            o.version = true;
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
        bool known = false;
        for (std::string_view k : kWithValue) known = known || a == k;
        if (!known) return fail("unknown option " + a);
        const std::string* v = value();
        if (!v) return fail(a + " needs a value");
        if (a == "--data-dir") {
            o.dataDir = *v;
        } else if (a == "--assets") {
            o.assetsDir = *v;
        } else if (a == "--seconds") {
            const auto s = OptionText::Seconds(*v);
            if (!s) return fail(OptionText::SecondsProblem(a, *v));
            o.seconds = *s;
            // Kept apart from the number, because an explicit "--seconds 10" equals the default
            // and could not be told from no option at all.
            o.secondsGiven = true;
        } else if (a == "--script") {
            o.script = *v;
        } else if (a == "--until") {
            std::string why;
            // Parsed here only to reject a bad condition early; the options keep the text, not the
            // parsed condition.
            if (!SimCondition::Parse(*v, why)) return fail(why);
            o.until = *v;
        } else if (a == "--seed") {
            const auto s = OptionText::Whole(*v);
            if (!s) return fail("--seed " + *v + ": expected a whole number, 0 to 18446744073709551615");
            o.seed = *s;
        } else if (a == "--player") {
            std::string why;
            auto style = PilotStyle::Parse(*v, why);
            if (!style) return fail("--player " + *v + ": " + why);
            o.player = *style;
            o.playerGiven = true;
        } else if (a == "--remote-config") {
            o.remoteConfig = *v;
        } else if (a == "--events") {
            o.eventsFile = *v;
        } else if (a == "--ads") {
            auto mode = ScriptedAdService::ParseAdMode(*v);
            if (!mode) return fail("--ads " + *v + ": expected watch, fail or close");
            o.ads = *mode;
        } else if (a == "--set") {
            // Splits at the first "=", so a value may hold more of them: name="a=b" gives the key
            // name and the value "a=b". An "=" at position 0 would mean an empty key and is
            // refused.
            const size_t eq = v->find('=');
            if (eq == std::string::npos || eq == 0) return fail("--set " + *v + ": expected KEY=VALUE");
            // The same parser the session applies to its store values, so a bad one is reported as
            // an option error before any session exists. 3000000000 is refused: it reads as an
            // integer, does not fit 32 bits and is not retried as a float.
            if (!GameSession::ParseStoreValue(v->substr(eq + 1)))
                return fail("--set " + *v +
                            ": the value must be an integer within 32 bits, a float with a decimal point "
                            "within a float's range or a text in double quotes");
            // The value keeps its quotes, because they are what marks it as text when it is parsed
            // again. Repeated keys are all kept, in the order given.
            o.sets.emplace_back(v->substr(0, eq), v->substr(eq + 1));
        } else if (a == "--start-time") {
            auto t = ParseIsoDateTime(*v);
            if (!t) return fail("--start-time " + *v + ": expected a local time like 2026-12-24T09:00:00");
            o.startTime = t;
        }
    }
    // Left empty when there is no per-user folder: that is an unusable folder (exit 1), as in the
    // window, not a bad option.
    if (o.dataDir.empty()) {
        o.dataDir = DefaultSimDataDir();
        // Filled in only for the default folder. With a folder named by --data-dir it stays empty,
        // and SaveFolderMove::Run does nothing for an empty source.
        if (!o.dataDir.empty()) o.formerDataDir = FormerDataDir(o.dataDir);
    }
    if (o.autoplay && !o.script.empty()) return fail("--autoplay and --script cannot be combined");
    // The flag is needed because o.player holds a style even when none was asked for.
    if (o.playerGiven && !o.autoplay) return fail("--player needs --autoplay");
    return o;
}

}  // namespace pp
