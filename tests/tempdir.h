// A scratch folder for tests that need the real file system.
#pragma once

#include <string>

struct tempdir {
    std::string path;
    tempdir();
    ~tempdir();
    tempdir(const tempdir &) = delete;
    tempdir &operator=(const tempdir &) = delete;

    // Writes a file (making its folders) below the scratch folder.
    void put(const std::string &rel, const std::string &content) const;
    void mkdir(const std::string &rel) const;
};
