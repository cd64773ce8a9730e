/*
 * Gives stdio files an optional buffered read path on top of a small pool of shared windows. Open
 * settles the path: with a window, m_position is the file's position, Seek only changes that
 * number, and the stream catches up when a read needs a refill; without one, the stream keeps the
 * position itself. Close returns the window to the pool, so the destructor, a reopen and a move
 * assignment go through it before the old state is lost.
 */
#include "system/cplainfile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "host/fs/host_path.h"
#include "system/cpu.h"
#include "system/file_names.h"
#include "system/file_path_guard.h"
#include "system/file_system.h"

namespace {

bool g_windowTaken[CPlainFile::kWindowCount] = {};
// Starts at the last index so that the first search, (7 + 1) % 8, begins at window 0.
int g_lastWindow = CPlainFile::kWindowCount - 1;

// Takes the next free window after the one handed out last; -1 when all are taken.
int TakeWindow()
{
    if (GetReadWindowBlock() == nullptr) {
        return -1;
    }
    // The final step comes back to the window handed out last, so that one is reused only when the
    // other seven are taken.
    for (int step = 1; step <= CPlainFile::kWindowCount; ++step) {
        int index = (g_lastWindow + step) % CPlainFile::kWindowCount;
        if (!g_windowTaken[index]) {
            g_windowTaken[index] = true;
            g_lastWindow = index;
            return index;
        }
    }
    return -1;
}

// Any mode that can change the file must pass the write confinement.
bool IsWriteMode(const char* mode)
{
    return mode[0] == 'w' || mode[0] == 'W' || mode[0] == 'a' || mode[0] == 'A' ||
           std::strchr(mode, '+') != nullptr;
}

} // namespace

void CPlainFile::ResetReadWindows()
{
    // Only the marks are cleared; a file still open keeps its m_window, so no windowed file may be
    // open here.
    std::fill(std::begin(g_windowTaken), std::end(g_windowTaken), false);
    g_lastWindow = kWindowCount - 1;
}

bool CPlainFile::IsReadMode(const char* mode)
{
    return mode[0] == 'r' || mode[0] == 'R';
}

CPlainFile::~CPlainFile()
{
    Close();
}

CPlainFile::CPlainFile(CPlainFile&& other) noexcept
{
    *this = std::move(other);
}

CPlainFile& CPlainFile::operator=(CPlainFile&& other) noexcept
{
    if (this != &other) {
        Close();
        SetName(other.m_name);
        // The source keeps its name but gets the closed defaults, so its destructor finds no
        // stream to close and no window to free.
        OpenState() = std::exchange(other.OpenState(), stPlainFileOpen{});
    }
    return *this;
}

int CPlainFile::Open(const char* path, const char* mode, bool window)
{
    Close();
    if (path == nullptr || mode == nullptr || mode[0] == '\0') {
        return 0;
    }
    // Set before the checks that follow, so a refused open still leaves the name for log texts.
    SetName(GetBaseName(path).c_str());

    if (IsWriteMode(mode) && !IsHostWritePathAllowed(path)) {
        return 0;
    }
    std::string host = ResolveDataRootPath(LowerCasePath(path));
    std::string hostMode = mode;
    std::transform(hostMode.begin(), hostMode.end(), hostMode.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    m_stream = HostOpenFile(host, hostMode.c_str());
    if (m_stream == nullptr) {
        return 0;
    }
    struct stat info;
    if (::fstat(::fileno(m_stream), &info) != 0 || !S_ISREG(info.st_mode)) {
        // A folder opens as a stream on this host, but holds no file's bytes.
        Close();
        return 0;
    }
    // Files opened in other modes keep length 0 and get no window.
    if (IsReadMode(mode)) {
        if (fseeko(m_stream, 0, SEEK_END) == 0) {
            m_length = std::max<int64_t>(0, ftello(m_stream));
        }
        fseeko(m_stream, 0, SEEK_SET);
        if (window) {
            m_winMark = TakeWindow();
            if (m_winMark >= 0) {
                m_window = GetReadWindowBlock() + m_winMark * kWindowSize;
            }
        }
    }
    return 1;
}

void CPlainFile::SetName(const char* name)
{
    std::snprintf(m_name, sizeof(m_name), "%s", name);
}

bool CPlainFile::Close()
{
    bool ok = true;
    if (m_stream != nullptr && std::fclose(m_stream) != 0) {
        // Said here as well: a destructor or a reopen has nobody to answer.
        CPU::Print("File: \"%s\" did not close cleanly; its last bytes may be lost\n", m_name);
        ok = false;
    }
    // The window is freed even when fclose failed, since the stream is gone either way.
    if (m_winMark >= 0 && m_winMark < kWindowCount) {
        g_windowTaken[m_winMark] = false;
    }
    OpenState() = stPlainFileOpen{};
    return ok;
}

int64_t CPlainFile::Read(void* buffer, int64_t bytes)
{
    if (m_stream == nullptr || buffer == nullptr || bytes <= 0) {
        return 0;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    if (m_window == nullptr) {
        return static_cast<int64_t>(std::fread(out, 1, static_cast<size_t>(bytes), m_stream));
    }
    return ReadThroughWindow(out, bytes);
}

int64_t CPlainFile::ReadThroughWindow(uint8_t* out, int64_t bytes)
{
    int64_t done = 0;
    while (bytes > 0) {
        bool inside =
            m_winCount > 0 && m_position >= m_winStart && m_position < m_winStart + m_winCount;
        if (!inside) {
            if (bytes >= kWindowSize) {
                // Large reads skip the window.
                if (fseeko(m_stream, m_position, SEEK_SET) != 0) {
                    break;
                }
                int64_t got =
                    static_cast<int64_t>(std::fread(out, 1, static_cast<size_t>(bytes), m_stream));
                // The stream has left the end of the last fill, so the window is dropped;
                // otherwise a later refill could skip its seek and read from the wrong place.
                m_winCount = 0;
                m_position += got;
                done += got;
                break;
            }
            int64_t windowEnd = m_winStart + m_winCount;
            // A short skip forward costs no seek: after a fill of bytes 0 to 32767, position 40000
            // lies 7232 past the end, so the next fill starts at 32768 and still covers it.
            if (m_winCount > 0 && m_position >= windowEnd && m_position - windowEnd < kWindowSize) {
                // The stream still stands at the end of the last fill.
                m_winStart = windowEnd;
            } else {
                if (fseeko(m_stream, m_position, SEEK_SET) != 0) {
                    m_winCount = 0;
                    break;
                }
                m_winStart = m_position;
            }
            m_winCount = static_cast<int64_t>(std::fread(m_window, 1, kWindowSize, m_stream));
            // Either the file has ended or a short fill stops before the position; the bytes
            // copied so far still count.
            if (m_winCount == 0 || m_position >= m_winStart + m_winCount) {
                break;
            }
        }
        // A request that crosses the window's end is served in turns: 20 bytes at position 32760
        // take 8 from this window and 12 after the refill.
        int64_t available = m_winStart + m_winCount - m_position;
        int64_t take = std::min(available, bytes);
        std::memcpy(out, m_window + (m_position - m_winStart), static_cast<size_t>(take));
        out += take;
        bytes -= take;
        done += take;
        m_position += take;
    }
    return done;
}

int CPlainFile::Seek(int64_t offset, int origin)
{
    if (m_stream == nullptr) {
        return -1;
    }
    if (m_window == nullptr) {
        int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
        return fseeko(m_stream, offset, whence) == 0 ? 0 : -1;
    }
    int64_t base = origin == 1 ? m_position : origin == 2 ? m_length : 0;
    int64_t target = base + offset;
    if (target < 0) {
        return -1;
    }
    // A target past the end is accepted; the next read there answers 0.
    m_position = target;
    return 0;
}

int64_t CPlainFile::Tell() const
{
    if (m_stream == nullptr) {
        return 0;
    }
    if (m_window != nullptr) {
        return m_position;
    }
    return std::max<int64_t>(0, ftello(m_stream));
}

bool CPlainFile::Eof() const
{
    if (m_stream == nullptr) {
        return false;
    }
    if (m_window != nullptr) {
        // True as soon as the position reaches the length, whereas feof below needs a read that
        // ran into the end.
        return m_position >= m_length;
    }
    return std::feof(m_stream) != 0;
}

size_t CPlainFile::Write(const void* buffer, size_t size, size_t count)
{
    if (m_stream == nullptr || buffer == nullptr) {
        return 0;
    }
    return std::fwrite(buffer, size, count, m_stream);
}
