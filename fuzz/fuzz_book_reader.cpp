// The first byte picks the entry (low four bits) and whether face pictures
// arrive (bit 0x80); the rest is a book file, lent in the file cache's
// lending slot and read by the book reader through the file layer. The entry
// is laid out into the page buffer, paged to its end (at most 64 pages) and
// drawn on a global object without a device, then the window is released
// and the shell's end-of-frame pass run. When faces arrive, a face the page
// names is handed a texture slot before each draw, as the read-ahead does
// once the file is in, so the face drawing runs with the page's offsets.
// Arena blocks left over abort the run. An entry that is laid out is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz_global.h"
#include "fuzz_input_read.h"
#include "game/main/cglobal.h"
#include "game/main/menu/cbookwindow.h"
#include "system/cpu.h"
#include "system/file_cache.h"

namespace {

constexpr int kBook = 7;
constexpr const char kName[] = "t_book07._dt";
constexpr int kPages = 64;
constexpr uint8_t kFacesArrive = 0x80;
// The slot a face arrives in: no texture lives there, so drawing it and
// releasing it touch nothing.
constexpr int16_t kFaceSlot = 1;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CGlobal* g = StartFuzzGlobal();
    if (size < 1) {
        return 0;
    }
    const int32_t blocks = CPU::sm_totalcount;
    {
        auto book = std::make_unique<CBookWindow>();
        if (book->Init(&g->m_Window) == 0) {
            std::abort();
        }
        if (ClaimFileCacheSlot(kName, static_cast<uint32_t>(size - 1), data + 1, 0) != 0) {
            std::abort();
        }
        const int loaded = book->LoadBookData(kBook);
        ReleaseFileCacheSlot(0);
        const char* text = loaded != 0 ? book->GetPageText(kBook, data[0] % 16) : nullptr;
        MarkFuzzInputRead(text != nullptr);
        if (text != nullptr) {
            book->OpenPage(50, 8, 50, 14, text, 20);
            for (int page = 0; page < kPages && (book->GetState() & kMsgEnd) == 0; ++page) {
                book->m_Style.m_nPageColour = book->m_Style.m_nColour;
                book->NextPage();
                book->Update();
                CMessageWork& work = *book->GetWork();
                if ((data[0] & kFacesArrive) != 0 && work.m_nFace != -1 && work.m_nFaceTex < 0) {
                    work.m_nLoadedFace = work.m_nFace;
                    work.m_nFaceTex = kFaceSlot;
                }
                book->Redraw();
            }
        }
        g->RemoveWindow(book.get());
        book->Release();
    }
    // The end-of-frame pass frees the face read-ahead's block.
    g->RunDeferredRequests();
    if (CPU::sm_totalcount != blocks) {
        std::abort();
    }
    return 0;
}
