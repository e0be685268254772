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

// Maps a DOS path "X:\DIR\FILE" onto the host: the drive directory drive
// without its trailing separators, then each backslash a directory step
// (host_dirsep).  Writes the host path into out (cap
// bytes) and sets from to where the DOS part starts, for open_nocase.
// Returns false with errno set when dos is not an absolute path with a
// drive letter or drive is empty (EINVAL), or the result does not fit
// (ENAMETOOLONG).
bool dospath_map(const char *dos, const char *drive, char *out, std::size_t cap, std::size_t &from);
