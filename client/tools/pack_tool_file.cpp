#include "tools/pack_tool_file.h"

#include <cstdarg>
#include <filesystem>

#include "host/fs/host_path.h"
#include "tools/pack_tool_result.h"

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
