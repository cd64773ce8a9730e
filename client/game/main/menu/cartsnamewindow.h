#pragma once

#include "game/main/menu/cyr6window.h"

// A one-line window centred at the top of the screen that names the
// command, art or craft being used, and closes itself after a given time.
class CArtsNameWindow : public CYr6Window {
public:
    static constexpr int kLineBytes = 64;

    void Release() override;
    void Redraw() override;
    void Update() override;
    void Draw() override;
    void Destroy() override;
    // Opens with `text` (cut to one line of 63 bytes) for `time` ms of the
    // game clock (0: until closed), at the top or centred vertically.
    virtual void OpenText(const char* text, float time, int centre);
    // The shown lines.
    virtual void DrawLines();
    // Whether `text` holds a line end within the bytes OpenText shows, which
    // runs past the window's one line (OpenText then raises the line-count
    // assertion); `at` gets the line end's offset.
    static bool FindLineEnd(const char* text, size_t* at);
    // The text shown (empty before the first OpenText).
    const char* GetText() const { return m_szLine; }

    float m_fOpenTime; // game clock ms
    float m_fTime;     // ms; 0 no automatic close

private:
    char m_szLine[kLineBytes] = {};
};
