#include "system/file_path_guard.h"

#include <string>

#include "host/fs/host_path.h"
#include "system/cpu.h"

namespace {

constexpr std::string_view kDataRoot = "data/";

bool g_dataRootWritable = false;

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool HasParentComponent(std::string_view path)
{
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) {
            ++end;
        }
        if (path.substr(start, end - start) == "..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool IsAbsolute(std::string_view path)
{
    return !path.empty() && IsSeparator(path[0]);
}

// Drops leading "./" (or ".\") so relative paths compare alike.
std::string_view StripDotPrefix(std::string_view path)
{
    while (path.size() >= 2 && path[0] == '.' && IsSeparator(path[1])) {
        path.remove_prefix(2);
        while (!path.empty() && IsSeparator(path[0])) {
            path.remove_prefix(1);
        }
    }
    return path;
}

bool StartsWithFolder(std::string_view path, std::string_view folder, bool ignoreCase)
{
    if (path.size() <= folder.size()) {
        return false;
    }
    for (size_t i = 0; i < folder.size(); ++i) {
        char a = path[i];
        char b = folder[i];
        if (IsSeparator(a) && IsSeparator(b)) {
            continue;
        }
        if (ignoreCase) {
            a = (a >= 'A' && a <= 'Z') ? static_cast<char>(a - 'A' + 'a') : a;
            b = (b >= 'A' && b <= 'Z') ? static_cast<char>(b - 'A' + 'a') : b;
        }
        if (a != b) {
            return false;
        }
    }
    return true;
}

bool IsInUserFolder(std::string_view path)
{
    std::string user = HostUserDir();
    std::string_view folder = StripDotPrefix(user);
    std::string withSlash = std::string(folder) + "/";
    return StartsWithFolder(StripDotPrefix(path), withSlash, false);
}

} // namespace

bool IsHostReadPathAllowed(std::string_view path)
{
    if (HasParentComponent(path)) {
        CPU::Print("File: refused \"%.*s\": the path climbs out of its folder\n",
                   static_cast<int>(path.size()), path.data());
        return false;
    }
    if (IsAbsolute(path) && !IsInUserFolder(path)) {
        CPU::Print("File: refused \"%.*s\": absolute path outside the user folder\n",
                   static_cast<int>(path.size()), path.data());
        return false;
    }
    return true;
}

bool IsHostWritePathAllowed(std::string_view path)
{
    if (HasParentComponent(path)) {
        CPU::Print("File: refused writing \"%.*s\": the path climbs out of its folder\n",
                   static_cast<int>(path.size()), path.data());
        return false;
    }
    if (IsInUserFolder(path)) {
        return true;
    }
    if (g_dataRootWritable && !IsAbsolute(path) &&
        StartsWithFolder(StripDotPrefix(path), kDataRoot, true)) {
        return true;
    }
    CPU::Print("File: refused writing \"%.*s\": only the user folder is writable\n",
               static_cast<int>(path.size()), path.data());
    return false;
}

void SetDataRootWritable(bool writable)
{
    g_dataRootWritable = writable;
}

bool IsDataRootWritable()
{
    return g_dataRootWritable;
}
