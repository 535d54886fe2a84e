/*
 * Rewrites an argument list so that a listed option and its value are separate words, leaving
 * unlisted words as they are for the parser to judge.
 */
#include "OptionArgs.h"

#include <algorithm>

namespace pp {

std::vector<std::string> SplitOptionValues(const std::vector<std::string>& args,
                                           std::span<const std::string_view> withValue) {
    auto takesValue = [&](std::string_view name) {
        return std::find(withValue.begin(), withValue.end(), name) != withValue.end();
    };
    std::vector<std::string> out;
    out.reserve(args.size() + 4);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (takesValue(a)) {
            // The next word is this option's value, whatever it looks like.
            out.push_back(a);
            // Taking the value here keeps `--script --seed=3` from being split; an option that
            // ends the list goes out alone.
            if (i + 1 < args.size()) out.push_back(args[++i]);
            continue;
        }
        const size_t eq = a.find('=');
        // Only the first '=' splits: `--set=coins=5` becomes `--set` and `coins=5`.
        if (a.starts_with("--") && eq != std::string::npos && takesValue(std::string_view(a).substr(0, eq))) {
            out.push_back(a.substr(0, eq));
            out.push_back(a.substr(eq + 1));
            continue;
        }
        out.push_back(a);
    }
    return out;
}

}  // namespace pp
