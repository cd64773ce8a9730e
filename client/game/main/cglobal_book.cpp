/*
 * Opens a text window on one entry, then runs frames until the reader pages past the last page or
 * cancels. A page key turns the page or, at the end, destroys the window and leaves the loop;
 * flags tied to certain items are set after that. A failed load or a quit request releases the
 * window and returns without setting flags.
 */
#include "game/main/cglobal.h"
#include "game/main/menu/cbookwindow.h"

// The book reader's modal loop: one entry of a book file, page by page,
// until the player closes it.

namespace {

constexpr int kPageSound = 18;
constexpr int kCloseSound = 2;
constexpr int kSoundVolume = 100;
constexpr int kSoundGuard = 35;
constexpr uint32_t kPageInterval = 20;
constexpr uint32_t kPageKeys = kMenuDecide | kMenuMouseDecide;
constexpr uint32_t kCloseKeys = kMenuCancel | kMenuMouseCancel;

struct stBookFlag {
    uint32_t item;
    uint16_t flag;
};
// Pairs an item with its save flag: closing the book of item 700 sets flag 576, and an item not
// listed sets none.
constexpr stBookFlag kBookFlags[] = {{700, 576}, {701, 577}};

} // namespace

void CGlobal::ShowBook(uint32_t item, int32_t fileNumber, int32_t entry, int32_t mayClose,
                       int32_t x, int32_t y, int32_t columns, int32_t lines)
{
    CBookWindow book;
    if (book.Init(&m_Window) == 0) {
        return;
    }
    const char* text = book.LoadBookData(fileNumber) != 0 ? book.GetPageText(fileNumber, entry)
                                                           : nullptr;
    if (text == nullptr) {
        book.Release();
        return;
    }
    book.OpenPage(static_cast<uint16_t>(x), static_cast<uint16_t>(y), columns, lines, text,
                  kPageInterval);
    book.NextPage();
    book.SetStateFlags(kMsgRubyFlat);
    ModalBegin(0);
    auto quit = [&] {
        book.Destroy();
        book.Release();
    };
    if (m_Window.m_quit != 0) {
        quit();
        return;
    }
    for (bool reading = true; reading;) {
        int steps = 1;
        const int code = ModalFrameBegin(1, &book, &steps, 0);
        if (m_Window.m_quit != 0) {
            quit();
            return;
        }
        // The continue also skips ModalCalcStep and ModalFrameEnd, so keys are read only in frames
        // that report kModalDone.
        if (code != kModalDone) {
            continue;
        }
        ModalCalcStep(1);
        const uint32_t pressed = m_Pad.m_dwMenuWord;
        // Page keys are tested first, so they win over a close key pressed with them. They work
        // even when mayClose is 0, where paging to the end is the player's only way out.
        if (pressed & kPageKeys) {
            book.m_Style.m_nPageColour = book.m_Style.m_nColour;
            if (book.GetState() & kMsgEnd) {
                book.Destroy();
                reading = false;
            } else {
                book.NextPage();
            }
            m_Se.SoundEffectPlay(kPageSound, 0, 0, kSoundVolume, 0, kSoundGuard, 0);
        } else if (mayClose != 0 && (pressed & kCloseKeys)) {
            m_Se.SoundEffectPlay(kCloseSound, 0, 0, kSoundVolume, 0, kSoundGuard, 0);
            book.Destroy();
            reading = false;
        }
        ModalFrameEnd(0);
    }
    for (const stBookFlag& f : kBookFlags) {
        if (item == f.item) {
            m_SaveData.SetFlag(f.flag);
        }
    }
    // The window is destroyed but not yet released: it is still passed to this last modal run, so
    // Release has to come after it.
    RunWindowModal(&book, 0, 0, 0);
    ModalDrawEnd(0);
    book.Release();
}
