// The battle's data files: the reader of "battle/dat" files and the actor
// data file, read field by field through one bounded cursor.
#include <cstdio>
#include <cstring>

#include "game/main/battle/battle_data_name.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/output_debug_window.h"
#include "game/main/item/citemproc.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

// Id bits that choose the file name's prefix; the low 20 bits are the number.
constexpr uint32_t kScriptBit = 0x100000;
constexpr uint32_t kBattleBit = 0x200000;
constexpr int kNameRoom = 32;  // a definition's name: 31 characters
constexpr int kHelpRoom = 256; // its help text: 255 characters
// The range kind whose data lies elsewhere in the file, at the offset in the definition's
// m_awWord[1].
constexpr uint8_t kSpecialRange = 16;
constexpr uint16_t kMaxCP = 200;
constexpr uint32_t kPartyResist = 0x800;

// Reads the fields of a data file in order. Every read checks the bytes
// left; the first that runs past the end logs the file and the offset, and
// every read after it answers 0.
class DataCursor {
public:
    // The cursor borrows the bytes and does not copy them, so the buffer must stay unchanged while
    // it is in use.
    DataCursor(const uint8_t* data, int32_t size, uint32_t id)
        : m_pData(data), m_nSize(size), m_dwId(id)
    {
    }

    bool Ok() const { return m_bOk; }
    int32_t Position() const { return m_nPos; }

    // Take moves the position before the value is fetched, so each reader looks back by its own
    // width.
    uint8_t U8() { return Take(1) ? m_pData[m_nPos - 1] : 0; }
    uint16_t U16() { return Take(2) ? ReadLE16(m_pData + m_nPos - 2) : 0; }
    uint32_t U32() { return Take(4) ? ReadLE32(m_pData + m_nPos - 4) : 0; }
    float Thousandths() { return Take(4) ? ReadLEThousandths(m_pData + m_nPos - 4) : 0.0f; }
    void Bytes(void* out, int32_t n)
    {
        // On failure `out` keeps its former contents; callers that need zeros clear it beforehand.
        if (Take(n)) {
            std::memcpy(out, m_pData + m_nPos - n, static_cast<size_t>(n));
        }
    }
    void Skip(int32_t n) { (void)Take(n); }
    // A zero-terminated text; at most room - 1 characters are kept (when
    // `out` is given), the rest is read past.
    void Text(char* out, int32_t room)
    {
        if (!m_bOk) {
            return;
        }
        // The search stops at the end of the data, so an unterminated text is refused instead of
        // being read past the buffer.
        const void* end =
            std::memchr(m_pData + m_nPos, '\0', static_cast<size_t>(m_nSize - m_nPos));
        if (end == nullptr) {
            Fail("a text without its terminator");
            return;
        }
        const int32_t length =
            static_cast<int32_t>(static_cast<const uint8_t*>(end) - m_pData) - m_nPos;
        if (out != nullptr) {
            // With room 32 and a text of 40 characters, 31 are kept and terminated, yet the
            // position still moves by 41 to the next field.
            const int32_t kept = length < room ? length : room - 1;
            std::memcpy(out, m_pData + m_nPos, static_cast<size_t>(kept));
            out[kept] = '\0';
        }
        m_nPos += length + 1;
    }
    // `n` bytes at `offset` of the file, or null (logged) when they do not
    // lie inside it.
    const uint8_t* At(uint32_t offset, uint32_t n)
    {
        // The sum is made in 64 bits, since a large 32-bit offset plus a length could wrap and
        // seem to fit. The read position is not moved.
        if (uint64_t{offset} + n > static_cast<uint64_t>(m_nSize)) {
            DebugPrint(
                "CBattle: actor data %x: %u bytes at offset %u lie past its end (%d bytes)\n",
                m_dwId, n, offset, m_nSize);
            m_bOk = false;
            return nullptr;
        }
        return m_pData + offset;
    }

private:
    bool Take(int32_t n)
    {
        if (!m_bOk) {
            return false;
        }
        // Compares with the bytes left instead of adding to the position, which avoids overflow. A
        // failed read does not move the position, so the log names where the field began.
        if (n > m_nSize - m_nPos) {
            Fail("the file ends early");
            return false;
        }
        m_nPos += n;
        return true;
    }
    void Fail(const char* what)
    {
        DebugPrint("CBattle: actor data %x: %s at offset %d (%d bytes); refused\n", m_dwId, what,
                   m_nPos, m_nSize);
        // Nothing sets this back to true, so one Ok() after a run of reads covers them all.
        m_bOk = false;
    }

    const uint8_t* m_pData;
    int32_t m_nSize;
    uint32_t m_dwId;
    int32_t m_nPos = 0;
    bool m_bOk = true;
};

// A block of AI entries, count byte first; the first `kept` are stored.
void ReadAiEntries(DataCursor& in, BtAiEntry* out, int kept)
{
    // Entries beyond `kept` are still read, because the next field starts after the last of them.
    // The Ok() test ends the loop early when the data runs out.
    const int count = in.U8();
    for (int i = 0; i < count && in.Ok(); ++i) {
        BtAiEntry entry{};
        in.Bytes(entry.m_ab, sizeof(entry.m_ab));
        if (i < kept) {
            out[i] = entry;
        }
    }
}

BtMagicData ReadMagic(DataCursor& in)
{
    BtMagicData m{};
    // Each call moves the cursor, so the order of these statements is the file's layout and must
    // not change.
    m.m_wId = in.U16();
    m.m_wWord2 = in.U16();
    m.m_byByte4 = in.U8();
    m.m_byRangeKind = in.U8();
    m.m_byByte6 = in.U8();
    m.m_byByte7 = in.U8();
    for (uint16_t& word : m.m_awWord) {
        word = in.U16();
    }
    return m;
}

void FreeSpecialRanges(BtChrWork& work)
{
    // Iterates by reference so that freed pointers become null. ReadChrDataFile can then call this
    // before loading and again on failure without freeing twice.
    for (void*& range : work.m_apSpecialRange) {
        if (range != nullptr) {
            CPU::DelMovable(range);
            range = nullptr;
        }
    }
}

} // namespace

void MakeBattleDataName(char* out, size_t size, uint32_t id)
{
    // The battle bit wins when both are set. Id 0x200012 gives "bs00012", 0x100abc gives
    // "as00abc", and an id with neither bit starts with "ms".
    const char* prefix = (id & kBattleBit) != 0 ? "bs" : (id & kScriptBit) != 0 ? "as" : "ms";
    std::snprintf(out, size, "%s%05x", prefix, id & 0xFFFFF);
}

int32_t CBattle::DataLoad(uint8_t* buffer, uint32_t id, int32_t max, int32_t* bytes)
{
    // Clears the whole buffer first, so whatever a short file does not fill reads as zero.
    std::memset(buffer, 0, static_cast<size_t>(max));
    if (bytes != nullptr) {
        *bytes = 0;
    }
    char name[16];
    MakeBattleDataName(name, sizeof(name), id);
    char relative[48];
    std::snprintf(relative, sizeof(relative), "battle/dat/%s.dat", name);
    const char* path = m_pGlobal->m_Window.MakeDataPath(relative);
    DebugPrint("BT:DataLoad(%s)\n", path);
    CSafeFile file;
    if (file.Open(path, "rb") == 0) {
        OutputDebugWindowAl("%s is not found", path);
        return 0;
    }
    int32_t size = file.GetSize();
    // A file that is too large is cut to the buffer and still counts as loaded.
    if (size > max) {
        OutputDebugWindowAl("buffer tarin");
        size = max;
    }
    // The function answers 1 once the file was opened, even if nothing was read. Callers must go
    // by *bytes to know how much of the buffer is real.
    const int32_t read = size > 0 ? file.Read(buffer, 1, size) : 0;
    file.Close();
    if (bytes != nullptr) {
        *bytes = read > 0 ? read : 0;
    }
    return 1;
}

// Fills one actor slot straight from the file, in file order. There is no rollback: once the file
// is loaded, a return of 0 can leave the slot partly overwritten, so the caller must not use it as
// a valid actor.
int32_t CBattle::ReadChrDataFile(uint32_t dataId, int32_t actor)
{
    if (actor < 0 || actor >= kActors) {
        return 0;
    }
    int32_t size = 0;
    if (DataLoad(m_abDataScratch, dataId, kDataFileMax, &size) == 0) {
        return 0;
    }
    BtChrWork& work = m_aChrWork[actor];
    BtChrObj& body = m_aChrObj[actor];
    // The old blocks are released before their pointers are replaced below, or they would leak. It
    // happens only after DataLoad succeeded, so a file that cannot be opened leaves the slot as it
    // was.
    FreeSpecialRanges(work);
    work.m_dwDataId = dataId;
    DataCursor in(m_abDataScratch, size, dataId);
    PartyParameter& st = work.m_FileStatus;
    work.m_dwPackId = in.U32();
    st.m_wLevel = in.U16();
    st.m_dwMaxHP = in.U32();
    st.m_dwHP = in.U32();
    // Current HP, and likewise EP and CP below, are held to their maximum.
    if (st.m_dwHP > st.m_dwMaxHP) {
        st.m_dwHP = st.m_dwMaxHP;
    }
    st.m_wMaxEP = in.U16();
    st.m_wEP = in.U16();
    if (st.m_wEP > st.m_wMaxEP) {
        st.m_wEP = st.m_wMaxEP;
    }
    uint16_t maxCp = in.U16();
    // Caps the maximum at 200 before the cast to a signed field and before CP is limited by it.
    if (maxCp > kMaxCP - 1) {
        maxCp = kMaxCP;
    }
    st.m_nMaxCP = static_cast<int16_t>(maxCp);
    st.m_wCP = in.U16();
    if (st.m_wCP > maxCp) {
        st.m_wCP = maxCp;
    }
    st.m_nSPD = static_cast<int16_t>(in.U16());
    work.m_wWalkSpeed = in.U16();
    work.m_fWalkSpeed = static_cast<float>(work.m_wWalkSpeed);
    st.m_nMOV = static_cast<int16_t>(in.U16());
    for (int16_t* stat : {&st.m_nSTR, &st.m_nDEF, &st.m_nATS, &st.m_nADF, &st.m_nDEX, &st.m_nAGL}) {
        *stat = static_cast<int16_t>(in.U16());
    }
    st.m_nMod3 = static_cast<int16_t>(in.U16());
    work.m_wFileWord42 = in.U16();
    st.m_nExp = in.U16();
    // These bytes are not stored, but must be passed over to keep the later fields aligned.
    in.Skip(3);
    work.m_wAiMode = in.U16();
    work.m_fBodyValue = static_cast<float>(in.U16()) / 1000.0f;
    work.m_byBodyByte = in.U8();
    in.Skip(2);
    // The four flag words are merged, not assigned, so bits already set in the slot survive a
    // load. LoadEnemy clears the ones it does not want afterwards.
    work.m_wFlags |= in.U16();
    work.m_wFlags2 |= in.U16();
    body.m_wFlags |= in.U16();
    body.m_wFlags2 |= in.U16();
    // The file holds these two bytes in the opposite order to the array.
    work.m_abFileBytes[1] = in.U8();
    work.m_abFileBytes[0] = in.U8();
    work.m_fRadius = in.Thousandths();
    for (float& value : body.m_afFileValues) {
        value = in.Thousandths();
    }
    in.Bytes(body.m_abFileBytes, sizeof(body.m_abFileBytes));
    work.m_dwSymbolId = in.U32();
    work.m_dwResist = in.U32();
    // The first four actors get this resist bit whatever their file says.
    if (actor < 4) {
        work.m_dwResist |= kPartyResist;
    }
    // Index 0 is not in the file. The seven values that follow go to indices 1 to 7, the element
    // ids by which CalcDamage looks them up.
    work.m_awElement[0] = 100;
    for (int e = 1; e < 8; ++e) {
        work.m_awElement[e] = in.U16();
    }
    in.Bytes(work.m_abVyrite, sizeof(work.m_abVyrite));
    for (uint16_t& drop : work.m_awDropItem) {
        drop = in.U16();
        // 0xFFFF in the file is stored as 0.
        if (drop == 0xFFFF) {
            drop = 0;
        }
    }
    work.m_abDropRate[0] = in.U8();
    work.m_abDropRate[1] = in.U8();
    for (uint16_t& equip : work.m_awEquip) {
        equip = in.U16();
    }
    for (int i = 0; i < 4; ++i) {
        work.m_awQuartz[i] = in.U16();
    }
    // A single entry with no count byte, unlike the four blocks after it.
    in.Bytes(work.m_AttackAi.m_ab, sizeof(work.m_AttackAi.m_ab));
    ReadAiEntries(in, work.m_aArtsAi, BtChrWork::kArtsAi);
    ReadAiEntries(in, work.m_aCraftAi, BtChrWork::kCraftAi);
    ReadAiEntries(in, work.m_aSCraftAi, BtChrWork::kSCraftAi);
    ReadAiEntries(in, work.m_aSupportAi, BtChrWork::kSupportAi);
    const int defs = in.U8();
    for (int i = 0; i < defs && in.Ok(); ++i) {
        const BtMagicData magic = ReadMagic(in);
        // Each text slot holds the help at its start and the name from offset kHelpRoom, although
        // the file gives the name first. Definitions beyond kOwnMagic have no slot and are read
        // only to get past them.
        char* texts = i < BtChrWork::kOwnMagic ? work.m_aaszMagicText[i] : nullptr;
        in.Text(texts != nullptr ? texts + kHelpRoom : nullptr, kNameRoom);
        in.Text(texts, kHelpRoom);
        if (i < BtChrWork::kOwnMagic) {
            work.m_aMagic[i] = magic;
        }
    }
    in.Bytes(work.m_abRunaway, sizeof(work.m_abRunaway));
    in.Skip(1);
    in.Text(body.m_szName, sizeof(body.m_szName));
    in.Text(work.m_szText2, sizeof(work.m_szText2));
    // The one check for all the reads above. It must precede the range pass, which relies on
    // complete definitions.
    if (!in.Ok()) {
        return 0;
    }

    // A second pass, because range data is found by offset and not in reading order. Only
    // definitions that were both read and stored are visited.
    for (int i = 0; i < BtChrWork::kOwnMagic && i < defs; ++i) {
        const BtMagicData& magic = work.m_aMagic[i];
        if (magic.m_wId == 0 || magic.m_byRangeKind != kSpecialRange) {
            continue;
        }
        // A 32-bit length stands in front of the data: with m_awWord[1] = 0x300 the length is at
        // 0x300 and the bytes start at 0x304. Both parts are checked against the file size.
        const uint8_t* head = in.At(magic.m_awWord[1], 4);
        const uint32_t bytes = head != nullptr ? ReadLE32(head) : 0;
        const uint8_t* data = head != nullptr ? in.At(magic.m_awWord[1] + 4u, bytes) : nullptr;
        if (data == nullptr) {
            // Also releases the blocks made for earlier definitions, so a failed load keeps none.
            FreeSpecialRanges(work);
            return 0;
        }
        DebugPrint("Special range data size %u\n", bytes);
        // An empty range is no error; its pointer stays null.
        if (bytes == 0) {
            continue;
        }
        if (CPU::NewMovable(&work.m_apSpecialRange[i], static_cast<int32_t>(bytes), "RANGE_SPE") ==
            nullptr) {
            DebugPrint("CBattle: no memory for the special range of actor data %x\n", dataId);
            FreeSpecialRanges(work);
            return 0;
        }
        // The data needs its own block, since the next load overwrites the scratch buffer.
        std::memcpy(work.m_apSpecialRange[i], data, bytes);
    }
    return 1;
}

int32_t CBattle::LoadEnemy(uint32_t dataId, int32_t actor)
{
    // Id 0 is refused before the slot is touched.
    if (dataId == 0 || ReadChrDataFile(dataId, actor) == 0) {
        return 0;
    }
    BtChrWork& work = m_aChrWork[actor];
    // These bits can be cleared only after the read, which merges the file's flags in. Bit 0x80 of
    // the body would also hide the actor from DrawDebugChrLabels.
    work.m_wFlags &= static_cast<uint16_t>(~0x8000);
    m_aChrObj[actor].m_wFlags &= static_cast<uint16_t>(~0x80);
    // The file status plus what the enemy's own equipment and quartz add.
    m_pItemProc->ApplyEquipAndQuartz(actor, &work.m_Status, &work.m_FileStatus);
    return 1;
}
