/*
 * Makes a randomly named folder under the system's temporary directory, fills it on request and
 * removes the whole tree with the object.
 */
#include "tempdir.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

tempdir::tempdir()
{
    // A fresh name that no other test took: creating the folder is the test
    // (mkdtemp is POSIX only).
    std::random_device seed;
    std::mt19937_64 pick(seed());
    for (int tries = 0; tries < 100; ++tries) {
        fs::path p = fs::temp_directory_path() / ("zarvit-test-" + std::to_string(pick()));
        // False means that a folder of this name exists, so another is drawn; other failures
        // throw.
        if (fs::create_directory(p)) {
            path = p.string();
            return;
        }
    }
    throw std::runtime_error("no scratch folder could be made");
}

tempdir::~tempdir()
{
    // Takes a failed removal's error, which would otherwise be thrown out of the destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
}

void tempdir::put(const std::string &rel, const std::string &content) const
{
    fs::path p = fs::path(path) / rel;
    fs::create_directories(p.parent_path());
    // Binary mode keeps Windows from writing "\n" as "\r\n".
    std::ofstream(p, std::ios::binary) << content;
}

void tempdir::mkdir(const std::string &rel) const
{
    fs::create_directories(fs::path(path) / rel);
}
