/*
 * Reads JSON text into a tree of JsonValue and gives typed access to it. ParseJson runs a Parser,
 * a recursive descent over one string view: Value looks at the next byte and picks the method for
 * that kind, and arrays and objects call Value again for their parts. These methods share the
 * position pos_ and return false once an error is recorded, which their callers pass straight up;
 * Run then reports the stored byte offset as a line and column. Numbers stay text until asInt64,
 * asUint64 or asDouble converts them.
 */
#include "results/json_value.h"

#include <charconv>
#include <cstdio>
#include <system_error>
#include <unordered_set>

#include "core/utf8.h"
#include "results/quoting.h"

namespace tallix {

JsonValue::JsonValue() = default;
JsonValue::JsonValue(bool b) : v_(b) {}
JsonValue::JsonValue(Number n) : v_(std::move(n)) {}
JsonValue::JsonValue(std::string s) : v_(std::move(s)) {}
JsonValue::JsonValue(Array a) : v_(std::move(a)) {}
JsonValue::JsonValue(Object o) : v_(std::move(o)) {}
JsonValue::JsonValue(const JsonValue&) = default;
JsonValue::JsonValue(JsonValue&&) noexcept = default;
JsonValue& JsonValue::operator=(const JsonValue&) = default;
JsonValue& JsonValue::operator=(JsonValue&&) noexcept = default;
JsonValue::~JsonValue() = default;

bool JsonValue::boolean() const {
    const bool* b = std::get_if<bool>(&v_);
    return b != nullptr && *b;
}

// The shared empty string lets this return a reference for the other kinds too. For a number the
// reference points into this value, so it must not outlive it.
const std::string& JsonValue::numberText() const {
    static const std::string none;
    const Number* n = std::get_if<Number>(&v_);
    return n != nullptr ? n->text : none;
}

namespace {

bool IsIntegerLiteral(const std::string& t) {
    return !t.empty() && t.find_first_of(".eE") == std::string::npos;
}

// The whole text has to be used up: from_chars stops quietly at the first character it cannot use,
// so the end pointer is compared as well as the error code. A number out of range for T sets the
// error code.
template <typename T>
std::optional<T> ParseInteger(std::string_view t) {
    T value{};
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::int64_t> JsonValue::asInt64() const {
    const std::string& t = numberText();
    if (!IsIntegerLiteral(t)) return std::nullopt;
    return ParseInteger<std::int64_t>(t);
}

std::optional<std::uint64_t> JsonValue::asUint64() const {
    const std::string& t = numberText();
    if (!IsIntegerLiteral(t)) return std::nullopt;
    // Needed because the unsigned conversion below refuses any minus sign, even that of a zero.
    if (t == "-0") return 0;
    return ParseInteger<std::uint64_t>(t);  // from_chars refuses the minus sign
}

// Fractions and exponents are allowed here, so "1e3" gives 1000 although asInt64 refuses it.
// "1e999" is out of range and gives nothing.
std::optional<double> JsonValue::asDouble() const {
    const std::string& t = numberText();
    if (t.empty()) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return value;
}

const std::string& JsonValue::string() const {
    static const std::string none;
    const std::string* s = std::get_if<std::string>(&v_);
    return s != nullptr ? *s : none;
}

const JsonValue::Array& JsonValue::array() const {
    static const Array none;
    const Array* a = std::get_if<Array>(&v_);
    return a != nullptr ? *a : none;
}

const JsonValue::Object& JsonValue::object() const {
    static const Object none;
    const Object* o = std::get_if<Object>(&v_);
    return o != nullptr ? *o : none;
}

// A linear search in the order of the text. For another kind object() is empty, so the loop ends
// at once. The pointer leads into this value and lasts only as long as its member list stays
// unchanged.
const JsonValue* JsonValue::find(std::string_view key) const {
    for (const JsonMember& m : object()) {
        if (m.key == key) return &m.value;
    }
    return nullptr;
}

const char* JsonKindName(JsonValue::Kind kind) {
    switch (kind) {
        case JsonValue::Kind::Null:
            return "null";
        case JsonValue::Kind::Bool:
            return "a boolean";
        case JsonValue::Kind::Number:
            return "a number";
        case JsonValue::Kind::String:
            return "a string";
        case JsonValue::Kind::Array:
            return "an array";
        case JsonValue::Kind::Object:
            return "an object";
    }
    return "";
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Each reading method starts with pos_ on the first byte of its item and, on success, leaves it
// just after the last one. After a failure pos_ has no fixed meaning; only errorAt_ and error_
// count.
class Parser {
  public:
    explicit Parser(std::string_view text) : s_(text) {
        // start_ moves along with pos_ so that the mark does not count as a column in error
        // messages.
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") start_ = pos_ = 3;
    }

    Result<JsonValue> Run() {
        SkipSpace();
        if (pos_ == s_.size()) return Fail("no JSON value in the text");
        JsonValue v;
        if (!Value(v, 0)) return Failure();
        SkipSpace();
        // Value stops at the end of its own item, so leftovers such as the "x" of "nullx" or "12x"
        // are caught here.
        if (pos_ != s_.size()) return Fail("text after the JSON value");
        return v;
    }

  private:
    std::string_view s_;
    std::size_t start_ = 0;  // after the byte order mark
    std::size_t pos_ = 0;
    // Byte offset into s_ of the first error; it means something only when error_ is not empty.
    std::size_t errorAt_ = 0;
    std::string error_;

    bool AtEnd() const { return pos_ >= s_.size(); }
    char Peek() const { return s_[pos_]; }

    // Records the first error, at `at` (default: the current position), and returns false.
    bool Error(std::string what) { return ErrorAt(pos_, std::move(what)); }
    bool ErrorAt(std::size_t at, std::string what) {
        // An empty error_ stands for "no error yet", so a message must never be empty. Later
        // errors leave the first one and its place untouched.
        if (error_.empty()) {
            errorAt_ = at;
            error_ = std::move(what);
        }
        return false;
    }
    Result<JsonValue> Fail(std::string what) {
        Error(std::move(what));
        return Failure();
    }

    Result<JsonValue> Failure() const {
        std::size_t line = 1, column = 1;
        for (std::size_t i = start_; i < errorAt_ && i < s_.size(); ++i) {
            const auto b = static_cast<unsigned char>(s_[i]);
            if (b == '\n') {
                ++line;
                column = 1;
            } else if ((b & 0xC0) != 0x80) {
                ++column;  // continuation bytes belong to the character before them
            }
        }
        return Result<JsonValue>::Error("line " + std::to_string(line) + ", column " +
                                        std::to_string(column) + ": " + error_);
    }

    // What stands at the current position, for "unexpected ..." messages.
    std::string Found() const {
        if (AtEnd()) return "end of text";
        const auto b = static_cast<unsigned char>(Peek());
        // Space and DEL fall outside this range and are shown as hex below, since between quotes
        // they would be hard to see. Bytes that are not valid UTF-8 are shown the same way.
        if (b >= 0x21 && b < 0x7F) return std::string("'") + Peek() + "'";
        const Utf8Char c = DecodeUtf8(s_, pos_);
        // Quoted as a name is: a C1 control or a direction mark must not reach a terminal.
        if (c.valid && c.length > 1) return QuoteValue(s_.substr(pos_, c.length));
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02x", b);
        return std::string("byte ") + hex;
    }

    void SkipSpace() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) {
            ++pos_;
        }
    }

    bool Literal(std::string_view word) {
        // substr cuts itself short at the end of the text, so a truncated "nul" compares unequal
        // instead of reading past the end.
        if (s_.substr(pos_, word.size()) != word) {
            return Error("invalid literal (expected null, true or false)");
        }
        pos_ += word.size();
        return true;
    }

    // `depth` is the number of arrays and objects around this value. Only the two container calls
    // add to it, and their check against kMaxJsonDepth is what bounds the recursion and so the use
    // of the stack.
    bool Value(JsonValue& out, int depth) {
        if (AtEnd()) return Error("unexpected end of text, expected a value");
        switch (Peek()) {
            case 'n':
                if (!Literal("null")) return false;
                out = JsonValue();
                return true;
            case 't':
                if (!Literal("true")) return false;
                out = JsonValue(true);
                return true;
            case 'f':
                if (!Literal("false")) return false;
                out = JsonValue(false);
                return true;
            case '"': {
                std::string str;
                if (!String(str)) return false;
                out = JsonValue(std::move(str));
                return true;
            }
            case '[':
                return ArrayValue(out, depth + 1);
            case '{':
                return ObjectValue(out, depth + 1);
            default:
                if (Peek() == '-' || IsDigit(Peek())) return NumberValue(out);
                return Error("unexpected " + Found() + ", expected a value");
        }
    }

    // Checks the grammar only and converts nothing, so the size of a number does not matter here.
    // Errors point at the number's first character: "-", "1." and "1e+" are all refused for want
    // of digits.
    bool NumberValue(JsonValue& out) {
        const std::size_t start = pos_;
        const auto digits = [&] {
            const std::size_t from = pos_;
            while (!AtEnd() && IsDigit(Peek())) ++pos_;
            return pos_ > from;
        };
        if (Peek() == '-') ++pos_;
        // A leading zero must be the whole integer part: "0.5" goes on to the fraction, "05" is an
        // error.
        if (!AtEnd() && Peek() == '0') {
            ++pos_;
            if (!AtEnd() && IsDigit(Peek())) return ErrorAt(start, "number with a leading zero");
        } else if (!digits()) {
            return ErrorAt(start, "invalid number");
        }
        if (!AtEnd() && Peek() == '.') {
            ++pos_;
            if (!digits()) return ErrorAt(start, "invalid number");
        }
        if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
            ++pos_;
            if (!AtEnd() && (Peek() == '+' || Peek() == '-')) ++pos_;
            if (!digits()) return ErrorAt(start, "invalid number");
        }
        out = JsonValue(JsonValue::Number{std::string(s_.substr(start, pos_ - start))});
        return true;
    }

    // Four hex digits after "\u"; pos_ stands on the first.
    bool Hex4(std::uint32_t& cp, std::size_t escapeAt) {
        // Written as a subtraction because pos_ never passes the size, so it cannot wrap. It keeps
        // the loop below inside the text.
        if (s_.size() - pos_ < 4) return ErrorAt(escapeAt, "invalid \\u escape");
        cp = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s_[pos_ + static_cast<std::size_t>(k)];
            std::uint32_t d;
            if (c >= '0' && c <= '9') {
                d = static_cast<std::uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                d = static_cast<std::uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                d = static_cast<std::uint32_t>(c - 'A' + 10);
            } else {
                return ErrorAt(escapeAt, "invalid \\u escape");
            }
            // Each digit shifts the earlier ones up by one hex place: "00e9" gives 0, 0, 14 and
            // then 14 * 16 + 9 = 233.
            cp = cp * 16 + d;
        }
        pos_ += 4;
        return true;
    }

    // pos_ stands after the "u", while escapeAt is the place of the backslash, for messages. A
    // code unit that is no surrogate goes straight to the end and is written as UTF-8.
    bool UnicodeEscape(std::string& out, std::size_t escapeAt) {
        std::uint32_t cp;
        if (!Hex4(cp, escapeAt)) return false;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (s_.substr(pos_, 2) == "\\u") {
                const std::size_t secondAt = pos_;
                pos_ += 2;
                std::uint32_t low;
                // A malformed second escape is reported at its own backslash; a well-formed one
                // that is no low surrogate leaves the first as the one at fault.
                if (!Hex4(low, secondAt)) return false;
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    AppendUtf8(out, 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00));
                    return true;
                }
            }
            return ErrorAt(escapeAt, "lone surrogate in a \\u escape");
        }
        if (cp >= 0xDC00 && cp <= 0xDFFF) {
            if (cp < 0xDC80 || cp > 0xDCFF) {
                return ErrorAt(escapeAt, "lone surrogate in a \\u escape");
            }
            out += static_cast<char>(cp - 0xDC00);  // a raw byte of a name that is not UTF-8
            return true;
        }
        AppendUtf8(out, cp);
        return true;
    }

    // Reads a string value or a member's name, appending the decoded bytes to `out`. A string that
    // never closes is reported at its opening quote, since the end of the text would say little
    // about where it began.
    bool String(std::string& out) {
        const std::size_t open = pos_;
        ++pos_;  // the opening quote
        while (true) {
            if (AtEnd()) return ErrorAt(open, "string not closed");
            // Unsigned, because with a signed char the bytes from 0x80 up would be negative and
            // fail the control character test below.
            const auto b = static_cast<unsigned char>(Peek());
            if (b == '"') {
                ++pos_;
                return true;
            }
            if (b < 0x20) return Error("control character in a string (write it as an escape)");
            if (b == '\\') {
                const std::size_t escapeAt = pos_;
                ++pos_;
                if (AtEnd()) return ErrorAt(open, "string not closed");
                const char e = Peek();
                ++pos_;
                switch (e) {
                    case '"':
                    case '\\':
                    case '/':
                        out += e;
                        break;
                    case 'b':
                        out += '\b';
                        break;
                    case 'f':
                        out += '\f';
                        break;
                    case 'n':
                        out += '\n';
                        break;
                    case 'r':
                        out += '\r';
                        break;
                    case 't':
                        out += '\t';
                        break;
                    case 'u':
                        if (!UnicodeEscape(out, escapeAt)) return false;
                        break;
                    default:
                        // Back to the backslash, so that the error points at the start of the
                        // escape and not after it.
                        pos_ = escapeAt;
                        return Error("invalid escape in a string");
                }
                continue;
            }
            // Whole characters are checked and copied, so invalid UTF-8 stops the parse at its
            // first byte. Raw bytes get into the result only through escapes.
            const Utf8Char c = DecodeUtf8(s_, pos_);
            if (!c.valid) return Error("invalid UTF-8 in a string");
            out.append(s_.substr(pos_, c.length));
            pos_ += c.length;
        }
    }

    bool ArrayValue(JsonValue& out, int depth) {
        // Tested before the bracket is consumed, so the error points at it. The outermost
        // container has depth 1, so 256 levels pass and the 257th is refused.
        if (depth > kMaxJsonDepth)
            return Error("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        ++pos_;  // '['
        JsonValue::Array items;
        SkipSpace();
        // The empty array is settled before the loop. Inside the loop a value must follow every
        // comma, which is how "[1,]" fails: Value meets the bracket.
        if (!AtEnd() && Peek() == ']') {
            ++pos_;
            out = JsonValue(std::move(items));
            return true;
        }
        while (true) {
            SkipSpace();
            JsonValue item;
            if (!Value(item, depth)) return false;
            items.push_back(std::move(item));
            SkipSpace();
            if (AtEnd()) return Error("unexpected end of text, expected ',' or ']'");
            if (Peek() == ']') {
                ++pos_;
                out = JsonValue(std::move(items));
                return true;
            }
            if (Peek() != ',') return Error("unexpected " + Found() + ", expected ',' or ']'");
            ++pos_;
        }
    }

    bool ObjectValue(JsonValue& out, int depth) {
        if (depth > kMaxJsonDepth)
            return Error("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        ++pos_;  // '{'
        JsonValue::Object members;
        // Holds the names seen in this object, so that finding a duplicate does not mean searching
        // all members again for each new one.
        std::unordered_set<std::string> names;
        SkipSpace();
        if (!AtEnd() && Peek() == '}') {
            ++pos_;
            out = JsonValue(std::move(members));
            return true;
        }
        while (true) {
            SkipSpace();
            if (AtEnd() || Peek() != '"') {
                return Error("unexpected " + Found() + ", expected a string as the member's name");
            }
            const std::size_t keyAt = pos_;
            std::string key;
            if (!String(key)) return false;
            if (!names.insert(key).second) return ErrorAt(keyAt, "duplicate member name");
            SkipSpace();
            if (AtEnd() || Peek() != ':') return Error("unexpected " + Found() + ", expected ':'");
            ++pos_;
            SkipSpace();
            JsonValue value;
            if (!Value(value, depth)) return false;
            members.push_back({std::move(key), std::move(value)});
            SkipSpace();
            if (AtEnd()) return Error("unexpected end of text, expected ',' or '}'");
            if (Peek() == '}') {
                ++pos_;
                out = JsonValue(std::move(members));
                return true;
            }
            if (Peek() != ',') return Error("unexpected " + Found() + ", expected ',' or '}'");
            ++pos_;
        }
    }
};

}  // namespace

// The parser only views `text`, but the strings in the result are copies, so the text may go away
// afterwards.
Result<JsonValue> ParseJson(std::string_view text) { return Parser(text).Run(); }

}  // namespace tallix
