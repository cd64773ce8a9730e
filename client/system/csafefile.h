#pragma once

#include <cstdint>

#include "system/cclm_format.h"
#include "system/cplainfile.h"

struct CCLmImage;

// What an open file object holds beside its plain-file part; a closed one
// holds these defaults. Kept apart so that a close resets it, and a move
// hands it over, as a whole.
struct stSafeFileOpen {
    int64_t m_discStart = -1;   // where the file lies on the disc (seek-time simulation), -1 none
    int64_t m_discPosition = 0; // the simulated head position of this file
    uint8_t* m_private = nullptr;
    uint32_t m_privateSize = 0;
    int64_t m_start = 0;     // by kind: offset in the data file or pack image
    int64_t m_end = 0;       // by kind: end offset or size
    int64_t m_position = 0;  // by kind: absolute or from the start
    uint8_t m_slot = 0;      // 0 closed, else 1 + pack or cache slot, or 1
    uint8_t m_kind = 0;      // a CSafeFile::Kind
    bool m_writable = false; // a host file opened for writing
};

// The file object every loader reads through. Open resolves a name, in this
// order, to: an entry of a whole CCLm pack in memory, a file-cache slot, an
// entry of a pack of which only the directory is in memory, and then a file
// of the mounted disc image or, without one, a host file. Reads are
// synchronous; writing is for host files only.
//
// The object owns what its open file holds (stream and read window, pack or
// cache slot use, private copy): it closes the file when destroyed, and a
// move hands the open file over, leaving the source closed.
class CSafeFile : private stSafeFileOpen {
public:
    enum Kind : uint8_t {
        PlainFile = 0,     // a host file
        DiscImageFile = 1, // a stretch of the disc image's data file
        CacheFile = 2,     // a file-cache slot, read in place
        PrivateCopy = 16,  // a block of the file's own
        PackFile = 32,     // a raw entry of a whole pack, read in place
    };
    static constexpr uint8_t kMemoryKinds = CacheFile | PrivateCopy | PackFile;
    static constexpr int kNameSize = CPlainFile::kNameSize;

    CSafeFile() = default;
    ~CSafeFile();
    CSafeFile(const CSafeFile&) = delete;
    CSafeFile& operator=(const CSafeFile&) = delete;
    CSafeFile(CSafeFile&& other) noexcept;
    CSafeFile& operator=(CSafeFile&& other) noexcept;

    // Mode as for the C runtime: 'w' or 'W' first writes a host file, any
    // other mode reads. 1 opened, 0 failed (the object is then closed).
    [[nodiscard]] int Open(const char* path, const char* mode);
    // Reads size x count bytes, fewer at the end; answers the bytes read. The
    // in-memory kinds accept a null buffer and only move the position.
    int32_t Read(void* buffer, int32_t size, int32_t count);
    // Origin 0 start, 1 current, 2 end. In-memory and disc-image files stay
    // within their data. 0, or -1 when closed or the position is refused.
    int Seek(int64_t offset, int origin);
    int32_t Tell() const;
    bool Eof() const;
    int32_t GetSize() const;
    // Closing a closed file does nothing. False only when a written host file
    // did not close cleanly (its last bytes may be lost).
    bool Close();
    // Writes to a host file opened for writing; answers the items written.
    int32_t Write(const void* buffer, int32_t size, int32_t count);

    // Packed blocks: a 32-bit length L, then L bytes of LZ stream.
    // Reads and unpacks one into `buffer` (`capacity` bytes); answers the
    // unpacked size, 0 when the block is damaged or does not fit.
    uint32_t ReadPacked(void* buffer, uint32_t capacity);
    // Moves past one packed block; answers `value`.
    int32_t SkipPacked(int32_t value);
    // The unpacked size the block at the position states; the position stays.
    uint32_t PeekPackedSize();
    // Packs size x count bytes and writes the length word and the stream;
    // answers the bytes of the stream written.
    int32_t WritePacked(const void* buffer, int32_t size, int32_t count);

    bool IsMemoryKind() const { return (m_kind & kMemoryKinds) != 0; }
    bool IsOpen() const { return m_slot != 0; }
    uint8_t GetKind() const { return m_kind; }
    // The lower-case base name without extension of the open file.
    const char* GetName() const { return m_plain.GetName(); }
    int64_t GetDiscStart() const { return m_discStart; }

    // The size of a file by name (0 when not found), and whether a whole pack
    // or the file cache holds its name key.
    static int32_t GetFileSize(const char* path);
    static bool IsOnMemory(const char* path);

    // CCLm pack images (see cclm_image.h).
    [[nodiscard]] static CCLmImage* LoadCCLm(const char* path, int placement, const char* tag);
    [[nodiscard]] static CCLmImage* LoadCCLmDir(const char* path, int placement, const char* tag);
    [[nodiscard]] static int OpenNestedCCLm(const char* path, CCLmImage** outImage,
                                            uint32_t* outSize, int placement);
    static int SetCCLm(CCLmImage* image, int slot);
    static int DeleteCCLm(CCLmImage* image);
    static bool IsCCLmSet(int slot);
    static int GetCCLmCount(int slot);
    static int ListCCLmEntries(int slot, stCCLmEntry* out, int capacity);

private:
    [[nodiscard]] int OpenForWriting(const char* path, const char* mode);
    [[nodiscard]] int OpenFromWholePacks(const char* key);
    [[nodiscard]] int OpenFromCache(const char* key);
    [[nodiscard]] int OpenFromDirPacks(const char* key);
    [[nodiscard]] int OpenDiscImageFile(const char* path, const char* mode);
    // Unpacks a packed entry into a private copy from the top of the arena:
    // `unpack` fills the block and answers the bytes it unpacked.
    template <typename Unpack>
    [[nodiscard]] int OpenUnpacked(const char* key, uint32_t unpacked, Unpack unpack);
    bool SetPrivateCopy(uint8_t* block, uint32_t size);
    void FreePrivate();
    // The bytes an in-memory file reads from, and how many of them there are.
    const uint8_t* MemoryData(int64_t* available) const;
    // ReadPacked for a block that must end within `limit` bytes of the position.
    uint32_t ReadPackedWithin(void* buffer, uint32_t capacity, uint64_t limit);
    uint32_t ReadPackedFromMemory(void* buffer, uint32_t capacity, uint64_t limit);
    // A position or end the kind keeps (absolute for a disc-image file) as
    // bytes from the file's start; 0 when closed.
    int32_t FromStart(int64_t at) const;

    stSafeFileOpen& OpenState() { return *this; }

    CPlainFile m_plain;
};
