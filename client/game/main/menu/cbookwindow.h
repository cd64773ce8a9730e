#pragma once

#include <cstdint>

#include "game/main/menu/cmessagewindow.h"

// The book reader: a message window that shows one entry of a book file
// page by page over a full-screen book background, with a larger face
// picture. Pages are revealed whole, by the page key only.
class CBookWindow : public CMessageWindow {
public:
    static constexpr int32_t kBookBytes = 40960;
    static constexpr int32_t kPageBytes = 32768;
    static constexpr int32_t kClearedBytes = 1024;
    static constexpr int32_t kFaceFadeFrames = 6;
    static constexpr uint32_t kFaceBufferSize = 0x3000;
    static constexpr int kFaceAsync = 2; // the read-ahead object of book faces

    CBookWindow() = default;
    ~CBookWindow() override = default;

    // The message window's Init, then the book background picture.
    int Init(CWindow* context) override;
    // Releases the background, marks the face read-ahead for release, then
    // the message window's Release.
    void Release() override;
    // The draw; a closed window leaves the list.
    void Redraw() override;
    // The background, the face and the page.
    void DrawMessage() override;

    // Reads "text/t_book%02d._dt" (at most kBookBytes, a terminator after
    // the last byte read). 1 when read, 0 when it could not be opened.
    int LoadBookData(int32_t fileNumber);
    // The text of entry n of the loaded book; null (logged) when the entry's
    // index word or its offset lies past the bytes read.
    const char* GetPageText(int32_t fileNumber, int32_t entry) const;
    // Lays the entry out and shows the window at least minColumns x
    // minLines big; answers the pointer behind the text.
    const char* OpenPage(int32_t x, int32_t y, int32_t minColumns, int32_t minLines,
                         const char* text, uint32_t interval);
    // Reveals the next page: up to the next wait byte or the end.
    void NextPage();
    // Copies the text into the page buffer and measures it; with
    // sizeWindow the window's columns and lines follow. Answers the pointer
    // behind the text's end byte.
    const char* LayoutPage(const char* text, int32_t sizeWindow);
    // The face picture, faded in over six frames.
    void DrawFace();

    int32_t GetBookBytes() const { return m_nBookBytes; }
    const char* GetPageBuffer() const { return m_szPage; }
    int32_t GetFaceFade() const { return m_nFaceFade; }

private:
    // The full-screen background quad.
    void DrawBackground();
    // Loads, fades and draws the face picture of the page.
    void UpdateFace();
    // Releases the face texture (deferred).
    void DropFace();

    int32_t m_nBookTex = -1;
    int32_t m_nBookBytes = 0;
    char m_abBook[kBookBytes + 1] = {};
    char m_szPage[kPageBytes] = {};
    int32_t m_nFaceFade = 0;
};
