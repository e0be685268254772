#include "tempdir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

tempdir::tempdir()
{
    std::string tmpl = (fs::temp_directory_path() / "zarvit-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    path = tmpl;
}

tempdir::~tempdir()
{
    std::error_code ec;
    fs::remove_all(path, ec);
}

void tempdir::put(const std::string &rel, const std::string &content) const
{
    fs::path p = fs::path(path) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

void tempdir::mkdir(const std::string &rel) const
{
    fs::create_directories(fs::path(path) / rel);
}
