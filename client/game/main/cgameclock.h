#pragma once

#include <cstdint>

// The game's time base ("Schedule" in the logs). Each logic step is two
// ticks of the handheld's 60 Hz display, rounded to 33, 33 and 34 ms in
// turn, so thirty steps make exactly one second. The step is scaled by a
// speed factor and stops while the clock is paused; the sixteen interval
// timers run on the raw step sum and keep running while paused.
//
// Every logic step calls Step and then Advance. A member of the zero-filled
// global object: Init gives it its start values.
class CGameClock {
public:
    static constexpr int kTimerCount = 16;
    // Play time past this limit is held at 299:59:59.232.
    static constexpr uint32_t kTimeLimit = 0xFFFFFF00u;
    static constexpr uint32_t kTimeCap = 1079999232u;

    // Everything 0, speed 1.0, paused.
    void Init();
    void Reset() { Init(); }
    // Forgets the last step (applied and raw-to-apply step, train time);
    // play time, wave and timers stay.
    void Clear();
    // Keeps the play time to restore on Resume; no time is applied until
    // then. Answers 0.
    int Pause();
    // Restores the kept play time and runs one step that applies no time
    // (the listed windows are still stepped), then unpauses.
    void Resume();
    int IsPaused() const { return m_bPaused; }

    // One logic step of raw time (33 or 34 ms); through the global object it
    // also steps the listed windows and the placed sounds. Answers 1.
    int Step(int unused = 0);
    // Adds the last step, scaled by the speed, to the play time and brings
    // the wave value, the sound managers' copy of the clock and the
    // once-a-second check up to date.
    void Advance();

    // Timer n (0-15) runs `ms` from now; other numbers do nothing.
    void SetTimer(int n, uint32_t ms);
    // Milliseconds left; 0 once the time has run out or for numbers outside
    // 0-15.
    uint32_t GetTimerLeft(int n) const;
    // 1 once more than the length has passed, and for numbers outside 0-15.
    int IsTimerDone(int n) const;

    // Hours, minutes and seconds of a play time; 299:59:59 at most.
    static void SplitTime(uint32_t ms, uint16_t* hours, uint16_t* minutes, uint16_t* seconds);

    uint32_t m_dwTime;
    uint32_t m_dwTrainTime; // advanced only by the field's party-train history
    uint32_t m_dwSavedTime;
    uint32_t m_dwTotal; // raw steps since Init, paused or not: the timers' base
    float m_fWave;      // table sine of the play time / 100 radians
    float m_fStep;
    float m_fSpeed;
    uint32_t m_adwTimerLength[kTimerCount];
    uint32_t m_adwTimerStart[kTimerCount];
    uint16_t m_wApplied; // added to the play time by the last Advance
    uint16_t m_wStep;    // the last step: 0 while paused, else the raw step
    uint16_t m_wRaw;     // 33 or 34
    uint16_t m_wFrameMs; // raw time stepped since the current frame began
    uint32_t m_dwLastSecond;
    uint8_t m_nCount;
    uint8_t m_bPaused;

private:
    uint32_t Elapsed(int n) const { return m_dwTotal - m_adwTimerStart[n]; }
    void CheckPlayTimeRecord();
};
