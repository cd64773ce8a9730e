#pragma once

#include <cstdint>
#include <functional>

#include "system/async_read.h"

class CYr6Window;
struct CWindowWork;

// The shared part of every notebook object (cooking, fishing, monsters,
// police): the book and icon sheets, a loader for one page picture that
// fades in once read, the page-turn sheets, the slide-in of the ten list
// lines and the bobbing cursor hand. A notebook derives from it, appends its
// own windows and data and steps these parts once a frame on the game thread.
class CNoteBase {
public:
    static constexpr int kSheets = 4;
    static constexpr int kLines = 10;
    static constexpr int kNameSize = 16; // 15 characters and the terminator
    static constexpr int kProtectLevel = 67;
    static constexpr int kPageTurnSound = 18;

    // Loader states.
    static constexpr int32_t kLoaderInit = -1;
    static constexpr int32_t kLoaderIdle = 0;     // idle, or showing and fading in
    static constexpr int32_t kLoaderPrepare = 10; // release the old picture, take a buffer
    static constexpr int32_t kLoaderStart = 11;   // start the read
    static constexpr int32_t kLoaderReading = 12;
    static constexpr int32_t kLoaderFailed = 13;
    static constexpr int32_t kLoaderRead = 14;
    static constexpr int32_t kLoaderMade = 15;

    // The reader the loader starts its reads with: the file layer's
    // AsyncRead; tests put a fake here.
    using ReadFn = int (*)(const char* path, void* buffer, int32_t size, int32_t* status,
                           AsyncReadCallback callback, void* user);
    static ReadFn s_pfnRead;

    // The initial values of every field below; a notebook calls it once
    // after building its object.
    void Reset();
    // "etc/c_note.itp" and "etc/c_note_i.itp", loaded and protected.
    void LoadTextures();
    void ReleaseTextures();

    // Asks for the picture `name` (at most 15 bytes; a longer one is
    // refused, logged, and the request left as it was). False when refused.
    bool RequestPicture(const char* name);
    // One step of the picture loader, once a frame with the buffer size and
    // the picture folder ("monsnote/"), and once with (0, null) before the
    // loop. Completions of reads are taken here, never waited for.
    void UpdatePicture(int32_t bufferSize, const char* folder);
    // The read's completion: notes the result for the next loader step.
    static int OnPictureRead(int ok, int bytes, int id, void* user);
    // True while the loader is not settled (states -1, 10, 11, 12, 14, 15).
    bool IsPictureBusy() const;
    // The notebook's leaving: the picture texture and buffer go, the loader
    // goes back to its initial state. A read still outstanding is logged
    // and its buffer kept, so that nothing is written into freed memory.
    void ReleasePicture();

    // Launches the page-turn sheets for a move of `delta` entries (0 only
    // advances the queue): n entries launch n + 1 sheets on consecutive
    // calls, at most 5.
    void StartPageTurn(int32_t delta);
    // Turns the sheets by the clock's step and sets the page colour.
    void StepPageTurn();
    // The page underlay and the turning sheets.
    void DrawPageTurn();
    // The slide-in of the ten list lines; true when every line has arrived.
    bool StepLineSlide(float ax, float ay, float stagger, float speed);
    // Starts the slide-in of a list: every line 120 to the right of its
    // place, the hand 120 below it, both at the top of their countdowns.
    void StartSlideIn();
    // Starts the lines leaving the page: line i at the offset
    // (0, -(22 i + 18)), at the top of its countdown.
    void StartLinesOut();
    // Every line at the offset (0, 300), out of sight, and the hand at rest,
    // until the next list slides in.
    void ParkLines();
    // The hand's bob; true while its countdown is negative.
    bool StepCursorBob(float ax, float ay, float speed);
    // The 24 x 24 cursor hand of `texture` at (x, y) less the bob offset.
    void DrawHand(int32_t texture, float x, float y);
    // The scroll bar of a page (0 left, 1 right) whose menu work is `work`;
    // nothing when every entry fits or the icon sheet is missing.
    void DrawList(int32_t x, int32_t y, uint32_t colour, const CWindowWork* work, int page);
    // Hide or show again the camp menu's windows, when the camp menu runs.
    // The notebook's modal loop over its two pages: the screen behind is
    // captured once, `frame` runs in each drawn frame (the notebook's
    // update; true closes it), the picture loader steps in `textureDir`
    // with `pictureBuffer` bytes from `pictureFolder`, and the loop also
    // ends when the program quits. The pages are destroyed and faded out,
    // and the cancel sound plays.
    void RunPages(CYr6Window& left, CYr6Window& right, CYr6Window& loop, const char* textureDir,
                  int32_t pictureBuffer, const char* pictureFolder,
                  const std::function<bool()>& frame);
    void HideCampMenu();
    void ShowCampMenu();

    // The scroll bar's geometry (DrawList): track top, track middle length,
    // thumb top and thumb middle length, in pixels.
    struct stScrollBar {
        int32_t baseY;
        int32_t trackMiddle;
        int32_t thumbY;
        int32_t thumbMiddle;
    };
    // False when every entry fits (no bar).
    static bool MeasureScrollBar(int32_t y, int32_t visible, int32_t count, int32_t top,
                                 int32_t lineHeight, int page, stScrollBar* out);

    // A rectangle of `texture` (normalised texture coordinates) in the
    // colour (ARGB), turned by `angle` radians about its centre.
    static void DrawTexRect(int32_t texture, float x, float y, float width, float height, float u0,
                            float v0, float u1, float v1, uint32_t colour, float angle = 0.0f);

    int32_t m_nIconTex;      // "c_note_i.itp", -1 none
    int32_t m_nBookTex;      // "c_note.itp", -1 none
    uint8_t m_bPictureReady; // the notebook lets the picture be shown
    uint8_t* m_pPictureBuf;  // "NoteBuf" while a picture is read
    uint32_t m_dwPictureColour;
    int32_t m_nPictureTex;
    int32_t m_nLoaderState;
    int32_t m_nReadDone; // 0 while a read is outstanding, 1 once it completed
    int32_t m_nReadSize;
    char m_szRequest[kNameSize];
    char m_szPending[kNameSize];
    char m_szLoaded[kNameSize];
    uint32_t m_dwPageColour;
    int32_t m_nQueuedTurns;
    int32_t m_nSheetRing;
    int32_t m_anSheetActive[kSheets];
    float m_afSheetDir[kSheets];
    float m_afSheetAngle[kSheets];
    float m_afLineOffset[kLines][2];
    int32_t m_anLineCountdown[kLines];
    float m_fHandX;
    float m_fHandY;
    int32_t m_nHandCountdown;
    // The completion's answer (1 the file was read), the buffer's size, and
    // the last name that could not be read (not asked for again).
    int32_t m_nReadOk;
    int32_t m_nBufferSize;
    char m_szFailed[kNameSize];

private:
    void StepLoader(int32_t bufferSize, const char* folder);
    void FailPicture(const char* why);
    void FreeBuffer();
    void MakePictureTexture(const char* folder);
};
