// The extra galleries' text tables ("t_exchr", "t_exvis", "t_exmov") come
// from the data files. The first byte picks the table; the rest is lent in
// the file cache's lending slot and read by the table loader into the
// 8,000-byte block. A table that passes its check is numbered (the
// character table), its list opened on a global object without a device,
// stepped and drawn; every item's name and help text must end inside the
// bytes read. The list is then released with the mascot and speech its help
// brought up, as the extra mode ends; arena blocks left over abort. A table
// that passes its check is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_global.h"
#include "fuzz_input_read.h"
#include "game/main/cglobal.h"
#include "game/main/extra/cexvisualmenu.h"
#include "game/main/extra/ex_table_records.h"
#include "game/main/title/ctitlemenu.h"
#include "system/cpu.h"
#include "system/file_cache.h"

namespace {

struct stTable {
    const char* name;
    const char* file;
    ExTableKind kind;
};
constexpr stTable kTables[3] = {
    {"t_exchr", "t_exchr._dt", ExTableKind::Char},
    {"t_exvis", "t_exvis._dt", ExTableKind::Visual},
    {"t_exmov", "t_exmov._dt", ExTableKind::Movie},
};

void CheckText(const std::vector<uint8_t>& block, int32_t size, uint16_t offset)
{
    if (offset >= size || std::memchr(block.data() + offset, 0, size - offset) == nullptr) {
        std::abort();
    }
}

void CheckItems(const std::vector<uint8_t>& block, int32_t size, ExTableKind kind, int32_t items)
{
    for (int i = 0; i < items; ++i) {
        uint16_t name = 0;
        uint16_t help = 0;
        if (kind == ExTableKind::Char) {
            const stExTchrRecord r = ReadExChar(block.data(), i);
            if (r.m_nParent != -1) {
                std::abort(); // the list shows base pictures only
            }
            name = r.m_wName;
            help = r.m_wHelp;
        } else if (kind == ExTableKind::Visual) {
            name = ReadExVisual(block.data(), i).m_wName;
            help = ReadExVisual(block.data(), i).m_wHelp;
        } else {
            name = ReadExMovie(block.data(), i).m_wName;
            help = ReadExMovie(block.data(), i).m_wHelp;
        }
        CheckText(block, size, name);
        CheckText(block, size, help);
    }
}

std::unique_ptr<CExVisualMenu> OpenList(ExTableKind kind, const uint8_t* table)
{
    switch (kind) {
    case ExTableKind::Char: {
        auto list = std::make_unique<CExCharMenu>();
        list->Open(table);
        return list;
    }
    case ExTableKind::Visual: {
        auto list = std::make_unique<CExVisualMenu>();
        list->Open(table);
        return list;
    }
    case ExTableKind::Movie:
        break;
    }
    auto list = std::make_unique<CExMovieMenu>();
    list->Open(table);
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CGlobal* g = StartFuzzGlobal();
    if (size < 1) {
        return 0;
    }
    const stTable& t = kTables[data[0] % 3];
    const int32_t blocks = CPU::sm_totalcount;
    std::vector<uint8_t> block(kExDataSize);
    if (ClaimFileCacheSlot(t.file, static_cast<uint32_t>(size - 1), data + 1, 0) != 0) {
        std::abort();
    }
    int32_t bytes = 0;
    const bool loaded = CTitleMenu::LoadTextTable(block.data(), kExDataSize, t.name, &bytes);
    ReleaseFileCacheSlot(0);
    if (loaded != (size - 1 <= static_cast<size_t>(kExDataSize))) {
        std::abort();
    }
    // The checked bytes are copied into a block of their exact size, so
    // that a read past them is caught.
    std::vector<uint8_t> exact(block.begin(), block.begin() + bytes);
    if (!loaded || !CheckExTable(t.kind, exact.data(), bytes)) {
        return 0;
    }
    MarkFuzzInputRead();
    if (t.kind == ExTableKind::Char) {
        NumberExCharVersions(exact.data(), bytes);
    }
    g->m_ExtraState.m_pTable = exact.data();
    {
        std::unique_ptr<CExVisualMenu> list = OpenList(t.kind, exact.data());
        if (list->m_ == nullptr) {
            std::abort();
        }
        const int32_t items = list->m_->m_nLineCount;
        if (items > kExMaxItems) {
            std::abort();
        }
        CheckItems(exact, bytes, t.kind, items);
        for (uint32_t word : {0u, 0x10u, 0x40u, 0x20u, 0x80u}) {
            list->Input(word);
            list->Update();
            list->Draw();
        }
        list->ReleaseThumbnails();
        list->Destroy();
    }
    // The lists' help speaks through the mascot and the main message
    // window, which the extra mode tears down when it ends.
    g->m_ExtraState.CloseSpeech(*g);
    g->DestroyHelpWindow();
    g->CloseAllWindows();
    g->m_Portrait.Release(CPortraitMgr::kAll);
    g->m_ExtraState.m_pTable = nullptr;
    g->RunDeferredRequests();
    if (CPU::sm_totalcount != blocks) {
        std::abort();
    }
    return 0;
}
