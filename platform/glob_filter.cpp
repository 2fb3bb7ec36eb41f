#include "platform/glob_filter.h"

#include <cstdint>
#include <cstdio>
#include <utility>

#include "core/utf8.h"

namespace tallix {

namespace {

using Text = std::u32string;

// UTF-8 as code points; a byte that starts no valid sequence stands for itself as U+DC00 + byte,
// which no valid sequence gives.
Text Decode(std::string_view s) {
    Text out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Char c = DecodeUtf8(s, i);
        out.push_back(c.valid ? c.codePoint : 0xDC00 | c.codePoint);
        i += c.length;
    }
    return out;
}

// A character of a pattern as an error message names it: printable ASCII as it is, anything
// else as its code point (or, for a byte that is not UTF-8, as that byte), so that no message
// carries a control character or an invisible one.
std::string Show(char32_t c) {
    if (c > 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
    char buf[16];
    if (c >= 0xDC80 && c <= 0xDCFF) {
        std::snprintf(buf, sizeof buf, "byte 0x%02X", static_cast<unsigned>(c & 0xFF));
    } else {
        std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    }
    return buf;
}

enum class Op : std::uint8_t {
    Literal,
    AnyChar,          // ?
    Star,             // *, and a ** that is not a whole component
    Class,            // [...]
    RecursivePrefix,  // **/ at the start: nothing, or any folders
    RecursiveMiddle,  // /**/: one slash, or any folders between slashes
    RecursiveSuffix,  // /** at the end: a slash and anything after it
    MatchAll,         // ** alone
};

struct Token {
    Op op = Op::Literal;
    char32_t c = 0;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;
};

using Tokens = std::vector<Token>;

constexpr std::size_t kMaxAlternatives = 4096;

// Splits the {a,b} groups of a pattern into the patterns they stand for. Escapes stay in place
// for the token parser; braces and commas inside a class are plain characters.
Status Expand(const Text& p, std::vector<Text>& out) {
    std::size_t open = Text::npos;
    bool inClass = false;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        if (c == U'\\') {
            ++i;
        } else if (inClass) {
            if (c == U']') inClass = false;
        } else if (c == U'[') {
            inClass = true;
            // A ']' right after the opening (or after its negation) belongs to the class.
            if (i + 1 < p.size() && (p[i + 1] == U'!' || p[i + 1] == U'^')) ++i;
            if (i + 1 < p.size() && p[i + 1] == U']') ++i;
        } else if (c == U'{') {
            open = i;
            break;
        } else if (c == U'}') {
            return Status::Error("unopened alternate group; missing '{'");
        }
    }
    if (open == Text::npos) {
        out.push_back(p);
        return Status::Ok();
    }
    std::vector<Text> choices(1);
    inClass = false;
    for (std::size_t i = open + 1; i < p.size(); ++i) {
        const char32_t c = p[i];
        if (c == U'\\' && i + 1 < p.size()) {
            choices.back() += c;
            choices.back() += p[++i];
            continue;
        }
        if (inClass) {
            if (c == U']') inClass = false;
        } else if (c == U'[') {
            inClass = true;
        } else if (c == U'{') {
            return Status::Error("nested alternate groups are not allowed");
        } else if (c == U',') {
            choices.emplace_back();
            continue;
        } else if (c == U'}') {
            const Text head = p.substr(0, open);
            std::vector<Text> tails;
            if (Status s = Expand(p.substr(i + 1), tails); !s) return s;
            for (const Text& choice : choices) {
                for (const Text& tail : tails) {
                    if (out.size() >= kMaxAlternatives) {
                        return Status::Error("too many alternatives");
                    }
                    out.push_back(head + choice + tail);
                }
            }
            return Status::Ok();
        }
        choices.back() += c;
    }
    return Status::Error("unclosed alternate group; missing '}'");
}

Result<Tokens> Parse(const Text& p) {
    using R = Result<Tokens>;
    Tokens t;
    const auto slashLast = [&t] {
        return !t.empty() && t.back().op == Op::Literal && t.back().c == U'/';
    };
    std::size_t i = 0;
    while (i < p.size()) {
        const char32_t c = p[i];
        if (c == U'\\') {
            if (i + 1 >= p.size()) return R::Error("dangling '\\'");
            t.push_back({Op::Literal, p[i + 1], false, {}});
            i += 2;
        } else if (c == U'?') {
            t.push_back({Op::AnyChar, 0, false, {}});
            ++i;
        } else if (c == U'*') {
            if (i + 1 < p.size() && p[i + 1] == U'*') {
                const bool atStart = t.empty();
                std::size_t j = i + 2;
                const bool endsComponent = j == p.size() || p[j] == U'/';
                if (!(atStart || slashLast()) || !endsComponent) {
                    t.push_back({Op::Star, 0, false, {}});
                } else if (atStart && j == p.size()) {
                    t.push_back({Op::MatchAll, 0, false, {}});
                } else if (atStart) {
                    t.push_back({Op::RecursivePrefix, 0, false, {}});
                    ++j;
                } else if (j == p.size()) {
                    t.back() = {Op::RecursiveSuffix, 0, false, {}};
                } else {
                    t.back() = {Op::RecursiveMiddle, 0, false, {}};
                    ++j;
                }
                i = j;
            } else {
                t.push_back({Op::Star, 0, false, {}});
                ++i;
            }
        } else if (c == U'[') {
            Token cls{Op::Class, 0, false, {}};
            ++i;
            if (i < p.size() && (p[i] == U'!' || p[i] == U'^')) {
                cls.negated = true;
                ++i;
            }
            bool closed = false;
            bool first = true;
            while (i < p.size()) {
                char32_t lo = p[i];
                if (lo == U']' && !first) {
                    closed = true;
                    ++i;
                    break;
                }
                first = false;
                if (lo == U'\\') {
                    if (i + 1 >= p.size()) break;
                    lo = p[++i];
                }
                ++i;
                char32_t hi = lo;
                if (i + 1 < p.size() && p[i] == U'-' && p[i + 1] != U']') {
                    hi = p[++i];
                    if (hi == U'\\') {
                        if (i + 1 >= p.size()) break;
                        hi = p[++i];
                    }
                    ++i;
                    if (hi < lo) {
                        return R::Error("invalid range; '" + Show(lo) + "' > '" + Show(hi) + "'");
                    }
                }
                cls.ranges.emplace_back(lo, hi);
            }
            if (!closed) return R::Error("unclosed character class; missing ']'");
            t.push_back(std::move(cls));
        } else {
            t.push_back({Op::Literal, c, false, {}});
            ++i;
        }
    }
    return t;
}

bool InClass(const Token& t, char32_t c) {
    bool in = false;
    for (const auto& [lo, hi] : t.ranges) in = in || (c >= lo && c <= hi);
    return in != t.negated;
}

// Backtracking over (token, position) with every failed pair remembered, so that no pattern
// takes more than tokens × positions steps.
class Matcher {
  public:
    Matcher(const Tokens& t, const Text& s)
        : t_(t), s_(s), failed_((t.size() + 1) * (s.size() + 1), false) {}
    bool Run() { return At(0, 0); }

  private:
    bool At(std::size_t ti, std::size_t si) {
        if (ti == t_.size()) return si == s_.size();
        const std::size_t key = ti * (s_.size() + 1) + si;
        if (failed_[key]) return false;
        const bool ok = Step(ti, si);
        if (!ok) failed_[key] = true;
        return ok;
    }
    bool Step(std::size_t ti, std::size_t si) {
        const Token& tok = t_[ti];
        const std::size_t n = s_.size();
        switch (tok.op) {
            case Op::Literal:
                return si < n && s_[si] == tok.c && At(ti + 1, si + 1);
            case Op::AnyChar:
                return si < n && s_[si] != U'/' && At(ti + 1, si + 1);
            case Op::Class:
                return si < n && InClass(tok, s_[si]) && At(ti + 1, si + 1);
            case Op::Star:
                for (std::size_t k = si;; ++k) {
                    if (At(ti + 1, k)) return true;
                    if (k == n || s_[k] == U'/') return false;
                }
            case Op::RecursivePrefix:
                for (std::size_t k = si; k <= n; ++k) {
                    if ((k == si || s_[k - 1] == U'/') && At(ti + 1, k)) return true;
                }
                return false;
            case Op::RecursiveMiddle:
                if (si >= n || s_[si] != U'/') return false;
                for (std::size_t k = si + 1; k <= n; ++k) {
                    if (s_[k - 1] == U'/' && At(ti + 1, k)) return true;
                }
                return false;
            case Op::RecursiveSuffix:
                return si < n && s_[si] == U'/';
            case Op::MatchAll:
                return true;
        }
        return false;
    }

    const Tokens& t_;
    const Text& s_;
    std::vector<bool> failed_;
};

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }

}  // namespace

struct GlobFilter::Glob {
    std::vector<Tokens> alternatives;
    bool exclude = false;
    bool foldersOnly = false;

    bool Matches(const Text& path, bool isFolder) const {
        if (foldersOnly && !isFolder) return false;
        for (const Tokens& t : alternatives) {
            if (Matcher(t, path).Run()) return true;
        }
        return false;
    }
};

GlobFilter::GlobFilter() = default;
GlobFilter::~GlobFilter() = default;
GlobFilter::GlobFilter(GlobFilter&&) noexcept = default;
GlobFilter& GlobFilter::operator=(GlobFilter&&) noexcept = default;

Status GlobFilter::Add(std::string_view pattern) {
    Text p = Decode(pattern);
    if (!p.empty() && p[0] == U'#') return Status::Ok();
    // Trailing blanks go, unless quoted.
    while (!p.empty() && IsBlank(p.back()) && !(p.size() >= 2 && p[p.size() - 2] == U'\\')) {
        p.pop_back();
    }
    auto glob = std::make_unique<Glob>();
    if (!p.empty() && p[0] == U'!') {
        glob->exclude = true;
        p.erase(0, 1);
    } else if (p.size() >= 2 && p[0] == U'\\' && (p[1] == U'!' || p[1] == U'#')) {
        p.erase(0, 1);
    }
    if (p.empty()) return Status::Ok();
    bool anchored = false;
    if (p[0] == U'/') {
        anchored = true;
        p.erase(0, 1);
    }
    if (!p.empty() && p.back() == U'/') {
        glob->foldersOnly = true;
        p.pop_back();
    }
    if (!anchored && p.find(U'/') == Text::npos && p.rfind(U"**", 0) != 0) p = U"**/" + p;
    // "a/**" matches what lies inside a, not a itself.
    if (p.size() >= 3 && p.compare(p.size() - 3, 3, U"/**") == 0) p += U"/*";

    std::vector<Text> expanded;
    if (Status s = Expand(p, expanded); !s) return s;
    for (const Text& one : expanded) {
        auto tokens = Parse(one);
        if (!tokens) return tokens.status();
        glob->alternatives.push_back(std::move(*tokens));
    }
    anyInclude_ = anyInclude_ || !glob->exclude;
    globs_.push_back(std::move(glob));
    return Status::Ok();
}

bool GlobFilter::Empty() const { return globs_.empty(); }

GlobFilter::Verdict GlobFilter::Match(std::string_view path, bool isFolder) const {
    if (globs_.empty()) return Verdict::None;
    const Text p = Decode(path);
    for (auto it = globs_.rbegin(); it != globs_.rend(); ++it) {
        if ((*it)->Matches(p, isFolder))
            return (*it)->exclude ? Verdict::Exclude : Verdict::Include;
    }
    return Verdict::None;
}

bool GlobFilter::TakesFile(std::string_view path) const {
    switch (Match(path, false)) {
        case Verdict::Include:
            return true;
        case Verdict::Exclude:
            return false;
        case Verdict::None:
            break;
    }
    return !anyInclude_;
}

bool GlobFilter::EntersFolder(std::string_view path) const {
    return Match(path, true) != Verdict::Exclude;
}

}  // namespace tallix
