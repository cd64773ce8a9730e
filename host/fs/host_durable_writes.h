#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Whole files put in place one after another and made durable together.
// Each is written to a temporary file beside its place, its data synced and
// the file renamed into place, so a crash leaves it whole, old or new.
// Finish then syncs once each folder that took a new name or a new folder,
// after which every file written survives a power loss: one sync of each
// folder for a set of files in place of one per file.
class HostDurableWrites {
public:
    // HostMakeDirs, keeping the folders that take a folder it makes.
    bool MakeDirs(const std::string& path);
    // False when the file could not be written, synced or renamed; the old
    // file then stands and *error (if given) tells why: the step and the
    // system's reason.
    bool WriteAtomic(const std::string& path, const void* data, size_t size,
                     std::string* error = nullptr);
    // Renames the file `from` to `to` (which it replaces), keeping the
    // folder that took the new name; false when it could not.
    bool Rename(const std::string& from, const std::string& to);
    // Syncs the folders kept since the last Finish, each once, and forgets
    // them; false when one could not be synced.
    [[nodiscard]] bool Finish();

private:
    void Keep(const std::string& folder);

    std::vector<std::string> m_folders;
};

// Writes `size` bytes aside and renames them into place with no sync at
// all: for files that can be made again (a cache), where a power loss may
// cost the new file but never leaves a partial one in its place.
bool HostWriteFileAside(const std::string& path, const void* data, size_t size);
