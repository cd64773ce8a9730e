/*
 * Turns a stored directory and a file name into a path held in the object's own ring of buffers.
 * Init comes first, because the setters and path makers wait on the semaphore it creates. The
 * private helpers take no lock and rely on their public caller holding it.
 */
#include "platform/data_paths.h"

#include <cstdio>
#include <cstring>

#include "system/cpu.h"

namespace {

// Holds the lock for a scope.
class MainSemaHold {
public:
    explicit MainSemaHold(CSema* lock) : m_lock(lock) { WaitSema(m_lock); }
    ~MainSemaHold() { SignalSema(m_lock); }
    MainSemaHold(const MainSemaHold&) = delete;
    MainSemaHold& operator=(const MainSemaHold&) = delete;

private:
    CSema* m_lock;
};

} // namespace

void CDataPaths::Init()
{
    CreateSema(&m_MainSema, "MAINSEMA");
}

bool CDataPaths::CopyDirectory(char* out, const char* dir, const char* what)
{
    size_t length = std::strlen(dir);
    // Only one slash is dropped: "data//" is kept as "data/", and "/" becomes empty, which Join
    // turns into "/name".
    if (length > 0 && dir[length - 1] == '/') {
        --length;
    }
    // 63 characters is the longest that fits beside the terminator; a refusal leaves out
    // untouched.
    if (length >= kPathLength) {
        CPU::Print("%s: \"%s\" is too long for a directory; refused\n", what, dir);
        return false;
    }
    std::memcpy(out, dir, length);
    out[length] = '\0';
    return true;
}

void CDataPaths::SetDataRoot(const char* dir)
{
    MainSemaHold hold(&m_MainSema);
    CopyDirectory(m_szDataRoot, dir, "SetDataRoot");
}

void CDataPaths::SetRoot(const char* dir, int n)
{
    MainSemaHold hold(&m_MainSema);
    if (n < 0 || n >= kRoots) {
        CPU::Print("SetRoot: no root %d\n", n);
        return;
    }
    CopyDirectory(m_aszRoot[n], dir, "SetRoot");
}

char* CDataPaths::NextBuffer()
{
    m_nPathRing = (m_nPathRing + 1) % kRingSize;
    char* out = m_aszPathRing[m_nPathRing];
    out[0] = '\0';
    return out;
}

char* CDataPaths::Join(const char* root, const char* name)
{
    char* out = NextBuffer();
    int length = std::snprintf(out, kPathLength, "%s/%s", root, name);
    // snprintf answers the length it wanted, so 64 or more means the text was cut.
    if (length < 0 || length >= kPathLength) {
        CPU::Print("MakeDataPath: \"%s/%s\" is too long for a path; refused\n", root, name);
        out[0] = '\0';
    }
    return out;
}

char* CDataPaths::MakeDataPath(const char* name)
{
    MainSemaHold hold(&m_MainSema);
    return Join(m_szDataRoot, name);
}

char* CDataPaths::MakeRootPath(const char* name, int n)
{
    MainSemaHold hold(&m_MainSema);
    if (n < 0 || n >= kRoots) {
        CPU::Print("MakeRootPath: no root %d\n", n);
        // Still uses up a ring buffer, so the caller gets an empty string rather than null.
        return NextBuffer();
    }
    return Join(m_aszRoot[n], name);
}
