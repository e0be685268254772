/*
 * Starts a program as a child process on three pipes and gathers its output, exit status and peak
 * memory. The constructor forks and sets up the streams; pump() then moves what arrives into two
 * buffers that read_until() and wait() share, so text returned by the first is still in the result
 * of the second. A stream or process that is done with is marked -1, and the destructor goes by
 * that mark. wait() reaps the child, so it is called once, after the other calls.
 */
#include "proc.h"
#include "emulator.h"

#include <cstdlib>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <cstddef>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Close-on-exec keeps these descriptors out of the started program; the copies dup2 makes on 0, 1
// and 2 do not carry the flag and survive.
void pipe_or_throw(int p[2])
{
    if (pipe2(p, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
}

// The pointers lead into v's own strings, so v must outlive the result unchanged. execve finds the
// end of the list by the null.
std::vector<char *> cstrings(std::vector<std::string> &v)
{
    std::vector<char *> r;
    for (auto &s : v)
        r.push_back(s.data());
    r.push_back(nullptr);
    return r;
}

} // namespace

bool fail_calls(long nr, int fd, int err)
{
    // Jumps count from the next instruction: another nr skips three, to ALLOW, and another fd
    // skips one, also to ALLOW. With a negative fd both outcomes of the second test skip none and
    // reach the ERRNO return.
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(nr), 0, 3),
        // The low half of the first argument (both hosts are little-endian).
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(fd), 0,
                 static_cast<unsigned char>(fd < 0 ? 0 : 1)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(err) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog prog{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
    // The kernel takes a filter from an unprivileged process only once no_new_privs is set, so
    // this comes first.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) == 0;
}

bool emulated()
{
    const std::vector<std::string> emulator{TEST_EMULATOR};
    return !emulator.empty();
}

launch launch_of(const std::string &exe, const std::vector<std::string> &argv)
{
    const std::vector<std::string> emulator{TEST_EMULATOR};
    if (emulator.empty())
        return {exe, argv};
    // With the emulator "emu", exe "/b/zarvit" and argv {"hello", "x"} this builds: emu -0 hello
    // /b/zarvit x.
    launch l{emulator.front(), emulator};
    if (!argv.empty())
        l.argv.insert(l.argv.end(), {"-0", argv.front()});
    l.argv.push_back(exe);
    if (!argv.empty())
        l.argv.insert(l.argv.end(), argv.begin() + 1, argv.end());
    return l;
}

child::child(const spawn_opts &o)
{
    int in[2], out[2], err[2];
    pipe_or_throw(in);
    pipe_or_throw(out);
    pipe_or_throw(err);
    launch l = launch_of(o.exe, o.argv);
    std::vector<std::string> &argv = l.argv;
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LC_ALL=C"};
    // The scanning path the suite was told to run on is the programs' too,
    // unless the test names one.
    const std::string simd = "ZARVIT_SIMD=";
    bool named = false;
    for (const std::string &v : o.env)
        named = named || v.compare(0, simd.size(), simd) == 0;
    if (const char *path = std::getenv("ZARVIT_SIMD"); path && !named)
        env.push_back(simd + path);
    env.insert(env.end(), o.env.begin(), o.env.end());
    // Taken after the last change to argv and env, since growing either vector could move the
    // strings pointed to.
    std::vector<char *> cargv = cstrings(argv), cenv = cstrings(env);

    // A child that has gone must not take the test down with it.
    signal(SIGPIPE, SIG_IGN);
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // An ignored signal stays ignored across execve, so the program would otherwise not start
        // with the usual SIGPIPE.
        signal(SIGPIPE, SIG_DFL);
        if (o.close_in)
            close(0);
        else
            dup2(in[0], 0);
        if (o.close_out)
            close(1);
        else if (!o.out_path.empty()) {
            int fd = open(o.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
        } else
            dup2(out[1], 1);
        dup2(err[1], 2);
        // The flag belongs to the pipe's end, not to the descriptor. The parent holds the opposite
        // ends, so its own reads and writes still block.
        if (o.nonblocking)
            for (int fd : {0, 1})
                fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        if (!o.cwd.empty() && chdir(o.cwd.c_str()) != 0)
            _exit(126);
        // The filter outlasts execve. Statuses 125, 126 and 127 tell a refused filter, a failed
        // chdir and a failed execve apart.
        if (o.close_out_fails && !fail_calls(SYS_close, 1, EIO))
            _exit(125);
        execve(l.file.c_str(), cargv.data(), cenv.data());
        _exit(127);
    }
    // If the parent kept the write ends, its reads would never meet the end of the stream.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
}

child::~child()
{
    // After wait() pid_ is -1, so a process number already given back is not signalled.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_, out_, err_})
        if (fd >= 0)
            close(fd);
}

// Moves whatever the child has written into the buffers, waiting up to ms
// for something; false when both streams are closed.
bool child::pump(int ms)
{
    pollfd set[2];
    int n = 0;
    for (int fd : {out_, err_})
        if (fd >= 0)
            set[n++] = {fd, POLLIN, 0};
    if (n == 0)
        return false;
    // A timeout or an interrupted poll counts as still open; the callers keep the deadline.
    if (poll(set, n, ms) <= 0)
        return true;
    for (int k = 0; k < n; ++k) {
        // A hang-up may come with bytes still in the pipe, so it is read too; only a read without
        // data closes the stream.
        if (!(set[k].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        bool is_out = set[k].fd == out_;
        char buf[65536];
        long r = read(set[k].fd, buf, sizeof buf);
        if (r > 0)
            (is_out ? out_buf_ : err_buf_).append(buf, r);
        else {
            close(set[k].fd);
            (is_out ? out_ : err_) = -1;
        }
    }
    return true;
}

std::string child::read_until(const std::string &want, int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (out_buf_.find(want) == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0 || out_ < 0)
            break;
        pump(static_cast<int>(left));
    }
    return out_buf_;
}

void child::send(const std::string &s)
{
    std::size_t done = 0;
    while (done < s.size()) {
        long r = write(in_, s.data() + done, s.size() - done);
        // With SIGPIPE ignored, a write to a child that has gone returns -1, and the rest of s is
        // dropped.
        if (r <= 0)
            break;
        done += r;
    }
}

void child::close_input()
{
    if (in_ >= 0)
        close(in_);
    in_ = -1;
}

void child::close_output()
{
    if (out_ >= 0)
        close(out_);
    out_ = -1;
}

finished child::wait(int ms)
{
    finished f;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int st = 0;
    rusage use{};
    for (;;) {
        pid_t r = wait4(pid_, &st, WNOHANG, &use);
        if (r == pid_)
            break;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            f.timed_out = true;
            kill(pid_, SIGKILL);
            wait4(pid_, &st, 0, &use);
            break;
        }
        // Pumping in slices of at most 20 ms keeps a child from blocking on a full pipe and soon
        // notices its exit. With both streams closed pump() returns at once, and the sleep
        // prevents a busy loop.
        if (!pump(std::min<long>(left, 20)))
            usleep(1000);
    }
    pid_ = -1;
    // Drain what the child left in the pipes.
    for (int k = 0; k < 100 && pump(10);)
        ++k;
    f.out = out_buf_;
    f.err = err_buf_;
    f.maxrss_kb = use.ru_maxrss;
    // A child ended by SIGKILL, signal 9, gives 128 + 9 = 137.
    f.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return f;
}

finished run(const spawn_opts &o, const std::string &input, int ms)
{
    child c(o);
    c.send(input);
    c.close_input();
    return c.wait(ms);
}
