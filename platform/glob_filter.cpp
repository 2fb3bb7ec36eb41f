#include "platform/glob_filter.h"

#include <cstdint>
#include <cstdio>
#include <optional>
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
// The characters of all the patterns the alternatives stand for, together.
constexpr std::size_t kMaxExpandedLength = std::size_t{1} << 20;

// Splits the {a,b} groups of a pattern into the patterns they stand for, from left to right
// without recursion. Escapes stay in place for the token parser; braces and commas inside a
// class are plain characters.
Status Expand(const Text& p, std::vector<Text>& out) {
    std::vector<Text> partial(1);  // the patterns so far, each ending before the next group
    std::size_t length = 0;        // their characters together
    const auto append = [&](std::size_t from, std::size_t to) {
        for (Text& t : partial) t.append(p, from, to - from);
        length += partial.size() * (to - from);
    };
    std::size_t from = 0;  // the plain text since the last group starts here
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
        } else if (c == U'}') {
            return Status::Error("unopened alternate group; missing '{'");
        } else if (c == U'{') {
            if (length + partial.size() * (i - from) > kMaxExpandedLength) {
                return Status::Error("too many alternatives");
            }
            append(from, i);
            std::vector<Text> choices(1);
            bool closed = false;
            bool choiceInClass = false;
            for (++i; i < p.size() && !closed; ++i) {
                const char32_t d = p[i];
                if (d == U'\\' && i + 1 < p.size()) {
                    choices.back() += d;
                    choices.back() += p[++i];
                    continue;
                }
                if (choiceInClass) {
                    if (d == U']') choiceInClass = false;
                } else if (d == U'[') {
                    choiceInClass = true;
                } else if (d == U'{') {
                    return Status::Error("nested alternate groups are not allowed");
                } else if (d == U',') {
                    choices.emplace_back();
                    continue;
                } else if (d == U'}') {
                    closed = true;
                    continue;
                }
                choices.back() += d;
            }
            if (!closed) return Status::Error("unclosed alternate group; missing '}'");
            std::size_t choiceLength = 0;
            for (const Text& choice : choices) choiceLength += choice.size();
            if (partial.size() * choices.size() > kMaxAlternatives ||
                length * choices.size() + partial.size() * choiceLength > kMaxExpandedLength) {
                return Status::Error("too many alternatives");
            }
            length = length * choices.size() + partial.size() * choiceLength;
            // A group of one choice is plain text, appended in place: a pattern of many such
            // groups must not be copied once per group.
            std::vector<Text> next;
            next.reserve(partial.size() * choices.size());
            for (Text& head : partial) {
                for (std::size_t k = 0; k + 1 < choices.size(); ++k) {
                    next.push_back(head + choices[k]);
                }
                next.push_back(std::move(head += choices.back()));
            }
            partial = std::move(next);
            from = i;
            --i;  // the loop steps past the group's end
        }
    }
    if (length + partial.size() * (p.size() - from) > kMaxExpandedLength) {
        return Status::Error("too many alternatives");
    }
    append(from, p.size());
    out = std::move(partial);
    return Status::Ok();
}

Result<Tokens> Parse(const Text& p) {
    using R = Result<Tokens>;
    Tokens t;
    const auto slashLast = [&t] {
        return !t.empty() && t.back().op == Op::Literal && t.back().c == U'/';
    };
    // Stars in a row match what one does.
    const auto pushStar = [&t] {
        if (t.empty() || t.back().op != Op::Star) t.push_back({Op::Star, 0, false, {}});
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
                    pushStar();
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
                pushStar();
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

// The patterns a glob stands for as one Thompson automaton: a Take state takes one character
// that passes its test and goes on to `next`; a Fork goes on to both `next` and `alt` taking
// none. Run follows every state the name can reach at once, so that a match costs at most the
// name's length times the states, with no recursion whatever the pattern. The "any folders"
// that all the patterns of an unanchored glob begin with is shared by them.
class Automaton {
  public:
    explicit Automaton(std::vector<Tokens> alternatives) {
        states_.push_back({Kind::Accept, Test::Any, 0, 0, 0});
        bool shared = !alternatives.empty();
        for (const Tokens& t : alternatives) {
            shared = shared && !t.empty() && t.front().op == Op::RecursivePrefix;
        }
        if (shared) Folders();
        for (std::size_t i = 0; i < alternatives.size(); ++i) {
            // A fork into this pattern, or on to the next one.
            const std::uint32_t fork = Here();
            const bool last = i + 1 == alternatives.size();
            if (!last) states_.push_back({Kind::Fork, Test::Any, 0, fork + 1, 0});
            const Tokens& t = alternatives[i];
            for (std::size_t k = shared ? 1 : 0; k < t.size(); ++k) Compile(t[k]);
            states_.push_back({Kind::Fork, Test::Any, 0, kAccept, kAccept});
            if (!last) states_[fork].alt = Here();
        }
    }

    bool Run(const Text& s) const {
        std::vector<std::uint32_t> now, next, stack;
        // The step at which a state was last added: a state enters each step's set once.
        std::vector<std::size_t> added(states_.size(), 0);
        std::size_t step = 1;
        Reach(kStart, step, now, stack, added);
        for (const char32_t c : s) {
            ++step;
            next.clear();
            for (const std::uint32_t at : now) {
                const State& st = states_[at];
                if (st.kind == Kind::Take && Passes(st, c))
                    Reach(st.next, step, next, stack, added);
            }
            now.swap(next);
            if (now.empty()) return false;
        }
        return added[kAccept] == step;
    }

  private:
    enum class Kind : std::uint8_t { Take, Fork, Accept };
    enum class Test : std::uint8_t { Char, NotSlash, Any, Class };
    struct State {
        Kind kind;
        Test test;
        char32_t c;          // Char: the character; Class: the index of the class
        std::uint32_t next;  // the state after this one
        std::uint32_t alt;   // Fork: the other way on
    };
    static constexpr std::uint32_t kAccept = 0;
    static constexpr std::uint32_t kStart = 1;

    std::uint32_t Here() const { return static_cast<std::uint32_t>(states_.size()); }
    void Take(Test test, char32_t c = 0) {
        states_.push_back({Kind::Take, test, c, Here() + 1, 0});
    }
    // Any number of characters that pass `test`: a fork into a loop of one Take, or past it.
    void Loop(Test test) {
        const std::uint32_t at = Here();
        states_.push_back({Kind::Fork, test, 0, at + 1, at + 2});
        states_.push_back({Kind::Take, test, 0, at, 0});
    }
    // Nothing, or any folders: (any characters, then a slash), or past them.
    void Folders() {
        const std::uint32_t at = Here();
        states_.push_back({Kind::Fork, Test::Any, 0, at + 1, at + 4});
        Loop(Test::Any);
        Take(Test::Char, U'/');
    }

    void Compile(const Token& tok) {
        switch (tok.op) {
            case Op::Literal:
                return Take(Test::Char, tok.c);
            case Op::AnyChar:
                return Take(Test::NotSlash);
            case Op::Class:
                classes_.push_back(tok);
                return Take(Test::Class, static_cast<char32_t>(classes_.size() - 1));
            case Op::Star:
                return Loop(Test::NotSlash);
            case Op::MatchAll:
                return Loop(Test::Any);
            case Op::RecursivePrefix:
                return Folders();
            case Op::RecursiveMiddle:
                Take(Test::Char, U'/');
                return Folders();
            case Op::RecursiveSuffix:
                Take(Test::Char, U'/');
                return Loop(Test::Any);
        }
    }

    bool Passes(const State& st, char32_t c) const {
        switch (st.test) {
            case Test::Char:
                return c == st.c;
            case Test::NotSlash:
                return c != U'/';
            case Test::Any:
                return true;
            case Test::Class:
                return InClass(classes_[st.c], c);
        }
        return false;
    }

    // Adds `from` and every state its forks lead to, for this step.
    void Reach(std::uint32_t from, std::size_t step, std::vector<std::uint32_t>& set,
               std::vector<std::uint32_t>& stack, std::vector<std::size_t>& added) const {
        stack.assign(1, from);
        while (!stack.empty()) {
            const std::uint32_t at = stack.back();
            stack.pop_back();
            if (added[at] == step) continue;
            added[at] = step;
            const State& st = states_[at];
            if (st.kind == Kind::Fork) {
                stack.push_back(st.alt);
                stack.push_back(st.next);
            } else {
                set.push_back(at);
            }
        }
    }

    std::vector<State> states_;
    Tokens classes_;  // what Class states test
};

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }

}  // namespace

struct GlobFilter::Glob {
    std::optional<Automaton> automaton;
    bool exclude = false;
    bool foldersOnly = false;

    bool Matches(const Text& path, bool isFolder) const {
        if (foldersOnly && !isFolder) return false;
        return automaton->Run(path);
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
    std::vector<Tokens> alternatives;
    for (const Text& one : expanded) {
        auto tokens = Parse(one);
        if (!tokens) return tokens.status();
        alternatives.push_back(std::move(*tokens));
    }
    glob->automaton.emplace(std::move(alternatives));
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
