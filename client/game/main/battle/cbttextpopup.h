#pragma once

#include <cstdint>

class CBattle;
struct BtChrObj;

// A short word over an actor ("MISS", a condition's name), shown letter by
// letter from the battle's letter sheet: the letters rise into place and
// fade in 30 ms apart, the word holds, then they rise on and fade out.
// Memory only: it points at its actor's body.
struct CBtTextPopup {
    static constexpr int kLetters = 20;
    static constexpr int kTextBytes = 16;
    static constexpr int kMaxLength = kTextBytes - 1;
    static constexpr float kRampMs = 150.0f;
    static constexpr float kLetterGapMs = 30.0f;
    static constexpr float kHoldMs = 300.0f;
    static constexpr float kLetterAdvance = 12.0f;

    // False (nothing started) for an empty word or one of more than 15
    // letters.
    bool Start(const BtChrObj* body, uint8_t tag, const char* text, uint32_t colour);
    void SetQueued() { m_nQueued = 1; }
    void ClearQueued() { m_nQueued = 0; }
    void Stop();
    void Update(float dt);
    void Draw(const CBattle& battle) const;
    bool IsRunning() const { return m_nRunning != 0; }

    const BtChrObj* m_pBody;
    char m_szText[kTextBytes];
    float m_afBase[2];
    float m_aafLetter[kLetters][2];
    uint32_t m_adwColor[kLetters];
    float m_fTimer;
    float m_afLetterTimer[kLetters];
    int32_t m_nState;
    int32_t m_nLength;
    uint8_t m_byTag;
    int32_t m_nRunning;
    int32_t m_nQueued;
    int32_t m_anStarted[kLetters];
};

// The words waiting to be shown over one actor: the first is released 100
// ms after it entered an empty queue, each further one 500 ms after the one
// before.
struct CBtTextQueue {
    static constexpr int kEntries = 32;

    void Clear();
    // Ignored when the queue is full.
    void Push(CBtTextPopup* popup);
    // Releases the first word.
    void Pop();
    void Update(float dt);

    CBtTextPopup* m_apEntry[kEntries];
    int32_t m_nCount;
    float m_fTimer;
};
