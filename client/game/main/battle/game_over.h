#pragma once

#include <cstdint>

class CBattle;

// The game-over screen of a lost battle: the screen darkens, a message says
// why the battle was lost, the red "GAME OVER" banner fades in and a small
// menu offers retry, proceed, lower difficulty and retry, or the title. It
// uses the battle's popup window for the message and its list menu for the
// choices.
class GameOver {
public:
    // Flags.
    static constexpr uint16_t kOpen = 0x1;
    static constexpr uint16_t kDarkening = 0x2;
    static constexpr uint16_t kMenuWanted = 0x4;
    static constexpr uint16_t kProceedAllowed = 0x8;
    // States.
    enum : uint8_t { kStateMessage = 0, kStateSetupMenu = 1, kStateMenu = 2, kStateNoMenu = 3 };
    // Kinds of Open.
    enum : int32_t { kKindDestroyed = 1, kKindEscaped = 3, kKindNoMessage = 4 };
    // Menu answers.
    enum : uint32_t { kChoiceTitle = 0, kChoiceRetry = 1, kChoiceLowerRetry = 2, kChoiceProceed = 3 };
    static constexpr float kDarkenMs = 3000.0f;
    static constexpr float kBannerInMs = 400.0f;
    static constexpr float kBannerOutMs = 800.0f;
    // The easing counter at which "Lower Difficulty and Retry" is disabled.
    static constexpr int16_t kEasingLimit = 18;
    static constexpr int kMenuLines = 3;
    // Wide enough for "Lower Difficulty and Retry" (26 letters), which a
    // 24-byte line would cut.
    static constexpr int kMenuStride = 32;

    explicit GameOver(CBattle& battle) : m_Battle(battle) {}

    // Closed, nothing shown, no answer.
    void Init();
    // Opens the screen for a lost battle of `kind`; see the kinds above.
    void Open(int32_t kind, int32_t menuWanted, int32_t proceedAllowed);
    // Once a frame while open: the darkening, the message, the menu and
    // the banner.
    void Update(float step);
    // -1 until the menu is shown; then one frame of its input: a choice
    // value, or a negative menu code.
    int32_t GetResult();
    // The darkening, the banner and its bars; only while open.
    void Draw();
    // The banner fades out over 800 ms.
    void StartFadeOut();
    // Starts closing the message and the menu.
    void CloseWindows();
    // Takes the message and the menu down at once.
    void DestroyWindows();

    uint16_t m_wFlags = 0;
    uint8_t m_byState = kStateMessage;
    int32_t m_nMessageShown = 0;
    float m_fDarkenTimer = 0.0f;
    float m_fDarkness = 0.0f;
    float m_fBannerTimer = 0.0f;
    float m_fBannerLevel = 0.0f;
    int32_t m_nResult = -1;
    int32_t m_nFadingOut = 0;

private:
    // The choices of the menu in their order, with their values and
    // enables.
    void SetupMenu();
    bool AdvancePressed() const;

    CBattle& m_Battle;
    uint32_t m_adwValue[kMenuLines] = {};
    uint8_t m_abEnable[kMenuLines] = {};
};
