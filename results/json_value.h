#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/result.h"

namespace tallix {

struct JsonMember;

/// One JSON value as read by ParseJson: null, a boolean, a number, a string, an array or an
/// object. Accessors of another kind than the value's own return an empty value (false, "",
/// no elements) rather than failing, so callers check kind() where the input decides it.
class JsonValue {
  public:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    using Array = std::vector<JsonValue>;
    using Object = std::vector<JsonMember>;

    /// A number keeps the text it was written as, so that integers of any size read back
    /// exactly; asInt64, asUint64 and asDouble convert it.
    struct Number {
        std::string text;
    };

    // Defined where JsonMember is complete.
    JsonValue();  ///< null
    explicit JsonValue(bool b);
    explicit JsonValue(Number n);
    explicit JsonValue(std::string s);
    explicit JsonValue(Array a);
    explicit JsonValue(Object o);
    JsonValue(const JsonValue&);
    JsonValue(JsonValue&&) noexcept;
    JsonValue& operator=(const JsonValue&);
    JsonValue& operator=(JsonValue&&) noexcept;
    ~JsonValue();

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }

    bool boolean() const;
    /// The number exactly as written in the text ("-12", "33.3333", "1e3").
    const std::string& numberText() const;
    /// The number when it is written as an integer (no fraction, no exponent) that fits;
    /// nothing otherwise ("1.0", "1e3", "9223372036854775808" and non-numbers give nothing).
    std::optional<std::int64_t> asInt64() const;
    /// As asInt64, for integers from 0 to 2^64-1 ("-0" counts as 0).
    std::optional<std::uint64_t> asUint64() const;
    /// The nearest double; nothing for non-numbers and for magnitudes a double cannot hold.
    std::optional<double> asDouble() const;
    /// The string's bytes: UTF-8, except that each \udc80..\udcff escape stands for the single
    /// raw byte 0x80..0xff (the form in which Tallix writes names that are not UTF-8).
    const std::string& string() const;
    const Array& array() const;
    /// The members in the order of the text; keys are unique.
    const Object& object() const;
    /// The member named `key` of an object; null pointer when absent or not an object.
    const JsonValue* find(std::string_view key) const;

  private:
    std::variant<std::monostate, bool, Number, std::string, Array, Object> v_;
};

struct JsonMember {
    std::string key;  ///< bytes, decoded as JsonValue::string()
    JsonValue value;
};

/// English name of a kind for messages: "null", "a boolean", "a number", "a string",
/// "an array", "an object".
const char* JsonKindName(JsonValue::Kind kind);

/// Objects and arrays nested deeper than this are refused.
inline constexpr int kMaxJsonDepth = 256;

/// Reads one JSON value (RFC 8259) from UTF-8 text: whitespace may surround it, a leading
/// UTF-8 byte order mark is skipped, nothing else may follow. Strict: no comments, no trailing
/// commas, no duplicate keys, no control characters or invalid UTF-8 in strings, no lone
/// surrogate escapes other than \udc80..\udcff (see JsonValue::string()).
/// The error text reads "line L, column C: what is wrong", where L and C count from 1 and C
/// counts characters (not bytes) of the line up to the offending one.
Result<JsonValue> ParseJson(std::string_view text);

}  // namespace tallix
