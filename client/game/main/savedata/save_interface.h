#pragma once

#include <cstdint>
#include <string>

#include "game/main/savedata/cfadewindow.h"

class CGlobal;

// The save interface: CSSaveData::SaveInterface runs one of these modes in
// its own nested frames, one step of the table per frame.
enum SaveInterfaceMode : int {
    kSaveModeGame = 0,      // game save through the list, then the system save
    kSaveModeLoadGame = 1,  // game load through the list, then the system load
    kSaveModeErase = 2,     // the erase screen, which this platform does not offer
    kSaveModeLoadSystem = 3,
    kSaveModeSystem = 4,
    kSaveModeCheckSlot = 5,
};

// Record types of CSSaveData::BuildRecord.
enum SaveRecordType : int {
    kRecordNewGame = 0,    // a game record of the live state, "sdlplp"
    kRecordNewSystem = 3,  // a system record of the live state, "systemsave"
    kRecordLoadGame = 4,   // the global object's "lpSD2" buffer
    kRecordLoadSystem = 5, // an empty "systemsave" buffer to load into
};

// Bits of the slot kinds: ordinary slots "SAV0nnn", clear-data slots
// "SAV1nnn".
constexpr int kSlotKindOrdinary = 1;
constexpr int kSlotKindClear = 2;
// The slot of the system data, written and read without the list.
constexpr const char* kSystemSlotName = "SYSTEM";

// One run of the interface's state table. Step is called once a frame with
// the frames that passed; it answers false once the run has ended.
class CSaveInterface {
public:
    static constexpr int kFadeStep = 40;
    static constexpr int kFadeMax = 176;
    // Frames between the full fade and the start of the operation.
    static constexpr int kSettleFrames = 30;

    CSaveInterface(CGlobal& global, int mode, int makeIcon, int kinds);

    bool Step(int frames);
    // 2 after a game was saved or loaded or the system data loaded, else 0.
    int GetResult() const { return m_result; }
    int GetStep() const { return m_step; }
    int GetMode() const { return m_mode; }
    CFadeWindow& GetFadeWindow() { return m_fade; }

private:
    // What the file layer is asked to do with the record just built.
    void StartGameOperation();
    void AfterGameOperation(int code);
    void StartSystemCheck(int type);
    // The answer of a system-save error: erase screen, give up or try again.
    void AfterSystemSaveError(int answer);

    CGlobal& m_global;
    int m_mode;
    int m_makeIcon;
    int m_kinds;
    int m_step;
    int m_rememberedMode = -1;
    int m_result = 0;
    int m_counter = 0;
    int m_wait = 0;
    void* m_record = nullptr;
    uint32_t m_length = 0; // the record and its check words
    CFadeWindow m_fade;
};

// The texts of a save error: the report (empty: none), the erase-screen
// question and the closing question (each empty when not asked).
struct stSaveErrorTexts {
    std::string report;
    std::string erase;
    std::string question;
};
stSaveErrorTexts MakeSaveErrorTexts(int type, int code);
