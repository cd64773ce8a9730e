/*
 * Decides which host paths may be opened and maps the "data" prefix to the configured root. Both
 * permission checks first refuse parent components, then resolve the path and compare its text
 * with the data root and the user folder. The comparison never consults the file system, so its
 * result depends on the spelling of the path. Opening the pack tool's paths bypasses both checks,
 * whereas the writable flag only adds the data root to the places that accept writes.
 */
#include "system/file_path_guard.h"

#include <string>

#include "host/fs/host_path.h"
#include "system/cpu.h"

namespace {

constexpr const char* kDefaultDataRoot = "./data/";
// The first component of the game's data paths.
constexpr std::string_view kDataFolder = "data";

std::string g_dataRoot = kDefaultDataRoot;
bool g_dataRootWritable = false;
bool g_packToolPathsOpen = false;

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool HasParentComponent(std::string_view path)
{
    size_t start = 0;
    // Compares whole components, so "a/../b" is caught while "a..b" passes. Allowing start to
    // equal the size is harmless, as it only yields an empty last component.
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

// Drops leading "./" (or ".\") so relative paths compare alike.
std::string_view StripDotPrefix(std::string_view path)
{
    // Repeats for chains such as "././/x", which becomes "x". A leading "../" is left alone
    // because its second character is not a separator.
    while (path.size() >= 2 && path[0] == '.' && IsSeparator(path[1])) {
        path.remove_prefix(2);
        while (!path.empty() && IsSeparator(path[0])) {
            path.remove_prefix(1);
        }
    }
    return path;
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `path` continues past `prefix`, which it starts with (slashes of
// either kind alike).
bool StartsWithFolder(std::string_view path, std::string_view prefix, bool ignoreCase)
{
    // An equal length fails too, so the folder itself does not count as lying inside it.
    if (path.size() <= prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = path[i];
        char b = prefix[i];
        if (IsSeparator(a) && IsSeparator(b)) {
            continue;
        }
        if (ignoreCase) {
            a = LowerAscii(a);
            b = LowerAscii(b);
        }
        if (a != b) {
            return false;
        }
    }
    return true;
}

bool IsInDataRoot(std::string_view path)
{
    // The root keeps its closing slash, which stops "database/x" from matching "data/". Letter
    // case matters here, unlike in the "data" prefix that ResolveDataRootPath accepts.
    return StartsWithFolder(StripDotPrefix(path), StripDotPrefix(g_dataRoot), false);
}

bool IsInUserFolder(std::string_view path)
{
    std::string user = HostUserDir();
    std::string_view folder = StripDotPrefix(user);
    // The added slash keeps a sibling folder whose name merely begins with the user folder's name
    // from matching.
    std::string withSlash = std::string(folder) + "/";
    return StartsWithFolder(StripDotPrefix(path), withSlash, false);
}

} // namespace

void SetDataRootFolder(const char* folder)
{
    g_dataRoot = folder != nullptr && folder[0] != '\0' ? folder : kDefaultDataRoot;
    // The text cannot be empty at this point, since an empty folder was replaced by the default,
    // so back() is valid.
    if (!IsSeparator(g_dataRoot.back())) {
        g_dataRoot += '/';
    }
}

std::string GetDataRootFolder()
{
    return g_dataRoot;
}

std::string ResolveDataRootPath(std::string_view path)
{
    std::string_view rest = StripDotPrefix(path);
    // StartsWithFolder guarantees a character after the prefix, which makes the index valid. With
    // the root "/mnt/game/", "Data/etc/a" becomes "/mnt/game/etc/a", while "database/a" is
    // returned unchanged.
    if (!StartsWithFolder(rest, kDataFolder, true) || !IsSeparator(rest[kDataFolder.size()])) {
        return std::string(path);
    }
    rest.remove_prefix(kDataFolder.size());
    while (!rest.empty() && IsSeparator(rest[0])) {
        rest.remove_prefix(1);
    }
    return g_dataRoot + std::string(rest);
}

bool IsHostReadPathAllowed(std::string_view path)
{
    if (g_packToolPathsOpen) {
        return true;
    }
    // Must come before the folder tests: "data/../x" begins with the data folder and would pass
    // them on its text alone.
    if (HasParentComponent(path)) {
        CPU::Print("File: refused \"%.*s\": the path climbs out of its folder\n",
                   static_cast<int>(path.size()), path.data());
        return false;
    }
    std::string resolved = ResolveDataRootPath(path);
    if (IsInDataRoot(resolved) || IsInUserFolder(resolved)) {
        return true;
    }
    CPU::Print("File: refused \"%.*s\": outside the data root and the user folder\n",
               static_cast<int>(path.size()), path.data());
    return false;
}

std::string DataReadPath(std::string_view path)
{
    // Such paths are handed back as they are, leaving the decision to IsHostReadPathAllowed.
    if (path.empty() || IsSeparator(path[0]) || HasParentComponent(path)) {
        return std::string(path);
    }
    const std::string resolved = ResolveDataRootPath(path);
    if (IsInDataRoot(resolved) || IsInUserFolder(resolved)) {
        return std::string(path);
    }
    // Puts the literal "data" component in front, not the configured root, so the result still has
    // to go through ResolveDataRootPath to reach a root set elsewhere.
    return "./" + std::string(kDataFolder) + "/" + std::string(StripDotPrefix(path));
}

bool IsHostWritePathAllowed(std::string_view path, std::string* why)
{
    if (g_packToolPathsOpen) {
        return true;
    }
    const char* reason = nullptr;
    if (HasParentComponent(path)) {
        reason = "the path climbs out of its folder";
    } else {
        std::string resolved = ResolveDataRootPath(path);
        // The user folder accepts writes whatever the flag says; the data root accepts them only
        // while the flag is set.
        if (IsInUserFolder(resolved) || (g_dataRootWritable && IsInDataRoot(resolved))) {
            return true;
        }
        reason = "only the user folder is writable";
    }
    CPU::Print("File: refused writing \"%.*s\": %s\n", static_cast<int>(path.size()), path.data(),
               reason);
    // Written only on refusal, so a caller's string keeps its old content when the path is
    // allowed.
    if (why != nullptr) {
        *why = reason;
    }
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

void SetPackToolPathsOpen(bool open)
{
    g_packToolPathsOpen = open;
}

bool ArePackToolPathsOpen()
{
    return g_packToolPathsOpen;
}
