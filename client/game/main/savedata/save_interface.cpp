/*
 * Runs one save, load, erase or slot check as a state table that Step advances once per call until
 * it answers false. The mode picks the entry step; the StartGameOperation step opens a file
 * operation and AfterGameOperation turns its answer into the next step. A finished game save goes
 * on to save the "SYSTEM" slot and a finished game load goes on to load it. Both first check that
 * slot, and m_record and m_length built for the check are reused by the save or load that follows.
 * An error goes through ShowSaveError, whose answer decides between trying again and leaving.
 */
#include "game/main/savedata/save_interface.h"

#include "game/main/cglobal.h"
#include "game/main/savedata/save_file.h"
#include "game/main/savedata/save_records.h"
#include "system/debug_print.h"

// The state table of the save interface. Every step that waits on the file
// layer calls SaveFileUpdate once a frame; a zero answer keeps the step.

namespace {

// Steps of the table.
enum : int {
    kStepFadeIn = 0,
    kStepSettle = 1,
    kStepStart = 2,
    kStepGameWait = 3,
    kStepSystemSave = 100,
    kStepSystemSaveCheck = 101,
    kStepSystemSaveWait = 102,
    kStepSystemLoadEntry = 199,
    kStepSystemLoad = 200,
    kStepSystemLoadCheck = 201,
    kStepSystemLoadStart = 202,
    kStepSystemLoadWait = 203,
    kStepSlotCheck = 210,
    kStepSlotCheckWait = 211,
    kStepFadeOut = 1000,
    kStepEnd = 1001,
};

// Input steps the list screen takes per update.
constexpr int kListSteps = 2;
// The file layer's "no such file" answer of a slot check, and its "stopped
// from outside" answer (after which the operation starts again).
constexpr int kSaveFileNoSlot = -64;
constexpr int kSaveFileSuspended = -2048;
// List modes of the system save: a new slot, an overwrite.
constexpr int kListModeCreate = 0;
constexpr int kListModeOverwrite = 1;
// Frames the system save and load wait before their first update.
constexpr int kSystemSaveDelay = 14;
constexpr int kSystemLoadDelay = 15;
constexpr int kEndWaitFrames = 2;
// ShowSaveError's types for the steps below.
constexpr int kErrorGameSave = 0;
constexpr int kErrorGameLoad = 1;
constexpr int kErrorSystemSave = 2;
// A failed system check or load has two types each: 7 and 6 when the run is a game load, 5 and 3
// otherwise.
constexpr int kErrorSystemLoadStart = 3;
constexpr int kErrorSystemSaveCheck = 4;
constexpr int kErrorSystemCheckStart = 5;
constexpr int kErrorSystemLoadGame = 6;
constexpr int kErrorSystemCheckGame = 7;
constexpr int kErrorSlotCheck = 8;
// Answers of ShowSaveError that AfterSystemSaveError tells apart; the other callers test just for
// zero (try again) or non-zero (leave).
constexpr int kAnswerErase = 2;
constexpr int kAnswerGoOn = 1;
// "The delete menu is not supported on Windows." in CP932.
constexpr const char* kEraseNotOffered =
    "Windows\x82\xc5\x82\xcd\x8d\xed\x8f\x9c\x83\x81\x83\x6a\x83\x85\x81\x5b\x82\xcd\x94\xf1"
    "\x91\xce\x89\x9e\x82\xc5\x82\xb7\x81\x42";

// The two system modes and the slot check enter past the fade and the settle step, so they also
// pass by the SaveFileSetRoot call there and work with the root already set. Any other value,
// known or not, begins with the fade.
int StartMode(int mode)
{
    switch (mode) {
    case kSaveModeLoadSystem:
        return kStepSystemLoadEntry;
    case kSaveModeSystem:
        return kStepSystemSave;
    case kSaveModeCheckSlot:
        return kStepSlotCheck;
    default:
        return kStepFadeIn;
    }
}

} // namespace

CSaveInterface::CSaveInterface(CGlobal& global, int mode, int makeIcon, int kinds)
    : m_global(global), m_mode(mode), m_makeIcon(makeIcon), m_kinds(kinds),
      m_step(StartMode(mode))
{
}

// Builds the record and opens the operation for m_mode, then moves to the waiting step. It is run
// again from the start for each retry, so the record is built anew each time.
void CSaveInterface::StartGameOperation()
{
    CSSaveData& save = m_global.m_SaveData;
    uint32_t length = 0;
    switch (m_mode) {
    case kSaveModeGame:
        // No slot name is passed, since the list screen supplies it. The length handed over is the
        // record plus its check words: a record of 1000 bytes gives 1008.
        m_record = save.BuildRecord(kRecordNewGame, m_makeIcon, m_kinds, &length);
        SaveFileStartSave(0, m_record, length + kSaveCheckBytes, nullptr, kSaveListModeScreen,
                          m_kinds);
        break;
    case kSaveModeErase:
        m_global.ShowReport(kEraseNotOffered, 0, 0, 0, 0);
        m_record = save.BuildRecord(kRecordNewGame, m_makeIcon, m_kinds, &length);
        SaveFileStartDelete();
        break;
    case kSaveModeLoadGame:
        m_record = save.BuildRecord(kRecordLoadGame, m_makeIcon, m_kinds, &length);
        SaveFileStartLoad(0, m_record, length + kSaveCheckBytes, nullptr, kSaveListModeScreen);
        break;
    default:
        // The other modes start past this step; nothing waits to be updated.
        m_step = kStepFadeOut;
        return;
    }
    m_step = kStepGameWait;
}

// Chooses the step after a game save, load or erase. `code` is never kSaveFileBusy here, because
// Step filters it out. Negative answers are settled first, so everything below that block is a
// success or a list left without a choice.
void CSaveInterface::AfterGameOperation(int code)
{
    if (code < 0) {
        DebugPrint("SAVEINTERFACE_STEP_SAVE: error %d, %d\n", code, m_mode);
        // Tested before the error report: a suspended operation is started over without asking the
        // player.
        if (code == kSaveFileSuspended) {
            if (m_mode != kSaveModeErase) {
                DebugPrint("SAVEINTERFACE_STEP_SAVE: SAVE_ERROR_SUSPEND\n");
            }
            m_step = kStepStart;
        } else if (((m_mode == kSaveModeGame && code != kSaveFileNotFound) ||
                    m_mode == kSaveModeLoadGame) &&
                   m_global.m_Window.m_quit == 0) {
            // A game that cannot be saved or loaded is reported, never a
            // silent return: quitting leaves (a failed save keeps the old
            // one), staying opens the list again. A save answers "not
            // found" only when its list was left.
            const int type = m_mode == kSaveModeGame ? kErrorGameSave : kErrorGameLoad;
            m_step =
                m_global.m_SaveData.ShowSaveError(type, code, 1) != 0 ? kStepFadeOut : kStepStart;
        } else {
            m_step = m_mode == kSaveModeErase ? kStepSystemSave : kStepFadeOut;
        }
        return;
    }
    DebugPrint("SAVEINTERFACE_STEP_SAVE: %d\n", code);
    // Set when an erase was entered from a failed system save. It is tested before
    // kSaveFileFinished so that either success answer of the erase restores the old mode and tries
    // the system save again, instead of fading out.
    if (m_rememberedMode >= 0) {
        m_mode = m_rememberedMode;
        m_rememberedMode = -1;
        m_step = kStepSystemSave;
        return;
    }
    // No slot was chosen, so m_result stays as it was and the system slot is not touched.
    if (code == kSaveFileFinished) {
        m_step = kStepFadeOut;
        return;
    }
    m_result = code;
    if (m_mode == kSaveModeLoadGame) {
        m_step = kStepSystemLoad;
    } else if (m_mode == kSaveModeGame) {
        m_step = kStepSystemSave;
    } else {
        m_step = kStepFadeOut;
    }
}

// Builds the system record (or its load buffer) and checks the "SYSTEM"
// slot.
void CSaveInterface::StartSystemCheck(int type)
{
    CSSaveData& save = m_global.m_SaveData;
    uint32_t length = 0;
    m_record = save.BuildRecord(type, m_makeIcon, m_kinds, &length);
    // Kept in a member because the save or load after the check must be given the same record and
    // the same length.
    m_length = length + kSaveCheckBytes;
    // Cleared so that a check that fills in nothing does not leave the values of an earlier slot
    // behind.
    save.m_CheckValue1 = 0;
    save.m_CheckValue2 = 0;
    save.m_CheckText1[0] = '\0';
    save.m_CheckText2[0] = '\0';
    SaveFileStartCheckSlot(0, m_record, m_length, &save.m_CheckValue1, &save.m_CheckValue2,
                           save.m_CheckText1, save.m_CheckText2, kSystemSlotName);
}

// Erasing borrows this run: the mode is put aside in m_rememberedMode and the game operation step
// is entered as kSaveModeErase. Any answer other than erase or go on repeats the system save from
// its check, with a newly built record.
void CSaveInterface::AfterSystemSaveError(int answer)
{
    if (answer == kAnswerErase) {
        m_rememberedMode = m_mode;
        m_mode = kSaveModeErase;
        m_step = kStepStart;
    } else if (answer == kAnswerGoOn) {
        m_step = kStepFadeOut;
    } else {
        m_step = kStepSystemSave;
    }
}

// Answers true while the run goes on, false from the end step or an unknown step. `frames` scales
// just the fades; the settle, delay and end waits count calls, and SaveFileUpdate is given
// kListSteps.
bool CSaveInterface::Step(int frames)
{
    CSSaveData& save = m_global.m_SaveData;
    int code = 0;
    switch (m_step) {
    case kStepFadeIn:
        m_fade.m_nFade += kFadeStep * frames;
        if (m_fade.m_nFade < kFadeMax) {
            return true;
        }
        m_fade.m_nFade = kFadeMax;
        m_counter = 0;
        m_step = kStepSettle;
        // The call that completes the fade also counts as the first settle call.
        [[fallthrough]];
    case kStepSettle:
        if (++m_counter < kSettleFrames) {
            return true;
        }
        m_global.m_CCC.ClearLoadingFlag();
        // Must come before kStepStart, as the operations started there find their files below this
        // root.
        SaveFileSetRoot(m_global.m_Window.GetUserPath(""));
        m_step = kStepStart;
        return true;
    case kStepStart:
        StartGameOperation();
        return true;
    case kStepGameWait:
        code = SaveFileUpdate(kListSteps);
        if (code != kSaveFileBusy) {
            AfterGameOperation(code);
        }
        return true;
    case kStepSystemSave:
        StartSystemCheck(kRecordNewSystem);
        m_step = kStepSystemSaveCheck;
        return true;
    case kStepSystemSaveCheck:
        code = SaveFileUpdate(kListSteps);
        if (code == kSaveFileBusy) {
            return true;
        }
        // A missing slot is no error here: it means the save creates the slot, while a found one
        // is overwritten.
        if (code > 0 || code == kSaveFileNoSlot) {
            const bool create = code == kSaveFileNoSlot;
            DebugPrint(create ? "SAVEINTERFACE_STEP_SYSTEMSAVE_CHECKWAIT: systemdata is create\n"
                              : "SAVEINTERFACE_STEP_SYSTEMSAVE_CHECKWAIT: systemdata is over write\n");
            SaveFileStartSave(0, m_record, m_length, kSystemSlotName,
                              create ? kListModeCreate : kListModeOverwrite, m_kinds);
            m_counter = 0;
            m_step = kStepSystemSaveWait;
            return true;
        }
        AfterSystemSaveError(save.ShowSaveError(kErrorSystemSaveCheck, code, 1));
        return true;
    case kStepSystemSaveWait:
        // Counts 0 to 14 each return, so the first update comes on the sixteenth call. The load
        // wait below compares with < 15 and gives the same fifteen idle calls.
        if (m_counter <= kSystemSaveDelay) {
            ++m_counter;
            return true;
        }
        code = SaveFileUpdate(kListSteps);
        if (code == kSaveFileBusy) {
            return true;
        }
        m_global.CloseReport();
        if (code < 0) {
            DebugPrint("SAVEINTERFACE_STEP_SYSTEMSAVE_WAIT : error %d\n", code);
            AfterSystemSaveError(save.ShowSaveError(kErrorSystemSave, code, 1));
            return true;
        }
        // m_result is left alone, so after a game save it still holds the answer of that save.
        save.m_SystemSaved = 1;
        m_step = kStepFadeOut;
        return true;
    case kStepSystemLoadEntry:
        m_step = kStepSystemLoad;
        return true;
    case kStepSystemLoad:
        StartSystemCheck(kRecordLoadSystem);
        m_step = kStepSystemLoadCheck;
        return true;
    case kStepSystemLoadCheck:
        code = SaveFileUpdate(kListSteps);
        if (code == kSaveFileBusy) {
            return true;
        }
        if (code < 0) {
            m_global.CloseReport();
            DebugPrint("SAVEINTERFACE_STEP_SYSTEMLOAD_CHECK : error = %d [Mode=%d]\n", code, m_mode);
            const int type =
                m_mode == kSaveModeLoadGame ? kErrorSystemCheckGame : kErrorSystemCheckStart;
            // The system load leaves by kStepEnd on success and on failure alike, without the
            // fade-out, so a fade raised by a game load stays up when the run ends.
            m_step = save.ShowSaveError(type, code, 1) != 0 ? kStepEnd : kStepSystemLoad;
            return true;
        }
        m_step = kStepSystemLoadStart;
        return true;
    case kStepSystemLoadStart:
        SaveFileStartLoad(0, m_record, m_length, kSystemSlotName, 0);
        m_counter = 0;
        m_step = kStepSystemLoadWait;
        return true;
    case kStepSystemLoadWait:
        if (m_counter < kSystemLoadDelay) {
            ++m_counter;
            return true;
        }
        code = SaveFileUpdate(kListSteps);
        if (code == kSaveFileBusy) {
            return true;
        }
        if (code < 0) {
            DebugPrint("SAVEINTERFACE_STEP_SYSTEMLOAD_WAIT : error %d\n", code);
            const int type =
                m_mode == kSaveModeLoadGame ? kErrorSystemLoadGame : kErrorSystemLoadStart;
            m_step = save.ShowSaveError(type, code, 1) != 0 ? kStepEnd : kStepSystemLoad;
            return true;
        }
        m_result = code;
        save.m_SystemLoaded = 1;
        m_step = kStepEnd;
        return true;
    case kStepSlotCheck:
        // BuildRecord writes the bare record length straight into m_length; the check bytes are
        // added on the next line.
        m_record = save.BuildRecord(kRecordNewGame, m_makeIcon, m_kinds, &m_length);
        m_length += kSaveCheckBytes;
        SaveFileStartCheckSlot(0, m_record, m_length, &save.m_CheckValue1, &save.m_CheckValue2,
                               save.m_CheckText1, save.m_CheckText2, nullptr);
        m_step = kStepSlotCheckWait;
        [[fallthrough]];
    case kStepSlotCheckWait:
        code = SaveFileUpdate(kListSteps);
        if (code == kSaveFileBusy) {
            return true;
        }
        // Found and missing are both good outcomes of a slot check, and neither sets m_result.
        if (code > 0 || code == kSaveFileNoSlot) {
            m_global.CloseReport();
            m_step = kStepFadeOut;
            return true;
        }
        m_step = save.ShowSaveError(kErrorSlotCheck, code, 1) != 0 ? kStepFadeOut : kStepSlotCheck;
        return true;
    case kStepFadeOut:
        // A large `frames` can carry the fade below 0, so it is set back to 0. A fade already at 0
        // passes this step in one call.
        m_fade.m_nFade -= kFadeStep * frames;
        if (m_fade.m_nFade <= 0) {
            m_fade.m_nFade = 0;
            m_wait = kEndWaitFrames;
            m_step = kStepEnd;
        }
        return true;
    case kStepEnd:
        // With m_wait at 2, the first call lowers it to 1 and goes on, the second lowers it to 0
        // and ends the run. With m_wait at 0 the first call ends it.
        if (m_wait > 0) {
            --m_wait;
        }
        if (m_wait > 0) {
            return true;
        }
        m_global.CloseReport();
        DebugPrint("RestoreVolatile\n");
        return false;
    default:
        DebugPrint("CSaveInterface: no step %d; the run ends\n", m_step);
        return false;
    }
}
