#include "common/textbuf.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

struct append_case {
    const char *name;
    std::string held;   // what the buffer holds before
    std::string span;   // what is appended
};

// What appending keeps: the span without its NULs, up to the limit.
std::string kept(const append_case &c, std::size_t limit)
{
    std::string s = c.held;
    for (char ch : c.span)
        if (ch != '\0' && s.size() < limit)
            s += ch;
    return s;
}

// Pieces joined, each a text or a run of NULs (n NULs for a number n).
struct piece {
    piece(const char *t) : text(t) {}
    piece(std::size_t n) : text(n, '\0') {}
    std::string text;
};

std::string join(std::initializer_list<piece> pieces)
{
    std::string s;
    for (const piece &p : pieces)
        s.append(p.text);
    return s;
}

// Runs of NULs that start and end at every place around the 64-byte steps
// the NULs are passed in, and runs long enough to pass many of them.
std::vector<append_case> cases()
{
    std::vector<append_case> v = {
        {"no NUL", "ab", "cdef"},
        {"NUL first", "", join({1u, "x"})},
        {"NUL last", "", join({"x", 1u})},
        {"only NULs", "ab", join({300u})},
        {"mostly NULs, a letter at the end", "", join({100000u, "z"})},
        {"mostly NULs, letters between", "", join({5000u, "a", 70000u, "b", 64u, "c"})},
        {"full buffer takes nothing", std::string(254, 'h'), join({"abc", 10u, "d"})},
        {"limit met inside a run after NULs", std::string(250, 'h'), join({64u, "abcdefgh"})},
        {"NULs do not count against the limit", "", join({200u}) + std::string(300, 'y')},
    };
    for (std::size_t before = 0; before < 70; before += 3) {
        for (std::size_t run : {1u, 2u, 63u, 64u, 65u, 129u}) {
            std::string span(before, 'p');
            span += join({run, "qr", run, "s"});
            v.push_back({"runs around the steps", "", span});
        }
    }
    return v;
}

TEST(appendtext, keeps_every_byte_but_the_nuls_up_to_the_limit)
{
    for (const append_case &c : cases()) {
        for (std::size_t limit : {textbuf_max, textbuf_max - 1}) {
            textbuf buf;
            clearstr(buf);
            std::memcpy(buf, c.held.data(), c.held.size());
            std::size_t len = appendtext(buf, c.held.size(), c.span.data(), c.span.size(), limit);
            std::string want = kept(c, limit);
            ASSERT_EQ(std::string(buf, len), want) << c.name << ", limit " << limit;
            EXPECT_EQ(buf[len], '\0') << c.name;
        }
    }
}

} // namespace
