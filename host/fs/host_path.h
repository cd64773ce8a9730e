#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Host file names. The game asks for lower-cased paths, but files on disk may
// carry any case: when a path does not exist as given, each component is
// matched against its folder without regard to ASCII case.

// Answers the path of an existing file or folder that matches `path`, or an
// empty string when there is none.
std::string HostFindPath(const std::string& path);

// Answers the path to create `path` at: every existing folder on the way is
// matched without regard to case, the rest is kept as given.
std::string HostCreatePath(const std::string& path);

// fopen through the matching above: reading modes open an existing match,
// writing modes create under the matched folders.
FILE* HostOpenFile(const std::string& path, const char* mode);

bool HostPathExists(const std::string& path);

// The names in the folder at `path` (matched as above), without "." and
// "..", in the order the system gives; empty when it cannot be read.
std::vector<std::string> HostListFolder(const std::string& path);
// Removes the file at `path`; whether it is gone.
bool HostRemoveFile(const std::string& path);

// Creates every missing folder of `path` (the path itself is a folder).
bool HostMakeDirs(const std::string& path);

// Writes `size` bytes to a temporary file beside `path` and renames it into
// place, so an interrupted write never leaves a partial file behind. When it
// fails, *error (if given) tells why: the step and the system's reason.
bool HostWriteFileAtomic(const std::string& path, const void* data, size_t size,
                         std::string* error = nullptr);

// The user folder (saves, "config.bin", screenshots, the registry file):
// $VARNEL_USER_DIR, else $XDG_DATA_HOME/varnel, else ~/.local/share/varnel.
// Created when missing. Ends without a slash.
std::string HostUserDir();

// Whether `dir` serves as the user folder: it is made when missing and a
// file can be created in it. When not, *error tells why (the system's
// reason).
bool HostCheckUserDir(const std::string& dir, std::string* error);

// Whether `dir` can serve as the data root: an existing folder that holds
// at least one entry. When not, *problem tells why.
bool HostCheckDataRoot(const std::string& dir, std::string* problem);

// The folder that holds the running program. Ends without a slash.
std::string HostProgramDir();
