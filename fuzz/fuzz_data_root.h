#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "system/file_path_guard.h"

// A data root of the harness's own: a fresh folder under the temporary
// folder, made the file layer's data root so that a reader opens what the
// harness writes there. Its name is short, as the game's data paths are
// (63 bytes at most). The folder and everything in it go when the harness
// ends (libFuzzer ends a run with exit, which runs this destructor; a crash
// leaves it).
class FuzzDataRoot {
public:
    FuzzDataRoot()
    {
        std::error_code error;
        std::string pattern =
            (std::filesystem::temp_directory_path(error) / "varnel-fuzz-XXXXXX").string();
        if (error || ::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        m_path = pattern + "/";
        SetDataRootFolder(m_path.c_str());
    }
    ~FuzzDataRoot()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    FuzzDataRoot(const FuzzDataRoot&) = delete;
    FuzzDataRoot& operator=(const FuzzDataRoot&) = delete;

    // The root, ending with a slash.
    const std::string& Path() const { return m_path; }

    // The path of `name` under the root, its folders made.
    std::string File(const std::string& name) const
    {
        const std::filesystem::path path = m_path + name;
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) {
            std::abort();
        }
        return path.string();
    }

    // Writes the bytes whole as `name` under the root and answers its path;
    // a harness that cannot ends, since its reader would otherwise be handed
    // some other bytes than the input.
    std::string Write(const std::string& name, const uint8_t* data, size_t size) const
    {
        const std::string path = File(name);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || (size != 0 && std::fwrite(data, 1, size, file) != size) ||
            std::fclose(file) != 0) {
            std::abort();
        }
        return path;
    }

private:
    std::string m_path;
};
