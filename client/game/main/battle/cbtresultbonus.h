#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

// The result bonuses of a battle: feats counted during the battle, each
// kind with a name and a factor. The total factor (1 plus the earned
// factors, at most 9.99) scales the spoils. An earned bonus slides in as a
// named popup at the top of the screen; at the result screen the window
// lists the earned kinds one by one and shows the total.
class CBTResultBonus : public CYr6Window {
public:
    static constexpr int kKinds = 23;
    static constexpr int kFirstEndKind = 17; // 17-22 are earned at the result screen
    static constexpr int kPopupLines = 3;
    static constexpr int kNameBytes = 24;
    static constexpr int kValueBytes = 16;
    static constexpr float kMaxTotal = 9.99f;
    static constexpr uint8_t kMaxCount = 9;

    // Operations of AddBonus and UpdateCounter.
    static constexpr int32_t kArm = 1;
    static constexpr int32_t kCount = 2;
    static constexpr int32_t kTrigger = 127;
    static constexpr int32_t kCancel = 128;
    static constexpr int32_t kResetCount = 253;
    static constexpr int32_t kCountDown = 254;
    static constexpr int32_t kDisarm = 255;
    // States besides a progress count.
    static constexpr int8_t kTriggered = 127;
    static constexpr int8_t kCancelled = -128;
    static constexpr int8_t kUnarmed = -1;

    // Applies `op` to the state of `kind` (not while the developer switch
    // kDbgNoBonus is set or in an automatic battle). A triggered bonus joins
    // the earned mask and counts once more (at most 9); with `showPopup`
    // its name slides in on a popup line. Answers the popup line, or 0.
    int32_t AddBonus(int32_t kind, int32_t op, int32_t showPopup);
    // The state rule of one operation; true when the bonus triggers.
    bool UpdateCounter(int32_t kind, int32_t op);
    // The factor of `kind` and its bit (0 for a kind without a bonus).
    static float GetFactor(int32_t kind, uint32_t* bit);
    // The name of `kind`; "Empty" for a kind without a bonus.
    static const char* GetName(int32_t kind);
    // The state byte of `kind`; 0 outside 0-22.
    int8_t GetState(int32_t kind) const;
    uint8_t GetCount(int32_t kind) const;
    uint32_t GetEarnedMask() const { return m_dwEarned; }

    // A new battle: nothing earned, kinds 19, 20 and 22 unarmed.
    void Reset();
    // Opens the window at the result screen; the end-of-battle kinds whose
    // state is 0-127 are earned now.
    void Open();
    // Shows every earned line and the total at once.
    void Finish();
    // Counts `elapsed` ms off the reveal timer; when it runs out, the next
    // earned kind gets its line, its sound and its share of the total.
    void RevealNext(float elapsed);
    bool IsDone() const { return m_byDone != 0; }
    float GetTotal() const { return m_fTotal; }
    // 1 plus the factors earned so far, the end-of-battle kinds by their
    // state (not capped).
    float CalcTotal() const;
    // The popup lines during the battle.
    void DrawPopups();
    void DrawContents();

    void Update() override;
    void Draw() override;
    void Close() override;
    void Destroy() override;

    // The window's result lines.
    struct Line {
        char name[kNameBytes];
        char value[kValueBytes];
        int32_t highlight;
    };
    // A popup line of the battle.
    struct Popup {
        char name[kNameBytes];
        float x;
        float timer; // ms-like units; below 0.1 the line is free
    };
    const Line& GetLine(int n) const { return m_aLine[n]; }
    int GetLineCount() const { return m_byLines; }
    const Popup& GetPopup(int n) const { return m_aPopup[n]; }

private:
    // Adds the line of `kind` and its share of the total (capped).
    void AddLine(int32_t kind, bool highlight);
    void ClearLines();
    void ClearPopups();

    uint8_t m_byNextKind = 0;
    uint8_t m_byLines = 0;
    uint8_t m_byDone = 0;
    float m_fTimer = 0.0f;
    float m_fTotal = 1.0f;
    uint32_t m_dwEarned = 0;
    uint8_t m_abCount[kKinds] = {};
    int8_t m_anState[kKinds] = {};
    Line m_aLine[kKinds] = {};
    Popup m_aPopup[kPopupLines] = {};
};
