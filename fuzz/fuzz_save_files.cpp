// The save files as the game reads them. The first byte picks the reader:
//   0 SAVEDATA.DAT of a game, loaded and, when accepted, restored;
//   1 the same with the check words made to match, so the record's own
//     checks and RestoreGame see every input;
//   2 the system SAVEDATA.DAT, loaded and restored (check words made to
//     match);
//   3 info.txt, parsed and shown by the list screen; 4 last.txt, parsed,
//     starting the list screen and taken by a save's last.txt update.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz_global.h"
#include "fuzz_temp_file.h"
#include "game/main/savedata/save_file.h"
#include "game/main/savedata/save_list_screen.h"
#include "game/main/savedata/save_records.h"
#include "host/fs/host_path.h"
#include "system/cpu.h"

namespace {

// A list screen that chooses SAV0001 at once.
class ChooseFirst : public SaveListScreen {
public:
    int Open(int, int) override { return 1; }
    int Update(int) override { return 1; }
    void GetSelectedName(char* out) override
    {
        std::memset(out, 0, kSaveSlotNameBytes);
        std::strcpy(out, "SAV0001");
    }
};

// The list screen's game without input, questions or pictures.
class QuietHost : public SaveListHost {
public:
    bool IsClosing() override { return false; }
    const CPadState& GetPad() override { return m_pad; }
    bool IsCarryOverChoice() override { return true; }
    bool Ask(const char*) override { return false; }
    int32_t LoadPicture(const char*, const char*) override { return 1; }
    void ReleasePicture(int32_t) override {}
    void Draw(const std::vector<stSaveListDraw>& items) override { m_drawn = items.size(); }

    CPadState m_pad;
    size_t m_drawn = 0;
};

// Opens the list on the one slot "FUZZ" and draws it once.
void ShowList(int mode, int kinds)
{
    static QuietHost host;
    static CSaveListScreen screen(host);
    char names[kSaveSlotNameBytes] = "FUZZ";
    SaveFileSetNames(names, 1);
    screen.Open(mode, kinds);
    (void)screen.Update(1);
    screen.ReleaseIcons();
}

// A folder under /tmp that goes when the harness ends.
class TempFolder {
public:
    TempFolder() : m_path(FuzzTempPath("varnel-save"))
    {
        std::remove(m_path.c_str());
        HostMakeDirs(m_path + "/savedata/FUZZ");
        HostMakeDirs(m_path + "/savefile");
        m_path += "/";
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

const std::string& Root()
{
    static const TempFolder root;
    return root.Path();
}

// The record of `size` bytes from the input (zero-padded or cut), with or
// without matching check words.
std::vector<uint8_t> RecordFile(const uint8_t* data, size_t size, size_t recordBytes, bool fixWords)
{
    if (!fixWords) {
        return std::vector<uint8_t>(data, data + size);
    }
    std::vector<uint8_t> file(recordBytes + kSaveCheckBytes, 0);
    std::memcpy(file.data(), data, std::min(size, recordBytes));
    uint32_t words[2];
    SaveFileCheckWords(file.data(), recordBytes, &words[0], &words[1]);
    std::memcpy(file.data() + recordBytes, words, sizeof(words));
    return file;
}

int Load(void* into, uint32_t length)
{
    SaveFileStartLoad(0, into, length, "FUZZ", 0);
    return SaveFileUpdate(1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CGlobal* g = StartFuzzGlobal();
    if (size < 1) {
        return 0;
    }
    const uint8_t kind = data[0] % 5;
    ++data;
    --size;
    SaveFileSetRoot(Root().c_str());
    const std::string recordPath = Root() + "savedata/FUZZ/SAVEDATA.DAT";
    switch (kind) {
    case 0:
    case 1: {
        const std::vector<uint8_t> file = RecordFile(data, size, sizeof(stGameRecord), kind == 1);
        WriteFuzzFile(recordPath, file.data(), file.size());
        g->m_pSD2 = CPU::NewBack(kGameRecordBuffer, "lpSD2");
        if (g->m_pSD2 == nullptr) {
            std::abort();
        }
        if (Load(g->m_pSD2, sizeof(stGameRecord) + kSaveCheckBytes) == kSaveFileDone) {
            if (file.size() > sizeof(stGameRecord) && (file[0] & 1) != 0) {
                g->m_dwInheritFlags = 0xFFFFFFFFu;
                g->m_SaveData.Inherit();
            } else {
                g->m_SaveData.RestoreGame();
            }
        }
        if (g->m_pSD2 != nullptr) {
            CPU::Del(g->m_pSD2);
            g->m_pSD2 = nullptr;
        }
        break;
    }
    case 2: {
        const std::vector<uint8_t> file = RecordFile(data, size, sizeof(stSystemRecord), true);
        WriteFuzzFile(recordPath, file.data(), file.size());
        std::vector<uint8_t> loaded(kSystemRecordBuffer);
        if (Load(loaded.data(), kSystemRecordBuffer) == kSaveFileDone) {
            g->m_SaveData.RestoreSystemRecord(
                reinterpret_cast<const stSystemRecord*>(loaded.data()));
        }
        break;
    }
    case 3: {
        stSaveInfo info;
        SaveFileParseInfo(data, size, &info);
        WriteFuzzFile(Root() + "savedata/FUZZ/info.txt", data, size);
        ShowList(1, 1);
        break;
    }
    default: {
        (void)SaveFileParseLast(data, size);
        WriteFuzzFile(Root() + "savefile/last.txt", data, size);
        ShowList(size > 0 ? data[0] & 1 : 0, size > 1 ? data[1] % 4 : 1);
        static ChooseFirst list;
        SaveFileSetList(&list);
        std::vector<uint8_t> record(kSystemRecordBuffer, 0);
        SaveFileStartSave(0, record.data(), kSystemRecordBuffer, nullptr, kSaveListModeScreen, 1);
        (void)SaveFileUpdate(1);
        SaveFileSetList(nullptr);
        break;
    }
    }
    return 0;
}
