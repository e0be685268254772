// The programs' byte channels over real pipes: a signal that interrupts a
// read, a write or the wait for a stream, and a stream left non-blocking
// that is not ready yet, cost a wait, never a failure or a lost byte; a
// write of more than the pipe holds arrives whole.
#include "common/hostio.h"
#include "drive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<int> caught{0};

void count(int)
{
    ++caught;
}

// SIGUSR1 interrupts the calls of this process (no SA_RESTART) while the
// guard lives.
struct interrupting {
    struct sigaction old {};
    interrupting()
    {
        struct sigaction sa {};
        sa.sa_handler = count;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGUSR1, &sa, &old);
    }
    ~interrupting() { sigaction(SIGUSR1, &old, nullptr); }
};

struct pipe_pair {
    int fd[2] = {-1, -1};
    pipe_pair()
    {
        if (pipe2(fd, O_CLOEXEC) != 0)
            fd[0] = fd[1] = -1;
    }
    ~pipe_pair()
    {
        for (int f : fd)
            if (f >= 0)
                close(f);
    }
};

void set_nonblocking(int fd, bool on)
{
    int fl = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, on ? fl | O_NONBLOCK : fl & ~O_NONBLOCK);
}

// Fills the pipe that fd writes to; returns how many bytes it took.
std::size_t fill(int fd)
{
    set_nonblocking(fd, true);
    const std::string chunk(4096, 'f');
    std::size_t n = 0;
    for (long r; (r = write(fd, chunk.data(), chunk.size())) > 0;)
        n += static_cast<std::size_t>(r);
    // A pipe may take less than a whole chunk at its end.
    for (long r; (r = write(fd, "f", 1)) > 0;)
        n += static_cast<std::size_t>(r);
    set_nonblocking(fd, false);
    return n;
}

// Everything the pipe at fd gives until want bytes came, or nothing came
// for two seconds.
std::string drain(int fd, std::size_t want)
{
    std::string got;
    char buf[65536];
    while (got.size() < want) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0)
            break;
        long r = read(fd, buf, sizeof buf);
        if (r <= 0)
            break;
        got.append(buf, static_cast<std::size_t>(r));
    }
    return got;
}

struct channel_case {
    const char *name;
    bool writes;          // the call writes, else it reads
    bool nonblocking;     // its end of the pipe is non-blocking
    bool interrupt;       // signals come while it waits
    std::size_t length;   // bytes sent
};

const channel_case cases[] = {
    {"read, signals while it waits", false, false, true, 100},
    {"read, non-blocking, the writer comes late", false, true, false, 100},
    {"read, non-blocking, signals while it waits", false, true, true, 100},
    {"write, signals while the pipe is full", true, false, true, 100},
    {"write, non-blocking, the reader comes late", true, true, false, 100},
    {"write, non-blocking, signals while it waits", true, true, true, 100},
    // More than the pipe holds goes in several writes, each of which may
    // be cut short by a signal or by the room left.
    {"write of more than the pipe holds, signals", true, false, true, 200000},
    {"write of more than the pipe holds, non-blocking", true, true, false, 200000},
};

void PrintTo(const channel_case &c, std::ostream *os)
{
    *os << c.name;
}

class channel : public testing::TestWithParam<channel_case> {};

TEST_P(channel, waits_instead_of_failing)
{
    const channel_case &c = GetParam();
    interrupting guard;
    pipe_pair p;
    ASSERT_GE(p.fd[0], 0);
    std::string msg(c.length, '\0');
    for (std::size_t k = 0; k < msg.size(); ++k)
        msg[k] = static_cast<char>('a' + k % 23);
    const std::size_t filled = c.writes ? fill(p.fd[1]) : 0;
    set_nonblocking(p.fd[c.writes ? 1 : 0], c.nonblocking);

    // The other end acts late: first the signals (spaced, so that some
    // come while the call waits), then the data or the room it waits for.
    const pthread_t waiter = pthread_self();
    caught = 0;
    std::string received;
    std::thread other([&] {
        for (int k = 0; k < 3; ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            if (c.interrupt)
                pthread_kill(waiter, SIGUSR1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        if (c.writes)
            received = drain(p.fd[0], filled + msg.size());
        else
            (void)!write(p.fd[1], msg.data(), msg.size());
    });

    if (c.writes) {
        int fd = p.fd[1];
        errno = 0;
        bool ok = fdwriteall(fd, msg.data(), msg.size());
        EXPECT_TRUE(ok) << std::strerror(errno);
        other.join();
        ASSERT_EQ(received.size(), filled + msg.size());
        EXPECT_TRUE(received.compare(filled, msg.size(), msg) == 0) << "the bytes written differ";
    } else {
        int fd = p.fd[0];
        char buf[256];
        errno = 0;
        long r = fdread(&fd, buf, sizeof buf);
        int err = errno;
        other.join();
        ASSERT_EQ(r, static_cast<long>(msg.size())) << std::strerror(err);
        EXPECT_EQ(std::string(buf, msg.size()), msg);
    }
    if (c.interrupt) {
        EXPECT_EQ(caught, 3) << "the signals did not all arrive";
    }
}

INSTANTIATE_TEST_SUITE_P(cases, channel, testing::ValuesIn(cases),
                         [](const auto &info) { return testname(info.param.name); });

} // namespace
