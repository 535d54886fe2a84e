/*
 * Turns the command line into a WindowOptions value and works out a smaller first window for a
 * display that cannot hold the default one. ParseWindowOptions fills defaults first, then walks
 * the arguments once, checking each value as it is met and the combinations of options after the
 * loop; the first problem ends the parse with a message. The sizeGiven flag it sets decides
 * whether the window program later asks FitFirstWindow for a place at all, so a size the user
 * typed is not shrunk. Both functions hold to the same smallest window side.
 */
#include "WindowOptions.h"

#include "common/AssetLocator.h"
#include "common/OptionArgs.h"
#include "common/OptionText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace pp {

// The defaults and ranges in this text are written by hand, so they must change together with the
// initialisers in WindowOptions and the checks in the parser. The header's extern declaration
// gives this const pointer external linkage; without it the name would be private to this source.
const char* const kWindowUsage =
    "usage: poolpark [options]\n"
    "  --data-dir DIR              save, events and log folder (default: the per-user data folder)\n"
    "  --remote-config SRC         tunables from a JSON file or an http:// URL\n"
    "  --seed N                    random seed (default 0)\n"
    "  --size WxH                  window size in pixels (default 720x1280, smaller where the\n"
    "                              display has less room)\n"
    "  --autoplay                  the game plays itself (Escape and closing the window still work)\n"
    "  --script FILE               play the simulator's script commands of FILE, then hand over\n"
    "  --screenshot FILE --at S    save the frame after S seconds of play (0 to 1000000; and after\n"
    "                              the script) as a PNG, then quit\n"
    "  --events FILE               analytics and ad events as JSON lines (default DIR/events.jsonl)\n"
    "  --assets DIR                the assets folder (default: share/poolpark beside the installed\n"
    "                              program, else $POOLPARK_ASSETS, else the source tree's)\n"
    "  --quality Q                 low, high or auto: auto is low at once on a software renderer,\n"
    "                              else starts high and turns low when frames keep missing the frame\n"
    "                              rate, and then scales the 3D scene to hold the rate (default: the\n"
    "                              settings' choice, at first auto)\n"
    "  --trace-drawn NAMES         print, every frame, where the objects of these names (commas\n"
    "                              between) are drawn: \"drawn FRAME NAME X Y Z LEFT TOP RIGHT BOTTOM\"\n"
    "  --contact-sheet FILE        draw every model of the assets' models/ folder, labelled, into the\n"
    "                              PNG FILE, then quit\n"
    "  --report                    at exit, print when the first frames were shown (wall-clock\n"
    "                              seconds) and the frames' cost (median and mean, whole run, first and\n"
    "                              last second)\n"
    "  --help                      this text\n"
    "  --version                   the version, one line\n"
    "keys: arrows/WASD steer, Space holds the finger in the pool, Escape closes an ad or the settings, else "
    "goes home, else opens the settings; Tab/Shift+Tab move the buttons' focus (then the arrows too), Enter "
    "presses; F11 or Alt+Enter: fullscreen\n"
    "gamepad: left stick steers, A presses the focused button or holds the finger, d-pad moves the focus, "
    "B backs out as Escape, Start opens the settings\n"
    "exit status: 0 closed, 1 unusable files, layout, window or context, 2 bad options, 4 a script\n"
    "  failed, 5 the save cannot be opened (permissions, I/O, in use; it is left untouched)\n";

namespace {

// The largest window any display offers, with room to spare; the smallest that still shows a HUD.
constexpr int kMinSide = 64;
constexpr int kMaxSide = 16384;

// The whole text must be the number: "720px" stops from_chars early and fails the end test. A
// minus sign parses but falls to the range test. `out` may already hold a rejected number when
// this returns false, so callers must discard it.
bool ParseSide(const std::string& text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= kMinSide && out <= kMaxSide;
}

}  // namespace

std::optional<WindowOptions> ParseWindowOptions(const std::vector<std::string>& commandLine,
                                                std::string& error) {
    // Serves both SplitOptionValues and the known-option test in the loop. A new option with a
    // value needs an entry here and a branch below; with the entry alone it would be accepted and
    // its value dropped.
    static constexpr std::string_view kWithValue[] = {
        "--data-dir", "--remote-config", "--seed",   "--size",    "--screenshot",  "--at",
        "--events",   "--assets",        "--script", "--quality", "--trace-drawn", "--contact-sheet"};
    const std::vector<std::string> args = SplitOptionValues(commandLine, kWithValue);
    WindowOptions o;
    // Set before the loop so that --assets replaces it. An empty folder is no error here:
    // WindowMain reports it only after handling --help and --version, which therefore work without
    // assets.
    o.assetsDir = AssetLocator::DefaultAssetsDir();
    bool atGiven = false;
    auto fail = [&](std::string msg) {
        error = std::move(msg);
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Returns at once, so later arguments and the combination checks are skipped, while a bad
        // option before it has already failed.
        if (a == "--help" || a == "-h") {
            o.help = true;
            return o;
        }
        if (a == "--version") {
            o.version = true;
            return o;
        }
        if (a == "--autoplay") {
            o.autoplay = true;
            continue;
        }
        if (a == "--report") {
            o.report = true;
            continue;
        }
        bool known = false;
        for (std::string_view k : kWithValue) known = known || a == k;
        if (!known) return fail("unknown option " + a);
        if (i + 1 >= args.size()) return fail(a + " needs a value");
        // The next argument is the value whatever it looks like: "--seed --autoplay" tries to read
        // "--autoplay" as the seed.
        const std::string& v = args[++i];
        if (a == "--data-dir") {
            o.dataDir = v;
        } else if (a == "--assets") {
            o.assetsDir = v;
        } else if (a == "--contact-sheet") {
            o.contactSheet = v;
        } else if (a == "--events") {
            o.eventsFile = v;
        } else if (a == "--remote-config") {
            o.remoteConfig = v;
        } else if (a == "--seed") {
            const auto s = OptionText::Whole(v);
            if (!s) return fail("--seed " + v + ": expected a whole number, 0 to 18446744073709551615");
            o.seed = *s;
        } else if (a == "--size") {
            // Splits at the first x; in "720x12x8" the second part is "12x8", which ParseSide
            // refuses.
            const size_t x = v.find_first_of("xX");
            if (x == std::string::npos || !ParseSide(v.substr(0, x), o.size.x) ||
                !ParseSide(v.substr(x + 1), o.size.y))
                return fail("--size " + v + ": expected WIDTHxHEIGHT in pixels, each " +
                            std::to_string(kMinSide) + " to " + std::to_string(kMaxSide) + ", e.g. 720x1280");
            // Set even when the size typed equals the default, since that too is a choice to keep.
            o.sizeGiven = true;
        } else if (a == "--quality") {
            if (v != "low" && v != "high" && v != "auto")
                return fail("--quality " + v + ": expected low, high or auto");
            o.quality = v;
        } else if (a == "--trace-drawn") {
            // A repeated option replaces the earlier names, as it does for the single-valued
            // options.
            o.traceDrawn.clear();
            size_t from = 0;
            // Empty names are skipped: "A,,B" gives A and B. With no comma left, `comma` becomes
            // the text's length, so `from` ends one past it and the loop stops.
            while (from <= v.size()) {
                const size_t comma = std::min(v.find(',', from), v.size());
                if (comma > from) o.traceDrawn.push_back(v.substr(from, comma - from));
                from = comma + 1;
            }
            if (o.traceDrawn.empty()) return fail("--trace-drawn needs object names");
        } else if (a == "--script") {
            // An empty path means no script, so an empty value would otherwise be ignored
            // silently.
            if (v.empty()) return fail("--script needs a file name");
            o.script = v;
        } else if (a == "--screenshot") {
            if (v.empty()) return fail("--screenshot needs a file name");
            o.screenshot = v;
        } else if (a == "--at") {
            const auto s = OptionText::Seconds(v);
            if (!s) return fail(OptionText::SecondsProblem(a, v));
            o.screenshotAt = *s;
            // A separate flag, because 0 seconds is both the default and a valid request.
            atGiven = true;
        }
    }
    // Checked after the loop so that the two options may come in either order.
    if (!o.screenshot.empty() && !atGiven) return fail("--screenshot needs --at SECONDS");
    if (o.screenshot.empty() && atGiven) return fail("--at needs --screenshot FILE");
    if (o.autoplay && !o.script.empty())
        return fail("--autoplay and --script both want the controls; pick one");
    return o;
}

namespace {
// Room kept above a fitted window for its title bar, which the usable area does not leave out.
constexpr int kFirstWindowTitleRoom = 40;
}  // namespace

std::optional<WindowPlace> FitFirstWindow(glm::ivec2 wanted, glm::ivec2 areaOrigin, glm::ivec2 areaSize) {
    // Also keeps the divisions below from having a zero divisor.
    if (wanted.x <= 0 || wanted.y <= 0 || areaSize.x <= 0 || areaSize.y <= 0) return std::nullopt;
    if (wanted.x <= areaSize.x && wanted.y <= areaSize.y) return std::nullopt;
    // At least one pixel high, so the scale stays positive on an area shorter than the title bar's
    // room.
    const glm::ivec2 room(areaSize.x, std::max(areaSize.y - kFirstWindowTitleRoom, 1));
    // The tighter side sets the scale for both. For 720x1280 in a 1920x1000 area the room is
    // 1920x960, the scale min(2.67, 0.75) = 0.75 and the window 540x960.
    const float scale = std::min(static_cast<float>(room.x) / static_cast<float>(wanted.x),
                                 static_cast<float>(room.y) / static_cast<float>(wanted.y));
    WindowPlace p;
    // Never smaller than --size allows.
    p.size =
        glm::max(glm::min(glm::ivec2(glm::round(glm::vec2(wanted) * scale)), room), glm::ivec2(kMinSide));
    // The room starts below the title bar's strip, hence the offset before centring: with the area
    // at 0,0 the 540x960 window goes to 690,40.
    p.position = areaOrigin + glm::ivec2(0, kFirstWindowTitleRoom) + (room - p.size) / 2;
    return p;
}

}  // namespace pp
