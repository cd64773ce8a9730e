#include "tools/pack_tool_file.h"

#include <algorithm>
#include <cstdarg>
#include <filesystem>

#include "host/fs/host_path.h"
#include "tools/pack_tool_result.h"

namespace {

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool MatchesPattern(const char* name, const char* pattern)
{
    if (*pattern == '\0') {
        return *name == '\0';
    }
    if (*pattern == '*') {
        for (const char* at = name;; ++at) {
            if (MatchesPattern(at, pattern + 1)) {
                return true;
            }
            if (*at == '\0') {
                return false;
            }
        }
    }
    if (*name == '\0' || (*pattern != '?' && LowerAscii(*name) != LowerAscii(*pattern))) {
        return false;
    }
    return MatchesPattern(name + 1, pattern + 1);
}

// Names that differ only in case keep a fixed order too.
bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    const auto less = [](char x, char y) { return LowerAscii(x) < LowerAscii(y); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less)) {
        return true;
    }
    return !std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), less) && a < b;
}

} // namespace

CToolFile::~CToolFile()
{
    Close();
}

bool CToolFile::Open(const std::string& path, const char* mode)
{
    Close();
    m_path = path;
    m_ok = true;
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos) {
        HostMakeDirs(path.substr(0, slash));
    }
    m_file = HostOpenFile(path, mode);
    if (m_file == nullptr) {
        PackToolFailure("%s open is failed★★★★\n", path.c_str());
        return false;
    }
    return true;
}

void CToolFile::Write(const void* data, size_t size)
{
    if (m_file != nullptr && size > 0 && std::fwrite(data, 1, size, m_file) != size) {
        m_ok = false;
    }
}

void CToolFile::Print(const char* format, ...)
{
    if (m_file == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    if (std::vfprintf(m_file, format, args) < 0) {
        m_ok = false;
    }
    va_end(args);
}

bool CToolFile::Close()
{
    if (m_file == nullptr) {
        return true;
    }
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (!closed || !m_ok) {
        PackToolFailure("%s could not be written\n", m_path.c_str());
        return false;
    }
    return true;
}

void RemoveToolFile(const std::string& path)
{
    const std::string found = HostFindPath(path);
    if (!found.empty()) {
        std::error_code error;
        std::filesystem::remove(found, error);
    }
}

int64_t ToolFileSize(const std::string& path)
{
    const std::string found = HostFindPath(path);
    std::error_code error;
    const auto size = found.empty() ? 0 : std::filesystem::file_size(found, error);
    return found.empty() || error ? -1 : static_cast<int64_t>(size);
}

std::vector<std::string> ListToolFolder(const std::string& folder, const std::string& pattern)
{
    std::vector<std::string> names;
    const std::string found = HostFindPath(folder);
    if (found.empty()) {
        return names;
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(found, error)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory(error) && MatchesPattern(name.c_str(), pattern.c_str())) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    return names;
}
