#include "model.h"

#include <cstring>

namespace {

// The limits as the language states them, written out here rather than
// taken from the programs: a model that read them from the same constants
// would move with a wrong one.  A text buffer is 255 bytes holding at most
// 254 characters; the mellox stage keeps 253 so that its line end fits.
constexpr std::size_t bufsize = 255;
constexpr std::size_t textmax = 254;
constexpr std::size_t stagemax = 253;

using textbuf = char[bufsize];

// Fills the whole buffer with NUL, as the programs' own clearstr does.
char *clearstr(char *str)
{
    std::memset(str, 0, bufsize);
    return str;
}

// The program file opened as DOS text: carriage returns never arrive and
// Ctrl-Z is the end of the file.  A UTF-8 byte-order mark at its very
// start is not part of the text; a UTF-16 or UTF-32 one makes the file
// one that is not run.
struct textfile {
    const std::string &bytes;
    std::size_t pos = 0;
    bool eof = false;
    std::string refused;

    explicit textfile(const std::string &b) : bytes(b)
    {
        auto starts = [&](const char *mark, std::size_t n) {
            return bytes.compare(0, n, mark, n) == 0;
        };
        const char *encoding = starts("\xFF\xFE\0\0", 4)   ? "UTF-32LE"
                               : starts("\0\0\xFE\xFF", 4) ? "UTF-32BE"
                               : starts("\xFF\xFE", 2)       ? "UTF-16LE"
                               : starts("\xFE\xFF", 2)       ? "UTF-16BE"
                                                             : nullptr;
        if (encoding) {
            refused = std::string("encoded in ") + encoding + "; save it as UTF-8 or ANSI";
            eof = true;
        } else if (starts("\xEF\xBB\xBF", 3)) {
            pos = 3;
        }
    }

    // Reads one byte into str1; at the end str1 is the empty string.
    void read(char *str1)
    {
        str1[0] = str1[1] = '\0';
        while (!eof) {
            if (pos == bytes.size() || bytes[pos] == 0x1a) {
                eof = true;
                return;
            }
            char c = bytes[pos++];
            if (c != '\r') {
                str1[0] = c;
                return;
            }
        }
    }
};

struct con {
    const std::string &typed;
    const std::vector<std::size_t> &pieces;
    model_outcome &r;
    std::size_t pos = 0;        // next typed byte to take
    std::size_t arrived = 0;    // typed bytes delivered so far
    std::size_t next = 0;       // next piece
    bool ended = false;

    void write(const char *s) { r.out += s; }

    // The next typed byte, waiting for the next piece when needed; -1 once
    // input has ended.
    int peek()
    {
        if (pos == arrived) {
            if (ended || next == pieces.size()) {
                if (!ended)
                    r.ended_at = r.out.size();
                ended = true;
                return -1;
            }
            r.shown.push_back(r.out.size());
            arrived += pieces[next++];
        }
        return static_cast<unsigned char>(typed[pos]);
    }

    static bool white(int c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

    // The word goes into buf, replacing it; 254 characters are kept and the
    // rest of the word is read and dropped.
    void readword(char *buf)
    {
        clearstr(buf);
        int c;
        while ((c = peek()) >= 0 && white(c))
            ++pos;
        std::size_t len = 0;
        while ((c = peek()) >= 0 && !white(c)) {
            if (len < textmax)
                buf[len++] = static_cast<char>(c);
            ++pos;
        }
    }
};

// Whether the one-character string is the line end.  (Not strcmp: the
// fuzzers intercept it, and it ran for every byte.)
bool lineend(const char *str1)
{
    return str1[0] == '\n' && str1[1] == '\0';
}

int opcode(const char *str1)
{
    return str1[0] >= '0' && str1[0] <= '9' ? str1[0] - '0' : 0;
}

// Appends the one-character string s unless buf already holds limit characters.
void append(char *buf, const char *s, std::size_t limit)
{
    if (std::strlen(buf) + std::strlen(s) <= limit)
        std::strcat(buf, s);
}

void check(model_outcome &r, const char *name, const char *buf, std::size_t limit)
{
    if (!r.fault.empty())
        return;
    std::size_t len = strnlen(buf, bufsize);
    if (len == bufsize)
        r.fault = std::string(name) + " lost its NUL";
    else if (len > limit)
        r.fault = std::string(name) + " holds " + std::to_string(len) + " characters";
}

// Opcodes 2 to 5, alike in both interpreters; other values do nothing.
void carry(int i, char *buffer1, char *buffer2, con &console)
{
    switch (i) {
    case 2:
        console.write(buffer1);
        clearstr(buffer1);
        break;
    case 3:
        console.readword(buffer1);
        break;
    case 4:
        std::strcpy(clearstr(buffer2), buffer1);
        clearstr(buffer1);
        break;
    case 5:
        std::strcpy(clearstr(buffer1), buffer2);
        clearstr(buffer2);
        break;
    }
}

} // namespace

model_outcome model_zarvit(const std::string &program, const std::string &typed,
                           const std::vector<std::size_t> &pieces)
{
    model_outcome r;
    con console{typed, pieces, r};
    textfile file{program};
    if (!file.refused.empty()) {
        r.refused = file.refused;
        return r;
    }
    textbuf buffer1, buffer2;
    char str1[2];
    clearstr(buffer1);
    clearstr(buffer2);
    int record = 0;
    int nl = 1;

    do {
        file.read(str1);
        if (record == 1 && !lineend(str1))
            append(buffer1, str1, textmax);
        if (nl == 1) {
            nl = 0;
            int i = opcode(str1);
            if (i == 1)
                record = 1;
            else if (i == 6)
                console.write("\n");
            else
                carry(i, buffer1, buffer2, console);
        }
        if (lineend(str1)) {
            record = 0;
            nl = 1;
        }
        // Within a line only the recording grows; it is checked where the
        // line ends, which keeps the model fast on huge lines.
        if (lineend(str1) || file.eof) {
            check(r, "buffer1", buffer1, textmax);
            check(r, "buffer2", buffer2, textmax);
        }
    } while (!file.eof);
    return r;
}

model_outcome model_mellox(const std::string &program, const std::string &typed,
                           const std::vector<std::size_t> &pieces)
{
    model_outcome r;
    con console{typed, pieces, r};
    textfile file{program};
    if (!file.refused.empty()) {
        r.refused = file.refused;
        return r;
    }
    textbuf buffer1, buffer2, tmpbuf;
    char str1[2];
    clearstr(buffer1);
    clearstr(buffer2);
    clearstr(tmpbuf);
    int record = 0;
    int nl = 1;

    do {
        file.read(str1);
        // The staged text stops at 253 characters so that its line end
        // always fits.
        if (record == 1)
            append(tmpbuf, str1, lineend(str1) ? textmax : stagemax);
        if (nl == 1) {
            int i = opcode(str1);
            if (i == 1)
                record = 1;
            else
                carry(i, buffer1, buffer2, console);
        }
        if (lineend(str1)) {
            record = 0;
            nl = 1;
            std::strcpy(clearstr(buffer1), tmpbuf);
            clearstr(tmpbuf);
        }
        // The stage grows within a line; buffer1 and buffer2 change only at
        // the opcodes and the line end.
        if (lineend(str1) || file.eof || (str1[0] >= '2' && str1[0] <= '5')) {
            check(r, "buffer1", buffer1, textmax);
            check(r, "buffer2", buffer2, textmax);
            check(r, "tmpbuf", tmpbuf, stagemax);
        }
    } while (!file.eof);
    return r;
}
