// Every example of README.md and docs/*.md runs here, through the real
// programs, so that the documents cannot drift from what the programs do.
//
// The markup, in short (docs/contributing.md says it for writers):
//
//   ```zarvit file=greet.txt        a program file, for zarvit (or ```mellox,
//   1Hello,                         or ```program for both); file= names it,
//   2                               save= says how an editor saved it:
//   ```                             utf8-bom, utf16le, crlf (comma-separated);
//                                   from= a file of the source tree that the
//                                   block must show byte for byte
//
//   ```terminal typed="Ann"         a run of the program block above it: what
//   $ ./greet                       the terminal shows.  Leading lines that
//   Hello, Ann                      start with "$ " or a cmd prompt "C:\...> "
//   ```                             are the commands, shown but not run.
//
// A terminal block's attributes: typed="Ann\nBob" lines typed at the
// terminal (echoed there, so they stand in the transcript and are taken out
// of it to get the output); stdin="..." bytes piped in, not echoed; run=
// zarvit, mellox or quipner (default: the program block's interpreter);
// as= the name the program is started by (argv[0]; default the program
// file's name without .txt); from= a file of the source tree as the program
// instead of a block; program=none for a run with no program file at all
// (its message); cwd= how the transcript shows the folder it runs in
// (the real scratch folder is replaced by it); exit= the exit status
// (default 0).  A last line "(no line end)" says the output ends without
// one.  Standard error follows standard output in the transcript, as the
// programs write their one message after all output.  Values are double-
// quoted when they hold spaces, with \n, \t, \\, \" and \xHH escapes.
//
// Every fenced block must name its kind (the runnable ones above, or sh,
// console, bat, powershell, text, json, yaml, cmake, ini for what is shown
// only), there are no indented code blocks (a program in one would never
// run), and every program block is followed by at least one run.
#include "proc.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct example {
    std::string doc;          // file name below the source tree
    int line = 0;             // of the terminal block's opening fence
    std::string program;      // the program file's bytes, as saved
    std::string file;         // its name, for zarvit
    std::string run;          // zarvit, mellox or quipner
    std::string as;           // argv[0]
    std::string input;        // standard input
    std::vector<std::string> typed;
    std::string transcript;   // what the terminal shows, commands left out
    std::string cwd;          // shown for the scratch folder, or ""
    int status = 0;
    bool absent = false;      // no program file at all
};

struct parsed {
    std::vector<example> examples;
    std::vector<std::string> problems;
};

const std::set<std::string> shown_only = {"sh", "console", "bat", "powershell", "text",
                                          "json", "yaml", "cmake", "ini"};

// Splits an info string into its kind and key=value attributes.
bool attributes(const std::string &info, std::string &kind, std::map<std::string, std::string> &attrs,
                std::string &why)
{
    std::size_t k = 0;
    auto skip = [&] {
        while (k < info.size() && info[k] == ' ')
            ++k;
    };
    skip();
    while (k < info.size() && info[k] != ' ')
        kind += info[k++];
    for (skip(); k < info.size(); skip()) {
        std::size_t eq = info.find('=', k);
        if (eq == std::string::npos) {
            why = "an attribute without a value: " + info.substr(k);
            return false;
        }
        std::string key = info.substr(k, eq - k), value;
        k = eq + 1;
        if (k < info.size() && info[k] == '"') {
            for (++k; k < info.size() && info[k] != '"'; ++k) {
                char c = info[k];
                if (c == '\\' && k + 1 < info.size()) {
                    char e = info[++k];
                    if (e == 'n')
                        c = '\n';
                    else if (e == 't')
                        c = '\t';
                    else if (e == 'x' && k + 2 < info.size()) {
                        c = static_cast<char>(std::stoi(info.substr(k + 1, 2), nullptr, 16));
                        k += 2;
                    } else
                        c = e;
                }
                value += c;
            }
            if (k == info.size()) {
                why = "an unclosed quote in " + key;
                return false;
            }
            ++k;
        } else {
            while (k < info.size() && info[k] != ' ')
                value += info[k++];
        }
        attrs[key] = value;
    }
    return true;
}

// The bytes an editor writes for the text of a block when saving it so.
std::string saved(std::string text, const std::string &how, std::string &why)
{
    std::stringstream ways(how);
    for (std::string way; std::getline(ways, way, ',');) {
        if (way == "crlf") {
            std::string t;
            for (char c : text)
                t += c == '\n' ? std::string("\r\n") : std::string(1, c);
            text = t;
        } else if (way == "utf8-bom") {
            text = "\xEF\xBB\xBF" + text;
        } else if (way == "utf16le") {
            std::string t = "\xFF\xFE";
            for (char c : text)
                t += std::string{c, '\0'};
            text = t;
        } else {
            why = "save=" + way + " is not a way of saving";
        }
    }
    return text;
}

std::string slurp(const fs::path &p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool command(const std::string &line)
{
    if (line.rfind("$ ", 0) == 0)
        return true;
    // A cmd prompt: a drive, a colon, a path, "> ".
    return line.size() > 3 && line[1] == ':' && line[2] == '\\' && line.find("> ") != std::string::npos;
}

// The program file's name without ".txt", as zarvit is started to run it.
std::string stem(const std::string &file)
{
    std::string s = fs::path(file).filename().string();
    return s.size() > 4 && s.compare(s.size() - 4, 4, ".txt") == 0 ? s.substr(0, s.size() - 4) : s;
}

// The length of the run of backticks or tildes that opens or closes a fenced
// block on this line (indented at most 3 spaces), or 0.
std::size_t fence_run(const std::string &l)
{
    std::size_t i = l.find_first_not_of(' ');
    if (i == std::string::npos || i > 3 || (l[i] != '`' && l[i] != '~'))
        return 0;
    std::size_t n = l.find_first_not_of(l[i], i);
    n = (n == std::string::npos ? l.size() : n) - i;
    return n >= 3 ? n : 0;
}

parsed parse(const std::string &doc, const std::string &text, const fs::path &root)
{
    parsed r;
    std::vector<std::string> lines;
    {
        std::stringstream in(text);
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
    }
    auto problem = [&](std::size_t at, const std::string &what) {
        r.problems.push_back(doc + ":" + std::to_string(at + 1) + ": " + what);
    };
    // The program block the next runs belong to, and whether one ran it.
    std::string program, file, kind;
    std::size_t program_at = 0;
    bool have_program = false, program_ran = false;
    auto close_program = [&] {
        if (have_program && !program_ran)
            problem(program_at, "a program block with no terminal block after it");
    };
    bool blank_before = true;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string &l = lines[k];
        std::size_t indent = l.find_first_not_of(' ');
        std::size_t run = fence_run(l);
        if (run == 0) {
            if (blank_before && indent != std::string::npos && (indent >= 4 || l[0] == '\t'))
                problem(k, "an indented code block: fence it and name its kind");
            blank_before = indent == std::string::npos;
            continue;
        }
        const char mark = l[indent];
        const std::size_t open = k;
        std::string info = l.substr(indent + run), body;
        for (++k; k < lines.size(); ++k) {
            std::size_t close = fence_run(lines[k]);
            std::size_t i = lines[k].find_first_not_of(' ');
            if (close >= run && lines[k][i] == mark &&
                lines[k].find_first_not_of(' ', i + close) == std::string::npos)
                break;
            // A fence indented (in a list) takes its indentation off each line.
            std::size_t off = std::min(indent, lines[k].find_first_not_of(' '));
            body += lines[k].substr(std::min(off, lines[k].size())) + "\n";
        }
        if (k == lines.size()) {
            problem(open, "a fenced block that is never closed");
            break;
        }
        blank_before = false;
        std::string blockkind, why;
        std::map<std::string, std::string> attrs;
        if (!attributes(info, blockkind, attrs, why)) {
            problem(open, why);
            continue;
        }
        if (blockkind == "zarvit" || blockkind == "mellox" || blockkind == "program") {
            close_program();
            for (const auto &[key, value] : attrs)
                if (key != "file" && key != "save" && key != "from")
                    problem(open, "a program block takes file=, save= and from=, not " + key + "=");
            program = saved(body, attrs.count("save") ? attrs["save"] : "", why);
            if (!why.empty())
                problem(open, why);
            file = attrs.count("file") ? attrs["file"] : "prog.txt";
            if (attrs.count("from")) {
                if (slurp(root / attrs["from"]) != program)
                    problem(open, "the block is not " + attrs["from"] + " byte for byte");
                if (!attrs.count("file"))
                    file = fs::path(attrs["from"]).filename().string();
            }
            kind = blockkind == "mellox" ? "mellox" : "zarvit";
            program_at = open;
            have_program = true;
            program_ran = false;
            continue;
        }
        if (blockkind != "terminal") {
            if (!shown_only.count(blockkind))
                problem(open, "a fenced block of no known kind: \"" + blockkind + "\"");
            continue;
        }
        example e;
        e.doc = doc;
        e.line = static_cast<int>(open + 1);
        static const std::set<std::string> keys = {"typed", "stdin", "run", "as", "from", "cwd", "exit",
                                                   "program"};
        for (const auto &[key, value] : attrs)
            if (!keys.count(key))
                problem(open, "a terminal block takes no " + key + "=");
        e.run = attrs.count("run") ? attrs["run"] : attrs.count("from") || !have_program ? "zarvit" : kind;
        if (e.run != "zarvit" && e.run != "mellox" && e.run != "quipner")
            problem(open, "run=" + e.run + " is none of the programs");
        if (attrs.count("program") && attrs["program"] != "none")
            problem(open, "program= takes only none");
        if (attrs.count("program")) {
            e.absent = true;
            e.file = e.run == "zarvit" ? stem(attrs.count("as") ? attrs["as"] : "prog") + ".txt" : "";
        } else if (attrs.count("from")) {
            if (!fs::is_regular_file(root / attrs["from"])) {
                problem(open, "from=" + attrs["from"] + " is no file of the source tree");
                continue;
            }
            e.program = slurp(root / attrs["from"]);
            e.file = fs::path(attrs["from"]).filename().string();
        } else if (e.run != "quipner") {
            if (!have_program) {
                problem(open, "a terminal block with no program block above it");
                continue;
            }
            e.program = program;
            e.file = file;
            program_ran = true;
        }
        e.as = attrs.count("as") ? attrs["as"] : e.run == "mellox" ? "mellox" : e.run == "quipner" ? "quipner"
                                                                                                   : stem(e.file);
        if (attrs.count("stdin"))
            e.input = attrs["stdin"];
        if (attrs.count("typed")) {
            std::stringstream t(attrs["typed"]);
            for (std::string w; std::getline(t, w);) {
                e.typed.push_back(w);
                e.input += w + "\n";
            }
        }
        e.cwd = attrs.count("cwd") ? attrs["cwd"] : "";
        e.status = attrs.count("exit") ? std::atoi(attrs["exit"].c_str()) : 0;
        // The commands first, then what the run shows.
        std::stringstream in(body);
        std::string shown, l2;
        bool commands = true;
        while (std::getline(in, l2)) {
            if (commands && command(l2))
                continue;
            commands = false;
            shown += l2 + "\n";
        }
        const std::string noend = "(no line end)\n";
        if (shown.size() >= noend.size() && shown.compare(shown.size() - noend.size(), noend.size(), noend) == 0) {
            shown.resize(shown.size() - noend.size());
            if (!shown.empty())
                shown.pop_back();
        }
        e.transcript = shown;
        r.examples.push_back(e);
    }
    close_program();
    return r;
}

// The documents: the README and every page of docs/.
std::vector<std::string> documents()
{
    std::vector<std::string> docs{"README.md"};
    std::vector<std::string> pages;
    for (const auto &e : fs::directory_iterator(fs::path(SOURCE_DIR) / "docs"))
        if (e.path().extension() == ".md")
            pages.push_back("docs/" + e.path().filename().string());
    std::sort(pages.begin(), pages.end());
    docs.insert(docs.end(), pages.begin(), pages.end());
    return docs;
}

const std::vector<example> &all_examples()
{
    static const std::vector<example> all = [] {
        std::vector<example> v;
        for (const std::string &d : documents()) {
            parsed p = parse(d, slurp(fs::path(SOURCE_DIR) / d), SOURCE_DIR);
            v.insert(v.end(), p.examples.begin(), p.examples.end());
        }
        return v;
    }();
    return all;
}

// What a program writes, from what the terminal shows: the echo of each
// typed line taken out, the first one at the end of a line from where the
// echo of the line before it stood.
bool output_of(const example &e, std::string &out, std::string &why)
{
    out = e.transcript;
    std::size_t from = 0;
    for (const std::string &w : e.typed) {
        std::size_t at = out.find(w + "\n", from);
        if (at == std::string::npos) {
            why = "the typed line \"" + w + "\" does not end a line of the transcript";
            return false;
        }
        out.erase(at, w.size() + 1);
        from = at;
    }
    return true;
}

std::string replaced(std::string s, const std::string &what, const std::string &with)
{
    if (what.empty())
        return s;
    for (std::size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += with.size())
        s.replace(at, what.size(), with);
    return s;
}

class doc_example : public testing::TestWithParam<example> {};

TEST_P(doc_example, runs_as_shown)
{
    const example &e = GetParam();
    std::string expected, why;
    ASSERT_TRUE(output_of(e, expected, why)) << e.doc << ":" << e.line << ": " << why;
    tempdir d;
    std::vector<std::string> env;
    std::string exe = e.run == "zarvit" ? ZARVIT_EXE : e.run == "mellox" ? MELLOX_EXE : QUIPNER_EXE;
    if (e.run == "zarvit" && !e.absent)
        d.put(e.file, e.program);
    if (e.run == "mellox") {
        if (!e.absent)
            d.put("drive_c/BORLANDC/BIN/TEST.TXT", e.program);
        env.push_back("MELLOX_DRIVE_C=drive_c");
    }
    finished r = run({exe, {e.as}, d.path, env}, e.input);
    const std::string real = fs::canonical(d.path).string();
    std::string got = r.out + r.err;
    if (!e.cwd.empty())
        got = replaced(got, real, e.cwd);
    EXPECT_FALSE(r.timed_out) << e.doc << ":" << e.line;
    EXPECT_EQ(got, expected) << e.doc << ":" << e.line << ": the output differs from the document";
    EXPECT_EQ(r.status, e.status) << e.doc << ":" << e.line << ": exit status";
}

std::string name_of(const testing::TestParamInfo<example> &i)
{
    std::string n = i.param.doc + "_" + std::to_string(i.param.line);
    for (char &c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(docs, doc_example, testing::ValuesIn(all_examples()), name_of);

// The markup of every document holds: no example escapes the test.
TEST(doc_markup, every_document_is_well_formed)
{
    for (const std::string &d : documents()) {
        parsed p = parse(d, slurp(fs::path(SOURCE_DIR) / d), SOURCE_DIR);
        for (const std::string &problem : p.problems)
            ADD_FAILURE() << problem;
    }
    EXPECT_FALSE(all_examples().empty());
}

// The check finds what it is there to find.
TEST(doc_markup, finds_examples_that_would_escape)
{
    const struct {
        const char *name;
        std::string text;
        std::string problem;   // the start of the first problem, "" for none
    } table[] = {
        {"a program and its run", "```zarvit\n1a\n2\n```\n\n```terminal\na\n```\n", ""},
        {"a program without a run", "```zarvit\n1a\n2\n```\n", "t.md:1: a program block with no"},
        {"a program in an indented block", "Text.\n\n    1a\n    2\n", "t.md:3: an indented code block"},
        {"a bare fence", "```\n1a\n```\n", "t.md:1: a fenced block of no known kind"},
        {"a misspelt kind", "```zarivt\n1a\n```\n", "t.md:1: a fenced block of no known kind"},
        {"an unknown attribute", "```zarvit\n2\n```\n```terminal typo=1\n```\n", "t.md:4: a terminal block takes no"},
        {"an unclosed fence", "```sh\nls\n", "t.md:1: a fenced block that is never closed"},
        {"a run with no program", "```terminal\nx\n```\n", "t.md:1: a terminal block with no program"},
        {"a block that is not the file it names", "```zarvit from=examples/hello.txt\n1x\n```\n```terminal\n```\n",
         "t.md:1: the block is not examples/hello.txt"},
        {"a longer fence holds a shorter one", "````text\n```zarvit\n1a\n```\n````\n", ""},
    };
    for (const auto &t : table) {
        parsed p = parse("t.md", t.text, SOURCE_DIR);
        if (t.problem.empty())
            EXPECT_TRUE(p.problems.empty()) << t.name << ": " << (p.problems.empty() ? "" : p.problems[0]);
        else
            EXPECT_TRUE(!p.problems.empty() && p.problems[0].rfind(t.problem, 0) == 0)
                << t.name << ": " << (p.problems.empty() ? "no problem found" : p.problems[0]);
    }
}

TEST(doc_markup, reads_a_terminal_block)
{
    parsed p = parse("t.md",
                     "```mellox save=crlf\n1Hi\n```\n"
                     "```terminal typed=\"Ann Lee\\nBob\" cwd=/home/ann exit=1\n"
                     "$ ./greet\nName? Ann Lee\nBob\nHi\n(no line end)\n```\n",
                     SOURCE_DIR);
    ASSERT_EQ(p.problems.size(), 0u) << p.problems[0];
    ASSERT_EQ(p.examples.size(), 1u);
    const example &e = p.examples[0];
    EXPECT_EQ(e.program, "1Hi\r\n");
    EXPECT_EQ(e.run, "mellox");
    EXPECT_EQ(e.input, "Ann Lee\nBob\n");
    EXPECT_EQ(e.transcript, "Name? Ann Lee\nBob\nHi");
    EXPECT_EQ(e.cwd, "/home/ann");
    EXPECT_EQ(e.status, 1);
    std::string out, why;
    EXPECT_TRUE(output_of(e, out, why)) << why;
    EXPECT_EQ(out, "Name? Hi");
}

} // namespace
