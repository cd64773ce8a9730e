#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// What an open plain file holds; a closed one holds these defaults. Kept
// apart so that a close resets it, and a move hands it over, as a whole.
struct stPlainFileOpen {
    int64_t m_position = 0;
    int64_t m_length = 0;
    int64_t m_winStart = 0;
    int64_t m_winCount = 0;
    int32_t m_winMark = -1;
    uint8_t* m_window = nullptr;
    FILE* m_stream = nullptr;
};

// A host file read through the C runtime, optionally through one of eight
// shared 32 KB read windows. Parsers read many small fields; the window turns
// them into memory copies, while a read of 32 KB or more goes straight to the
// stream. Host paths are lower-cased (on a copy) and matched without regard
// to case; a path that begins with "data/" leads to the data root. Writes
// must pass the file layer's write confinement; CSafeFile confines the
// reads of data.
//
// The object owns its stream and read window: it closes them when destroyed,
// and a move hands them over, leaving the source closed.
class CPlainFile : private stPlainFileOpen {
public:
    static constexpr int kNameSize = 36;
    static constexpr int kWindowCount = 8;
    static constexpr int64_t kWindowSize = 32768;

    CPlainFile() = default;
    ~CPlainFile();
    CPlainFile(const CPlainFile&) = delete;
    CPlainFile& operator=(const CPlainFile&) = delete;
    CPlainFile(CPlainFile&& other) noexcept;
    CPlainFile& operator=(CPlainFile&& other) noexcept;

    // Opens `path` with a C runtime mode ("rb", "wb", ...). Reading modes
    // measure the length and, when `window` is set, take a free read window
    // (none free: the file reads without one). Answers 1 when the stream is open.
    [[nodiscard]] int Open(const char* path, const char* mode, bool window);
    // False (and logged) when the stream did not close cleanly.
    bool Close();

    // Reads up to `bytes` bytes; answers how many were read.
    int64_t Read(void* buffer, int64_t bytes);
    // Origin 0 start, 1 current, 2 end. A position before the start is
    // refused (-1, nothing moves); else 0.
    int Seek(int64_t offset, int origin);
    int64_t Tell() const;
    bool Eof() const;
    size_t Write(const void* buffer, size_t size, size_t count);

    bool IsOpen() const { return m_stream != nullptr; }
    bool HasWindow() const { return m_window != nullptr; }
    int64_t GetLength() const { return m_length; }
    const char* GetName() const { return m_name; }
    void SetName(const char* name);

    // Marks all eight windows free (start-up).
    static void ResetReadWindows();
    // Whether a C runtime mode reads ('r' or 'R' first).
    static bool IsReadMode(const char* mode);

private:
    int64_t ReadThroughWindow(uint8_t* out, int64_t bytes);
    stPlainFileOpen& OpenState() { return *this; }

    char m_name[kNameSize] = {}; // kept when the file closes, for log texts
};
