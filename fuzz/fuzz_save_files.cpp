// The save files as the game reads them. The first byte picks the reader:
//   0 SAVEDATA.DAT of a game, loaded and, when accepted, restored;
//   1 the same with the check words made to match, so the record's own
//     checks and RestoreGame see every input;
//   2 the system SAVEDATA.DAT, loaded and restored (check words made to
//     match);
//   3 info.txt, parsed and shown by the list screen; 4 last.txt, parsed,
//     starting the list screen and taken by a save's last.txt update.
// The files lie in the harness's data root. A record that loads, an info.txt
// with a title and a last.txt with a slot number are read.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_data_root.h"
#include "fuzz_global.h"
#include "fuzz_input_read.h"
#include "game/main/savedata/save_file.h"
#include "game/main/savedata/save_list_screen.h"
#include "game/main/savedata/save_records.h"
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

const FuzzDataRoot& Root()
{
    static const FuzzDataRoot root;
    return root;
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
    SaveFileSetRoot(Root().Path().c_str());
    const char* const recordName = "savedata/FUZZ/SAVEDATA.DAT";
    switch (kind) {
    case 0:
    case 1: {
        const std::vector<uint8_t> file = RecordFile(data, size, sizeof(stGameRecord), kind == 1);
        Root().Write(recordName, file.data(), file.size());
        g->m_pSD2 = CPU::NewBack(kGameRecordBuffer, "lpSD2");
        if (g->m_pSD2 == nullptr) {
            std::abort();
        }
        if (Load(g->m_pSD2, sizeof(stGameRecord) + kSaveCheckBytes) == kSaveFileDone) {
            MarkFuzzInputRead();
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
        Root().Write(recordName, file.data(), file.size());
        std::vector<uint8_t> loaded(kSystemRecordBuffer);
        if (Load(loaded.data(), kSystemRecordBuffer) == kSaveFileDone) {
            MarkFuzzInputRead();
            g->m_SaveData.RestoreSystemRecord(
                reinterpret_cast<const stSystemRecord*>(loaded.data()));
        }
        break;
    }
    case 3: {
        stSaveInfo info;
        SaveFileParseInfo(data, size, &info);
        MarkFuzzInputRead(info.title[0] != '\0');
        Root().Write("savedata/FUZZ/info.txt", data, size);
        ShowList(1, 1);
        break;
    }
    default: {
        const stSaveLast last = SaveFileParseLast(data, size);
        MarkFuzzInputRead(last.ordinary != 0 || last.clear != 0);
        Root().Write("savefile/last.txt", data, size);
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
