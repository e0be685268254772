// Starting the real programs, for what only a process shows: its own name,
// its current directory, its streams and its exit status.
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

struct spawn_opts {
    spawn_opts(std::string e, std::vector<std::string> a, std::string c = "",
               std::vector<std::string> v = {})
        : exe(std::move(e)), argv(std::move(a)), cwd(std::move(c)), env(std::move(v)) {}
    std::string exe;                 // the file to run
    std::vector<std::string> argv;   // argv[0] included; empty for no argv at all
    std::string cwd;                 // "" for the test's own
    std::vector<std::string> env;    // NAME=value added to a minimal environment
    std::string out_path;            // standard output to this file instead of a pipe
    bool close_out = false;          // start with standard output closed
    bool close_in = false;           // start with standard input closed
    bool nonblocking = false;        // hand both pipes over with O_NONBLOCK set
    bool close_out_fails = false;    // closing standard output fails with EIO, as a
                                     // file system may report a lost write there
};

struct finished {
    std::string out;
    std::string err;
    int status = -1;                 // exit status, or 128 + signal
    bool timed_out = false;
    long maxrss_kb = 0;              // peak resident memory of the child
};

class child {
public:
    explicit child(const spawn_opts &o);
    ~child();
    child(const child &) = delete;
    child &operator=(const child &) = delete;

    // Reads standard output until it holds want or ms pass; returns all so far.
    std::string read_until(const std::string &want, int ms);
    void send(const std::string &s);
    void close_input();
    // Closes the read side of standard output, as a reader that goes away.
    void close_output();
    // Collects the rest and waits; a child still running after ms is killed.
    finished wait(int ms);

private:
    bool pump(int ms);
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string out_buf_, err_buf_;
};

// Runs to the end with the given standard input.
finished run(const spawn_opts &o, const std::string &input = "", int ms = 10000);

// In a cross build the programs are the target's and start only through
// its emulator (qemu-user, which is given argv[0] with -0); natively they
// start as they are.
struct launch {
    std::string file;                // what to execve
    std::vector<std::string> argv;
};
launch launch_of(const std::string &exe, const std::vector<std::string> &argv);
// From here on, in this process and what it starts, the system call nr
// fails with err and does nothing, when its first argument is fd (any
// first argument when fd is -1).  The kernel filters the call, so this
// holds for a static program too.  False when the kernel refuses.
bool fail_calls(long nr, int fd, int err);

// True when the programs start through an emulator.  qemu-user always hands
// a program an argv[0], so a start with no argv at all cannot be made.
bool emulated();
