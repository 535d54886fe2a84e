#include "WindowOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace pp {

const char* const kWindowUsage =
    "usage: poolpark [options]\n"
    "  --data-dir DIR              save, events and log folder (default: the per-user data folder)\n"
    "  --remote-config SRC         tunables from a JSON file or an http:// URL\n"
    "  --seed N                    random seed (default 0)\n"
    "  --size WxH                  window size in pixels (default 720x1280)\n"
    "  --autoplay                  the game plays itself (Escape and closing the window still work)\n"
    "  --script FILE               play the simulator's script commands of FILE, then hand over\n"
    "  --screenshot FILE --at S    save the frame after S seconds of play (and after the script) as a\n"
    "                              PNG, then quit\n"
    "  --events FILE               analytics and ad events as JSON lines (default DIR/events.jsonl)\n"
    "  --assets DIR                the assets folder (default: the source tree's)\n"
    "  --contact-sheet FILE        draw every model of the assets' models/ folder, labelled, into the\n"
    "                              PNG FILE, then quit\n"
    "  --help                      this text\n"
    "keys: arrows/WASD steer, Space holds the finger in the pool, Escape goes home or closes an ad\n";

namespace {

// The largest window any display offers, with room to spare; the smallest that still shows a HUD.
constexpr int kMinSide = 64;
constexpr int kMaxSide = 16384;

bool ParseSide(const std::string& text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= kMinSide && out <= kMaxSide;
}

}  // namespace

std::optional<WindowOptions> ParseWindowOptions(const std::vector<std::string>& args, std::string& error) {
    WindowOptions o;
    if (const char* env = std::getenv("POOLPARK_ASSETS")) o.assetsDir = env;
    if (o.assetsDir.empty()) o.assetsDir = POOLPARK_ASSET_DIR;
    bool atGiven = false;
    auto fail = [&](std::string msg) {
        error = std::move(msg);
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
            return o;
        }
        if (a == "--autoplay") {
            o.autoplay = true;
            continue;
        }
        static const char* kWithValue[] = {
            "--data-dir", "--remote-config", "--seed",   "--size",   "--screenshot",
            "--at",       "--events",        "--assets", "--script", "--contact-sheet"};
        bool known = false;
        for (const char* k : kWithValue) known = known || a == k;
        if (!known) return fail("unknown option " + a);
        if (i + 1 >= args.size()) return fail(a + " needs a value");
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
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.seed);
            if (ec != std::errc() || end != v.data() + v.size())
                return fail("--seed " + v + ": expected a whole number");
        } else if (a == "--size") {
            const size_t x = v.find_first_of("xX");
            if (x == std::string::npos || !ParseSide(v.substr(0, x), o.size.x) ||
                !ParseSide(v.substr(x + 1), o.size.y))
                return fail("--size " + v + ": expected WIDTHxHEIGHT in pixels, each " +
                            std::to_string(kMinSide) + " to " + std::to_string(kMaxSide) + ", e.g. 720x1280");
        } else if (a == "--script") {
            if (v.empty()) return fail("--script needs a file name");
            o.script = v;
        } else if (a == "--screenshot") {
            if (v.empty()) return fail("--screenshot needs a file name");
            o.screenshot = v;
        } else if (a == "--at") {
            char* end = nullptr;
            const double s = std::strtod(v.c_str(), &end);
            if (v.empty() || *end != '\0' || !std::isfinite(s) || s < 0)
                return fail("--at " + v + ": expected a number of seconds, 0 or more");
            o.screenshotAt = s;
            atGiven = true;
        }
    }
    if (!o.screenshot.empty() && !atGiven) return fail("--screenshot needs --at SECONDS");
    if (o.screenshot.empty() && atGiven) return fail("--at needs --screenshot FILE");
    if (o.autoplay && !o.script.empty())
        return fail("--autoplay and --script both want the controls; pick one");
    return o;
}

}  // namespace pp
