#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A file the pack tool writes beside its packs, whole: its text is kept in
// memory and written aside and renamed into place on Close, so a write that
// fails part-way leaves the file that was there whole. Its folders are made
// on Open; a failure is said on the console with its reason and counts as a
// failure of the run. A file that is not closed is not written.
class CToolFile {
public:
    CToolFile() = default;
    ~CToolFile();
    CToolFile(const CToolFile&) = delete;
    CToolFile& operator=(const CToolFile&) = delete;

    // Starts the file with a C mode: "wb" or "w" anew, "a" after what the
    // file holds. False (said) when its folder cannot be made or the file it
    // appends to cannot be read.
    bool Open(const std::string& path, const char* mode);
    bool IsOpen() const { return m_open; }
    void Write(const void* data, size_t size);
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Writes the file; false (said) when that failed.
    bool Close();

private:
    std::string m_path;
    std::string m_text;
    bool m_open = false;
};

// Why the file of the data tree at `path` cannot be read whole: it is a
// folder, no regular file or over 2 GiB; empty when it can be, or when it
// is not there.
std::string ToolFileUnreadable(const std::string& path);
// Deletes a file of the data tree; nothing when it is not there.
void RemoveToolFile(const std::string& path);
// The size of a file of the data tree; -1 when it is not there.
int64_t ToolFileSize(const std::string& path);

// The names of the files of a folder of the data tree that match `pattern`
// ('*' any run of characters, '?' one; ASCII case ignored), sorted without
// regard to case so that every run walks them in one order. None when the
// folder is not there.
std::vector<std::string> ListToolFolder(const std::string& folder, const std::string& pattern);
