#include <cstdio>
#include <cstring>

#include "system/debug_print.h"
#include "platform/cwindow.h"

namespace {

// Copies a directory into its field without one trailing separator. A
// directory that does not fit is refused and the field keeps its value.
void StoreDir(char* field, size_t size, const char* dir, bool backslashToo)
{
    if (dir == nullptr) {
        dir = "";
    }
    size_t length = std::strlen(dir);
    if (length >= size) {
        DebugPrint("CWindow: directory too long, not taken: %s\n", dir);
        return;
    }
    std::memcpy(field, dir, length + 1);
    if (length > 0 && (field[length - 1] == '/' || (backslashToo && field[length - 1] == '\\'))) {
        field[length - 1] = '\0';
    }
}

// "%s/%s" into `buffer` (at most 256 bytes); a join that does not fit is
// refused with an empty text, so that nothing opens a cut-off path. The name
// may be an earlier result of the same ring.
const char* Join(char* buffer, size_t size, const char* dir, const char* name)
{
    if (name == nullptr) {
        name = "";
    }
    char joined[256];
    int written = std::snprintf(joined, sizeof(joined), "%s/%s", dir, name);
    if (written < 0 || static_cast<size_t>(written) >= size) {
        DebugPrint("CWindow: path too long, refused: %s/%s\n", dir, name);
        buffer[0] = '\0';
        return buffer;
    }
    std::memcpy(buffer, joined, static_cast<size_t>(written) + 1);
    return buffer;
}

// Holds a lock for a scope.
class SemaHold {
public:
    explicit SemaHold(CSema* lock) : m_lock(lock) { WaitSema(m_lock); }
    ~SemaHold() { SignalSema(m_lock); }
    SemaHold(const SemaHold&) = delete;
    SemaHold& operator=(const SemaHold&) = delete;

private:
    CSema* m_lock;
};

} // namespace

// --- Texture, model and user directories (game thread only) -------------------------

void CWindow::SetTexDir(const char* dir)
{
    StoreDir(m_texDir, sizeof(m_texDir), dir, true);
}

void CWindow::SetModelDir(const char* dir)
{
    StoreDir(m_modelDir, sizeof(m_modelDir), dir, true);
}

void CWindow::SetDir3(const char* dir)
{
    StoreDir(m_dir3, sizeof(m_dir3), dir, true);
}

void CWindow::SetUserDir(const char* dir)
{
    StoreDir(m_userDir, sizeof(m_userDir), dir, true);
}

const char* CWindow::JoinPath(const char* dir, const char* name)
{
    m_pathIndex = (m_pathIndex + 1) % 16;
    return Join(m_pathRing[m_pathIndex], sizeof(m_pathRing[0]), dir, name);
}

const char* CWindow::GetTexPath(const char* name)
{
    return JoinPath(m_texDir, name);
}

const char* CWindow::GetModelPath(const char* name)
{
    return JoinPath(m_modelDir, name);
}

const char* CWindow::GetUserPath(const char* name)
{
    return JoinPath(m_userDir, name);
}

// --- The data root and the two roots (under "MAINSEMA") ------------------------------

void CWindow::SetDataRoot(const char* dir)
{
    SemaHold hold(&m_mainSema);
    StoreDir(m_dataRoot, sizeof(m_dataRoot), dir, false);
}

void CWindow::SetRoot(const char* dir, int32_t n)
{
    if (n < 0 || n > 1) {
        return;
    }
    SemaHold hold(&m_mainSema);
    StoreDir(m_root[n], sizeof(m_root[n]), dir, false);
}

const char* CWindow::MakeDataPath(const char* name)
{
    SemaHold hold(&m_mainSema);
    m_dataPathIndex = (m_dataPathIndex + 1) % 8;
    return Join(m_dataPathRing[m_dataPathIndex], sizeof(m_dataPathRing[0]), m_dataRoot, name);
}

const char* CWindow::MakeRootPath(const char* name, int32_t n)
{
    if (n < 0 || n > 1) {
        return "";
    }
    SemaHold hold(&m_mainSema);
    m_dataPathIndex = (m_dataPathIndex + 1) % 8;
    return Join(m_dataPathRing[m_dataPathIndex], sizeof(m_dataPathRing[0]), m_root[n], name);
}
