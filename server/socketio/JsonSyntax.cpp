// An iterative scanner: nesting is kept as a string of the open brackets, so a deep text
// costs memory in proportion to its depth and never the stack.
#include "server/socketio/JsonSyntax.h"

#include "engine/Utf8.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>

namespace SocketIo {
namespace {

class Scanner {
public:
    explicit Scanner(std::string_view text) : text(text) {}

    bool Value() {
        std::string open;  // '[' or '{' per level; short depths stay in the string itself
        for (;;) {
            SkipSpace();
            if (at >= text.size()) return false;
            const char c = text[at];
            if (c == '[' || c == '{') {
                ++at;
                SkipSpace();
                if (at < text.size() && text[at] == (c == '[' ? ']' : '}')) {
                    ++at;
                } else {
                    open.push_back(c);
                    if (c == '{' && !Key()) return false;
                    continue;
                }
            } else if (!Scalar()) {
                return false;
            }
            // After a value: close levels until a comma opens the next element.
            for (;;) {
                if (open.empty()) return true;
                SkipSpace();
                if (at >= text.size()) return false;
                const char next = text[at++];
                if (next == ',') {
                    if (open.back() == '{' && !Key()) return false;
                    break;
                }
                if (next != (open.back() == '[' ? ']' : '}')) return false;
                open.pop_back();
            }
        }
    }

    bool AtEnd() {
        SkipSpace();
        return at == text.size();
    }

    void SkipSpace() {
        while (at < text.size() &&
               (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
    }

    std::size_t at = 0;

private:
    // A member's name and its colon; the value follows.
    bool Key() {
        SkipSpace();
        if (at >= text.size() || text[at] != '"' || !String()) return false;
        SkipSpace();
        if (at >= text.size() || text[at] != ':') return false;
        ++at;
        return true;
    }

    bool Scalar() {
        const char c = text[at];
        if (c == '"') return String();
        if (c == '-' || (c >= '0' && c <= '9')) return Number();
        return Literal("true") || Literal("false") || Literal("null");
    }

    bool Literal(std::string_view word) {
        if (text.substr(at, word.size()) != word) return false;
        at += word.size();
        return true;
    }

    bool Digits() {
        const std::size_t first = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        return at > first;
    }

    bool Number() {
        const std::size_t first = at;
        if (text[at] == '-') ++at;
        if (at >= text.size()) return false;
        if (text[at] == '0') {
            ++at;
        } else if (!Digits()) {
            return false;
        }
        if (at < text.size() && text[at] == '.') {
            ++at;
            if (!Digits()) return false;
        }
        if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
            ++at;
            if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
            if (!Digits()) return false;
            return Finite(first);
        }
        // Only an exponent or hundreds of digits reach past the range of a double.
        return at - first < 300 || Finite(first);
    }

    // The parser reads a number past the range of a double as a fault.
    bool Finite(std::size_t first) const {
        const std::string digits(text.substr(first, at - first));
        return std::isfinite(std::strtod(digits.c_str(), nullptr));
    }

    // Four hex digits at `at`, moved past; -1 when they are not.
    int Hex4() {
        if (text.size() - at < 4) return -1;
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text[at++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= c - '0';
            else if (c >= 'a' && c <= 'f')
                value |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                value |= c - 'A' + 10;
            else
                return -1;
        }
        return value;
    }

    bool String() {
        ++at;  // the opening quote
        const std::size_t first = at;
        bool wide = false;
        for (;;) {
            if (at >= text.size()) return false;
            const auto c = static_cast<unsigned char>(text[at]);
            if (c == '"') break;
            if (c < 0x20) return false;
            if (c >= 0x80) wide = true;
            ++at;
            if (c != '\\') continue;
            if (at >= text.size()) return false;
            const char escaped = text[at++];
            if (escaped == 'u') {
                const int unit = Hex4();
                if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) return false;
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    // A high surrogate stands only before a low one.
                    if (text.substr(at, 2) != "\\u") return false;
                    at += 2;
                    const int low = Hex4();
                    if (low < 0xDC00 || low > 0xDFFF) return false;
                }
            } else if (std::string_view("\"\\/bfnrt").find(escaped) == std::string_view::npos) {
                return false;
            }
        }
        const std::string_view body = text.substr(first, at - first);
        ++at;  // the closing quote
        return !wide || Engine::Utf8::IsValid(body);
    }

    std::string_view text;
};

}  // namespace

bool JsonSyntax::IsValue(std::string_view text) {
    Scanner scanner(text);
    return scanner.Value() && scanner.AtEnd();
}

bool JsonSyntax::IsArray(std::string_view text) {
    Scanner scanner(text);
    scanner.SkipSpace();
    if (scanner.at >= text.size() || text[scanner.at] != '[') return false;
    return scanner.Value() && scanner.AtEnd();
}

}  // namespace SocketIo
