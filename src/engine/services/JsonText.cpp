#include "engine/services/JsonText.h"

namespace pp {

namespace {

// The first point where nesting goes deeper than the limit, found before
// parsing: the parser's own recursion-free design does not cover what is done
// with the tree afterwards (copies, dumps, the loaders' walks).
bool TooDeep(const std::string& text, int limit, size_t& where) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                where = i;
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the reason is what follows.
std::string Reason(const nlohmann::json::exception& e) {
    std::string msg = e.what();
    if (msg.rfind("[json.exception.", 0) == 0) {
        if (const size_t close = msg.find("] "); close != std::string::npos) msg = msg.substr(close + 2);
    }
    return msg;
}

template <typename Json>
std::optional<Json> ParseAs(const std::string& text, std::string& error) {
    size_t where = 0;
    if (TooDeep(text, JsonText::kMaxDepth, where)) {
        error = "nested deeper than " + std::to_string(JsonText::kMaxDepth) + " levels at byte " +
                std::to_string(where + 1);
        return std::nullopt;
    }
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::out_of_range& e) {
        // A number like 1e999 that no double holds.
        error = "a number out of range (" + Reason(e) + ")";
    } catch (const nlohmann::json::exception& e) {
        error = Reason(e);
    }
    return std::nullopt;
}

}  // namespace

std::optional<nlohmann::json> JsonText::Parse(const std::string& text, std::string& error) {
    return ParseAs<nlohmann::json>(text, error);
}

std::optional<nlohmann::ordered_json> JsonText::ParseOrdered(const std::string& text, std::string& error) {
    return ParseAs<nlohmann::ordered_json>(text, error);
}

std::string JsonText::Dump(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string JsonText::Dump(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace pp
