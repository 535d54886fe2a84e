/*
 * Turns a text into a playing style and a style back into text. Parse tries the preset names
 * first, then reads comma-separated pairs over the default style; the first bad pair ends it with
 * a message in `error` and no style.
 */
#include "game/autopilot/PilotStyle.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace pp {

namespace {

// The presets are filled by position: {1.2f, 0.2f, 0.5f, 0.7f} is reaction 1.2, detours 0.2,
// offers 0.5 and upgrades 0.7. Reordering the fields of PilotStyle would silently change them.
struct Named {
    const char* name;
    PilotStyle style;
};

// Measured against people's habits only roughly: a fast player reacts at
// once and takes most videos; a slow one hesitates, strolls and saves.
const Named kNamed[] = {
    {"perfect", PilotStyle{}},
    {"fast", PilotStyle{0.4f, 0.05f, 0.8f, 1.0f}},
    {"typical", PilotStyle{1.2f, 0.2f, 0.5f, 0.7f}},
    {"slow", PilotStyle{3.0f, 0.4f, 0.25f, 0.4f}},
};

}  // namespace

std::optional<PilotStyle> PilotStyle::Parse(const std::string& text, std::string& error) {
    for (const Named& n : kNamed) {
        if (text == n.name) return n.style;
    }
    if (text.find('=') == std::string::npos) {
        error =
            "expected perfect, fast, typical, slow or KEY=VALUE pairs (reaction, detours, offers, upgrades)";
        return std::nullopt;
    }
    // Keys that are not given keep their defaults: "reaction=1.5" alone leaves offers at -1, the
    // fixed pattern. A repeated key takes its last value.
    PilotStyle style;
    std::stringstream in(text);
    std::string pair;
    while (std::getline(in, pair, ',')) {
        const size_t eq = pair.find('=');
        if (eq == std::string::npos) {
            error = "\"" + pair + "\" is not KEY=VALUE";
            return std::nullopt;
        }
        const std::string key = pair.substr(0, eq);
        const std::string value = pair.substr(eq + 1);
        char* end = nullptr;
        const double v = std::strtod(value.c_str(), &end);
        // strtod stops at the first character it cannot use, so "1.5s" leaves `end` on the s and
        // is refused. The finite test is needed because NaN would pass both range checks below.
        if (value.empty() || *end != '\0' || !std::isfinite(v)) {
            error = key + "=" + value + ": expected a number";
            return std::nullopt;
        }
        const bool chance = key == "detours" || key == "offers" || key == "upgrades";
        if (key == "reaction") {
            if (v < 0.0 || v > 60.0) {
                error = "reaction=" + value + ": expected seconds from 0 to 60";
                return std::nullopt;
            }
            style.reaction = static_cast<float>(v);
        } else if (chance) {
            if (v < 0.0 || v > 1.0) {
                error = key + "=" + value + ": expected a chance from 0 to 1";
                return std::nullopt;
            }
            float& field = key == "detours" ? style.detours : key == "offers" ? style.offers : style.upgrades;
            field = static_cast<float>(v);
        } else {
            error = "unknown key " + key + " (reaction, detours, offers, upgrades)";
            return std::nullopt;
        }
    }
    return style;
}

std::string PilotStyle::Describe() const {
    char text[128];
    // %g drops trailing zeros, so the typical style reads
    // reaction=1.2,detours=0.2,offers=0.5,upgrades=0.7.
    std::snprintf(text, sizeof text, "reaction=%g,detours=%g,offers=%g,upgrades=%g", reaction, detours,
                  offers, upgrades);
    return text;
}

}  // namespace pp
