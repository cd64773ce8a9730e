#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A file the pack tool writes beside its packs: its folders are made, a
// failed open or write is said on the console and counts as a failure of
// the run, and nothing is written through a file that did not open.
class CToolFile {
public:
    CToolFile() = default;
    ~CToolFile();
    CToolFile(const CToolFile&) = delete;
    CToolFile& operator=(const CToolFile&) = delete;

    // Opens with a C mode ("wb", "w", "a"); false (said) when it does not open.
    bool Open(const std::string& path, const char* mode);
    bool IsOpen() const { return m_file != nullptr; }
    void Write(const void* data, size_t size);
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Closes the file; false (said) when a write or the close failed.
    bool Close();

private:
    FILE* m_file = nullptr;
    std::string m_path;
    bool m_ok = true;
};

// Deletes a file of the data tree; nothing when it is not there.
void RemoveToolFile(const std::string& path);
// The size of a file of the data tree; -1 when it is not there.
int64_t ToolFileSize(const std::string& path);

// The names of the files of a folder of the data tree that match `pattern`
// ('*' any run of characters, '?' one; ASCII case ignored), sorted without
// regard to case so that every run walks them in one order. None when the
// folder is not there.
std::vector<std::string> ListToolFolder(const std::string& folder, const std::string& pattern);
