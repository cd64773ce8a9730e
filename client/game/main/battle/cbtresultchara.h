#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

// One member's experience window of the battle results: it slides in from
// the right edge with the member's face, level and experience, counts the
// gained experience in frame by frame and flashes a level-up label. The
// battle owns six of them, writes their experience fields and drives the
// counting.
class CBTResultChara : public CYr6Window {
public:
    static constexpr int32_t kOffScreenX = 480;
    static constexpr uint8_t kTopLevel = 50;
    // Arrow counter values besides the blink phase 0-30.
    static constexpr int32_t kArrowNone = -1;
    static constexpr int32_t kArrowPending = -2;

    // Opens the window for one member: `actor` is its battle slot (0-3, 16
    // or 17), `faceTex` its face sheet (-1: an empty window that draws only
    // its frame and bar), sliding in to (targetX, targetY). `chrId` and
    // `ignored` are not used.
    void SetWindow(int32_t chrId, int32_t actor, int32_t ignored, int32_t faceTex, int32_t targetX,
                   int32_t targetY, int32_t support) override;
    // The fade, then the slide from x 480 to the target.
    void Update() override;
    // Puts the window open at its target at once.
    void FinishSlide();
    // One frame of counting. `tick` is the frame's shared sound mark: the
    // first window that counts plays the tick sound and sets it. Answers the
    // new level when this frame raised it, else 0.
    int32_t CountExp(int32_t* tick);
    void Draw() override;
    void DrawStatus();
    // True when the window shows no member.
    bool IsEmpty() const { return m_nActor < 0; }

    // The experience of `level` with the level taken as 1-50.
    static uint32_t LevelExp(int32_t level);
    // The highest level from `from` up to 49 whose experience `exp` has
    // reached (50 from the level-50 experience on); `from` when none.
    static uint8_t LevelOf(uint32_t exp, uint8_t from);
    // The width of the next-level gauge fill for `level` and `exp` (130 at
    // level 50, and when the two levels need the same experience).
    static int32_t GaugeFill(uint8_t level, uint32_t exp);

    int32_t m_nFaceTex = -1;
    float m_fGained = 0.0f; // after the battle's bonus factor
    float m_fLeft = 0.0f;   // still to count
    uint32_t m_dwStartExp = 0;
    uint32_t m_dwShownExp = 0;
    uint8_t m_byLevel = 0;
    float m_fGlow = 0.0f;        // 1.0 at a level-up, falls to 0
    float m_fLabelOffset = 0.0f; // 10.0 at a level-up, rises 0.25 a drawn frame
    int32_t m_nArrow = kArrowNone;
    int32_t m_nTargetX = 0;
    int32_t m_nTargetY = 0;
    int32_t m_nActor = -1;
    uint8_t m_bySupport = 0;

private:
    void DrawLabel(int32_t faceX, int32_t faceY, uint32_t plate);
    void DrawArrow(int32_t faceX, int32_t faceY);
};
