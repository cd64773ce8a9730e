#include "game/main/cglobal.h"
#include "game/main/savedata/save_interface.h"
#include "game/main/savedata/save_records.h"
#include "system/cpu.h"
#include "system/debug_print.h"

// The modal save and load operations: each runs one mode of the save
// interface in nested frames and hands its outcome on.

namespace {

constexpr int32_t kCaptureSlot = 1;
constexpr int32_t kCaptureSize = 512;
constexpr int32_t kDebugMessageLevel = 0;

// The system pack (key 2, sub key 0, kind 10), kept in cache slots 65-95
// and locked while a save runs, with room made for the save's blocks.
constexpr int kSystemPackFirst = 65;
constexpr int kSystemPackLast = 95;
constexpr uint32_t kSystemPackKey = 2;
constexpr uint16_t kSystemPackSub = 0;
constexpr uint8_t kSystemPackKind = 10;
constexpr uint16_t kSystemPackFlags = 18;
constexpr uint16_t kPackLock = 2;
constexpr uint32_t kRoomBlock = 1024;
constexpr uint32_t kRoomTotal = 3000;

void LockSystemPack(CCC& ccc)
{
    int slot = ccc.RequestRange(kSystemPackFirst, kSystemPackLast, kSystemPackKey,
                                kSystemPackSub, kSystemPackFlags, kSystemPackKind, 0);
    if (slot < 0) {
        // Already resident (or not to be had): lock the slot that holds it.
        slot = ccc.FindSlot(kSystemPackKey, kSystemPackSub, kSystemPackKind);
    }
    ccc.WaitSlot(slot);
    ccc.Touch(slot);
    ccc.SetFlags(slot, kPackLock);
    ccc.MakeRoom(0, kRoomBlock, kRoomTotal);
}

void UnlockSystemPack(CCC& ccc)
{
    ccc.ClearFlags(ccc.FindSlot(kSystemPackKey, kSystemPackSub, kSystemPackKind), kPackLock);
}

} // namespace

int CSSaveData::SaveInterface(int mode, int makeIcon, int kinds, int modal, int capture)
{
    CGlobal& g = *g_pGlobal;
    m_SystemSaved = 0;
    CSaveInterface run(g, mode, makeIcon, kinds);
    CFadeWindow& fade = run.GetFadeWindow();
    g.AddWindow(&fade, 0, 0);
    // With the capture switch the screen behind the dimming is the picture
    // in capture slot 1: the one its caller took (a menu takes the field
    // when it opens; the save icon is made from it), else the screen as
    // the modal interface starts, taken here and given back at the end. It
    // is never taken again while the interface runs.
    const bool releaseCapture = capture != 0 && !g.m_Capture.HasTexture(kCaptureSlot);
    if (modal != 0) {
        g.ModalBegin(releaseCapture ? 1 : 0);
    }
    for (bool running = true; running;) {
        int frames = 1;
        if (g.ModalFrameBegin(1, &fade, &frames, capture) == CGlobal::kModalAbort ||
            g.m_Window.m_quit != 0) {
            break;
        }
        g.ModalCalcStep(1);
        g.OpenDrawList(1);
        running = run.Step(frames);
        g.SubmitDrawList(1);
        g.CloseDrawList(1);
        g.ModalFrameEnd(0);
    }
    if (modal != 0) {
        g.ModalDrawEnd(releaseCapture ? 1 : 0);
    }
    g.RemoveWindow(&fade);
    if (releaseCapture) {
        g.m_Capture.ReleaseTextures(kCaptureSlot);
    }
    return run.GetResult();
}

int CSSaveData::Save(int makeIcon, int kinds, int modal, int capture)
{
    CGlobal& g = *g_pGlobal;
    LockSystemPack(g.m_CCC);
    SaveInterface(kSaveModeGame, makeIcon, kinds, modal, capture);
    UnlockSystemPack(g.m_CCC);
    g.m_Debug.AddMessage(m_SystemSaved != 0 ? "SystemData save\n" : "SystemData not save\n",
                         kDebugMessageLevel);
    FreeRecords();
    return 1;
}

int CSSaveData::Load(int kinds, int modal)
{
    CGlobal& g = *g_pGlobal;
    if (g.m_pSD2 == nullptr) {
        g.m_pSD2 = CPU::New(kGameRecordBuffer, "lpSD2");
        if (g.m_pSD2 == nullptr) {
            DebugPrint("CSSaveData::Load: no room for the loaded record; nothing is loaded\n");
            return 0;
        }
    }
    m_SystemLoaded = -1;
    const int result = SaveInterface(kSaveModeLoadGame, 0, kinds, modal, 0);
    if (result <= 1) {
        CPU::Del(g.m_pSD2);
        g.m_pSD2 = nullptr;
    }
    if (m_SystemLoaded == 1) {
        RestoreSystemRecord(static_cast<const stSystemRecord*>(m_RecordBuffer));
    }
    g.m_Debug.AddMessage(m_SystemLoaded == 1 ? "SystemData load\n" : "SystemData not load\n",
                         kDebugMessageLevel);
    FreeRecords();
    return result;
}

int CSSaveData::LoadSystem(int capture)
{
    CGlobal& g = *g_pGlobal;
    if (capture != 0) {
        g.m_Capture.Capture(kCaptureSlot, 1, 0, 0, kCaptureSize, 0);
    }
    const int result = SaveInterface(kSaveModeLoadSystem, 0, 0, 1, capture);
    if (result > 0) {
        RestoreSystemRecord(static_cast<const stSystemRecord*>(m_RecordBuffer));
    }
    g.m_Debug.AddMessage(result > 0 ? "load system data\n " : "not load system data\n",
                         kDebugMessageLevel);
    FreeRecords();
    if (capture != 0) {
        g.m_Capture.ReleaseTextures(kCaptureSlot);
    }
    return result;
}

int CSSaveData::SaveSystem(int modal, int capture)
{
    CGlobal& g = *g_pGlobal;
    LockSystemPack(g.m_CCC);
    const int result = SaveInterface(kSaveModeSystem, 0, 0, modal, capture);
    UnlockSystemPack(g.m_CCC);
    g.m_Debug.AddMessage(m_SystemSaved != 0 ? "SystemData save\n" : "SystemData not save\n",
                         kDebugMessageLevel);
    FreeRecords();
    return result;
}

int CSSaveData::Delete(int modal, int capture)
{
    const int result = SaveInterface(kSaveModeErase, 0, 0, modal, capture);
    FreeRecords();
    return result;
}

int CSSaveData::CheckSlot(int modal, int capture)
{
    const int result = SaveInterface(kSaveModeCheckSlot, 0, 0, modal, capture);
    FreeRecords();
    return result;
}
