// Finding files the way the DOS file system did: names match whatever
// their letter case.
#pragma once

#include <cstddef>

// Opens path for reading.  Each component from offset from on is looked up
// by its exact name first, then by a name that differs only in ASCII letter
// case (the first in byte order when several do); an entry of the exact
// name, even a symbolic link that leads nowhere, is never passed over for
// another letter case.  When a folder cannot be listed, errno says why
// (EACCES), not ENOENT.  The components found
// are written back into path, so that on failure path shows what was
// tried.  On Windows the file system itself finds a name in any letter
// case, and path stays as given.  Returns the file descriptor, never one of the standard streams',
// or -1 with errno set.
int open_nocase(char *path, std::size_t from);

// The host's directory separator, which dospath_map writes, and whether c
// separates directories on this host (Windows takes both slashes).
extern const char host_dirsep;
bool host_isdirsep(char c);

// The folder that the relative path is taken from, for messages that say
// where a file was looked for: the current folder with a separator after
// it, written into out (cap bytes).  Empty when path needs none (it is
// absolute) or the current folder cannot be found (removed, or longer
// than cap).  Returns its length.
std::size_t host_base(const char *path, char *out, std::size_t cap);

// Room for such a folder, on every host: a Windows path may be longer
// than the 260 characters of PATH_MAX there.
constexpr std::size_t host_path_cap = 4096;

// Maps a DOS path "X:\DIR\FILE" onto the host: the drive directory drive
// without its trailing separators, then each backslash a directory step
// (host_dirsep).  Writes the host path into out (cap
// bytes) and sets from to where the DOS part starts, for open_nocase;
// from is set also when the result does not fit, so that a message can
// name the path from drive[0..from) and the rest.
// Returns false with errno set when dos is not an absolute path with a
// drive letter or drive is empty (EINVAL), or the result does not fit
// (ENAMETOOLONG).
bool dospath_map(const char *dos, const char *drive, char *out, std::size_t cap, std::size_t &from);
