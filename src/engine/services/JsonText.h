#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace pp {

// JSON read from files and the network, and written from saves: parsing
// never throws past the caller and never recurses without bound, dumping
// never aborts on text that is not UTF-8.
class JsonText {
  public:
    // Arrays and objects nested deeper than this are refused: nothing the game
    // reads nests more than a dozen levels, and deeper input only threatens the stack.
    static constexpr int kMaxDepth = 256;

    // The document, or nothing with `error` set to a one-line reason (bad
    // syntax, a number out of range, nesting deeper than kMaxDepth).
    static std::optional<nlohmann::json> Parse(const std::string& text, std::string& error);
    static std::optional<nlohmann::ordered_json> ParseOrdered(const std::string& text, std::string& error);

    // One line of JSON; bytes that are not UTF-8 become U+FFFD.
    static std::string Dump(const nlohmann::json& value);
    static std::string Dump(const nlohmann::ordered_json& value);
};

}  // namespace pp
