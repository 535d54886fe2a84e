/*
 * Turns script text into a list of commands, stopping at the first bad line so that a caller never
 * gets half a script. Parse splits the text and counts lines, and ParseLine handles one line at a
 * time, giving back a command, a blank or an error. Neither keeps state between calls beyond a
 * constant word table. Zone and button names are not looked up here, so an unknown name still
 * parses.
 */
#include "SimScript.h"
#include "engine/math/FloatChars.h"

#include "common/OptionText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>

namespace pp {

namespace {

// The carriage return counts as space, so a script with Windows line ends reads the same as one
// without.
std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The whole text must be a number: "0.5x" stops short of the end and is refused. The range test is
// written as a negated <= so that NaN, which fails every comparison, is refused together with
// infinity.
std::optional<double> Number(const std::string& text) {
    double v = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = FloatChars::FromChars(text.data(), end, v);
    // Within a float's range: the joystick takes floats, and a larger double would not convert.
    if (ec != std::errc() || ptr != end || !(std::abs(v) <= std::numeric_limits<float>::max()))
        return std::nullopt;
    return v;
}

}  // namespace

std::optional<ScriptCommand> SimScript::ParseLine(const std::string& raw, bool& blank, std::string& error) {
    using Kind = ScriptCommand::Kind;
    blank = false;
    // The comment is cut before anything else, so a name cannot contain '#'. "goto Deep End #
    // rest" leaves the word "goto" and the rest "Deep End".
    const std::string line = Trim(raw.substr(0, raw.find('#')));
    if (line.empty()) {
        blank = true;
        return std::nullopt;
    }
    const size_t gap = line.find_first_of(" \t");
    const std::string word = line.substr(0, gap);
    const std::string rest = gap == std::string::npos ? "" : Trim(line.substr(gap));
    std::vector<std::string> args;
    {
        std::istringstream in(rest);
        for (std::string a; in >> a;) args.push_back(a);
    }

    static const std::map<std::string, Kind> kBare = {
        {"press", Kind::Press}, {"release", Kind::Release},   {"tap", Kind::Tap},
        {"clean", Kind::Clean}, {"snapshot", Kind::Snapshot}, {"quit", Kind::Quit}};
    ScriptCommand c;
    if (auto bare = kBare.find(word); bare != kBare.end()) {
        if (!args.empty()) {
            error = word + " takes no argument, got \"" + rest + "\"";
            return std::nullopt;
        }
        c.kind = bare->second;
        return c;
    }
    if (word == "wait") {
        if (args.size() != 1) {
            error = "wait needs one number of seconds";
            return std::nullopt;
        }
        const auto s = OptionText::Seconds(args[0]);
        if (!s) {
            error = OptionText::SecondsProblem("wait", args[0]);
            return std::nullopt;
        }
        c.kind = Kind::Wait;
        c.x = *s;
        return c;
    }
    if (word == "stick") {
        if (args.size() != 2) {
            error = "stick needs two numbers, X and Y";
            return std::nullopt;
        }
        const auto x = Number(args[0]);
        const auto y = Number(args[1]);
        if (!x || !y) {
            error = "stick " + rest + ": expected two numbers, X and Y";
            return std::nullopt;
        }
        c.kind = Kind::Stick;
        c.x = *x;
        c.y = *y;
        return c;
    }
    if (word == "button" || word == "goto") {
        if (rest.empty()) {
            error = word + (word == "button" ? " needs the name of a button" : " needs the name of a zone");
            return std::nullopt;
        }
        c.kind = word == "button" ? Kind::Button : Kind::Goto;
        // Takes the rest of the line rather than args, which keeps the spaces inside a name as
        // they were written.
        c.name = rest;
        return c;
    }
    error = "unknown command \"" + word + "\"";
    return std::nullopt;
}

std::optional<std::vector<ScriptCommand>> SimScript::Parse(const std::string& text, std::string& error) {
    std::vector<ScriptCommand> commands;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines count too: a bad "stick 1" after two of them is reported as "3:
        // stick needs two numbers, X and Y".
        ++number;
        bool blank = false;
        std::string why;
        auto c = ParseLine(line, blank, why);
        if (blank) continue;
        if (!c) {
            error = std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        c->line = number;
        commands.push_back(*c);
    }
    return commands;
}

}  // namespace pp
