/*
 * Collects the tool's text output in memory and puts it on disk in one step, and answers questions
 * about files of the data tree. Open fixes the path and, for an append, loads the earlier text;
 * Write and Print grow the buffer; Close hands the whole buffer to the atomic writer, so no
 * content reaches the target earlier. The free functions resolve their path through HostFindPath
 * first and treat an empty answer as a file that is not there. They report only through their
 * results, while the class counts its failures with PackToolFailure.
 */
#include "tools/pack_tool_file.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/fs/host_path.h"
#include "system/whole_file_writer.h"
#include "tools/pack_tool_result.h"

namespace {

// The file layer reads a file of at most this many bytes.
constexpr uintmax_t kToolFileLimit = 0x7FFFFFFF;

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool MatchesPattern(const char* name, const char* pattern)
{
    if (*pattern == '\0') {
        return *name == '\0';
    }
    // Tries each tail of the name, down to the empty one at the terminator, so a star may also
    // stand for nothing. "*.txt" meets "ab.txt" at the third tail, ".txt".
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
    // Breaks a tie between names equal without case by their bytes: "A.txt" goes before "a.txt",
    // since 'A' is 65 and 'a' is 97.
    return !std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), less) && a < b;
}

} // namespace

CToolFile::~CToolFile() = default;

bool CToolFile::Open(const std::string& path, const char* mode)
{
    // Close writes to m_path, so a file still open has to be finished before the path changes. If
    // this Open then fails, m_open stays false: Write and Print do nothing and Close answers true.
    Close();
    m_path = path;
    m_text.clear();
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos) {
        const std::string folder = path.substr(0, slash);
        std::error_code error;
        if (!HostMakeDirs(folder) ||
            !std::filesystem::is_directory(HostCreatePath(folder), error)) {
            PackToolFailure("%s open is failed★★★★: its folder %s cannot be made\n", path.c_str(),
                            folder.c_str());
            return false;
        }
    }
    // The old text goes into the buffer because Close replaces the whole file. A file that is not
    // there yet just starts empty.
    if (mode[0] == 'a') {
        const std::string found = HostFindPath(path);
        std::error_code error;
        if (!found.empty() && std::filesystem::is_regular_file(found, error)) {
            std::ifstream old(found, std::ios::binary);
            m_text.assign(std::istreambuf_iterator<char>(old), std::istreambuf_iterator<char>());
            if (old.bad()) {
                PackToolFailure("%s open is failed★★★★: what it holds cannot be read\n",
                                path.c_str());
                return false;
            }
        }
    }
    m_open = true;
    return true;
}

void CToolFile::Write(const void* data, size_t size)
{
    if (m_open && size > 0) {
        m_text.append(static_cast<const char*>(data), size);
    }
}

void CToolFile::Print(const char* format, ...)
{
    if (!m_open) {
        return;
    }
    va_list args;
    va_start(args, format);
    // The measuring call uses up args, so the formatting call needs its own copy.
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length > 0) {
        const size_t at = m_text.size();
        // vsnprintf also writes a terminator, so one extra byte is reserved and then cut off: 5
        // characters after 10 grow the text to 16, then back to 15.
        m_text.resize(at + static_cast<size_t>(length) + 1);
        std::vsnprintf(m_text.data() + at, static_cast<size_t>(length) + 1, format, again);
        m_text.resize(at + static_cast<size_t>(length));
    }
    va_end(again);
}

bool CToolFile::Close()
{
    if (!m_open) {
        return true;
    }
    // Cleared before the write, so a second Close does nothing and a failed write is not tried
    // again.
    m_open = false;
    std::string why = WholeFileTargetRefusal(m_path);
    const bool written =
        why.empty() && HostWriteFileAtomic(m_path, m_text.data(), m_text.size(), &why);
    m_text.clear();
    if (!written) {
        PackToolFailure("%s could not be written: %s\n", m_path.c_str(), why.c_str());
    }
    return written;
}

std::string ToolFileUnreadable(const std::string& path)
{
    const std::string found = HostFindPath(path);
    if (found.empty()) {
        return "";
    }
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(found, error);
    if (std::filesystem::is_directory(status)) {
        return "it is a folder";
    }
    if (!std::filesystem::is_regular_file(status)) {
        return "it is not a regular file";
    }
    const uintmax_t size = std::filesystem::file_size(found, error);
    if (error) {
        return "its size cannot be read";
    }
    // Exactly 0x7FFFFFFF bytes still pass; one byte more, a full 2 GiB, is refused.
    if (size > kToolFileLimit) {
        return "it is over 2 GiB";
    }
    return "";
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
    // A size that cannot be read also gives -1, which keeps 0 for a file that is there and empty.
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
