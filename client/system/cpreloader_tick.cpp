// The preloader's per-step tick: idle work (the map's portrait and
// background packs, idle faces, the battle packs of the map's monsters), the
// event-finish timers and the battle pack list.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "system/cadr.h"
#include "system/ccc.h"
#include "system/cpreloader.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/file_names.h"
#include "system/le_bytes.h"
#include "system/pack_cache_link.h"

namespace {

constexpr uint32_t kPackModeTick = 0x10;
// While m_ticks is 0 to 4 the preloader counts as warming up: idle loading and archive steps are
// held back, though the finish timers already run.
constexpr uint32_t kWarmTicks = 5;
constexpr int kTimersPerTick = 8;
// ExecSetProp visits a timer once per round of its window, not once per tick, so a visit takes off
// this whole step.
constexpr int kTimerStep = 24;
// Headroom of 640 KB added to a battle pack's size when memory is checked; a pack of 1048576 bytes
// asks for 1703936.
constexpr uint32_t kBattleReserve = 655360;
constexpr int kFirstBattleSlot = 65;
constexpr int kLastBattleSlot = 95;
constexpr uint32_t kSystemChrKey = 0xFFFF;
constexpr uint16_t kBattleSetSkip = 0x200;
constexpr uint16_t kObjectUnused = 0x8000;
constexpr uint16_t kObjectMonster = 0x1000;
constexpr uint16_t kChrNoBattle = 0x80;
constexpr uint32_t kNoKey = 0xFFFFFFFFu;

// The idle work's three map packs: kind and sub key, slot range, request
// flags and range mode.
struct stStagePack {
    uint8_t kind;
    uint16_t subKey;
    int first;
    int last;
    uint16_t requestFlags;
    int mode;
};
// Indexed by the same number as m_stage, so the order of the rows matters. The three slot ranges
// do not overlap and end at 64, just below kFirstBattleSlot.
constexpr stStagePack kStagePacks[3] = {
    {7, 0, 53, 56, 0x16, 0}, // portrait archive
    {7, 1, 57, 60, 0x10, 1}, // second portrait pack
    {8, 0, 61, 64, 0x12, 0}, // background pack
};

} // namespace

// Returns 0 on every path. A tick stopped by one of the gates at the top, or given a thread,
// advances neither the counters nor the finish timers.
int CPreLoader::Update(ScriptThread* thread)
{
    if ((PackModeWord() & kPackModeTick) == 0) {
        return 0;
    }
    const stPackCacheLink& link = GetPackCacheLink();
    const int battle = link.battleState != nullptr ? link.battleState() : 0;
    // State 1 also resets the preloader, on each tick that reads it; other non-zero states just
    // hold the tick.
    if (battle != 0) {
        if (battle == 1) {
            Reset();
        }
        return 0;
    }
    if (link.sceneBusy != nullptr && link.sceneBusy()) {
        return 0;
    }
    // Battle loading starts over only when the idle state flips, not on each tick. The idle face
    // position is zeroed throughout an event, so the faces begin again from the first one
    // afterwards.
    if (link.eventRunning != nullptr && link.eventRunning()) {
        m_idleFacePos = 0;
        if (m_idle != 0) {
            m_battleStage = 0;
        }
        m_idle = 0;
    } else {
        if (m_idle == 0) {
            m_battleStage = 0;
        }
        m_idle = 1;
    }
    m_warm = m_ticks < kWarmTicks ? 1 : 0;
    if (thread != nullptr) {
        CheckProcess(thread);
        return 0;
    }
    IdlePreLoad();
    ExecSetProp();
    if (m_warm == 0) {
        // Faces are updated again after the archives have stepped, so the second call works with
        // what those steps did in this same tick.
        UpdateFaces(nullptr);
        if (!QueueEmpty()) {
            for (int i = 0; i < CCC::kSlots; ++i) {
                CADR* archive = Ccc().GetSlot(i).archive;
                if (archive != nullptr) {
                    archive->Step(0);
                }
            }
            UpdateFaces(nullptr);
        }
    }
    ++m_ticks;
    ++m_totalTicks;
    return 0;
}

// Moves one map pack through m_stage: 0 not asked for, 1 waiting, 2 finished. Returns 1 while the
// caller should wait and 0 once there is nothing left to do.
int CPreLoader::StagePack(int which)
{
    const stStagePack& pack = kStagePacks[which];
    uint16_t& stage = m_stage[which];
    CCC& ccc = Ccc();
    const uint32_t map = CurrentMap();
    if (stage == 0) {
        stage = 1;
        // A pack already in memory falls through to stage 1 in this same call, so its slot still
        // gets the flags set below.
        if (!ccc.IsOnMemory(map, pack.subKey, pack.kind)) {
            ccc.RequestRange(pack.first, pack.last, map, pack.subKey, pack.requestFlags, pack.kind,
                             pack.mode);
            return 1;
        }
    }
    if (stage == 1) {
        const int slot = ccc.FindSlot(map, pack.subKey, pack.kind);
        if (slot >= 0 && (ccc.GetSlotState(slot) & (CCC::kRequested | CCC::kLoading)) != 0) {
            return 1;
        }
        if (slot >= 0) {
            if (which == 1) {
                // A slot that is already kForced keeps its flags as they are.
                if ((ccc.GetFlags(slot, 0) & CCC::kForced) == 0) {
                    ccc.ClearFlags(slot, CCC::kClassLast);
                    ccc.SetFlags(slot, 0x10);
                }
            } else {
                ccc.ClearFlags(slot, CCC::kClassFirst);
                ccc.SetFlags(slot, which == 0 ? 0x92 : 0x12);
                if (ccc.HasADR(slot)) {
                    ccc.SetFlags(slot, CCC::kArchive);
                }
            }
        }
        // Also reached when no slot holds the pack, so a request that came to nothing is not
        // repeated from here and cannot block the packs after it.
        stage = 2;
    }
    return 0;
}

// Does at most one piece of work per call, in a fixed order: map packs, idle faces, then battle
// packs. Update ignores the result.
int CPreLoader::IdlePreLoad()
{
    if (m_warm != 0) {
        return 0;
    }
    CCC& ccc = Ccc();
    // Nothing new is started while a slot is still requested or loading, or while the read cache
    // has work, so idle loads do not pile up.
    if (ccc.FindSlotByState(CCC::kRequested | CCC::kLoading, -1) >= 0 || ccc.HasReadCacheWork()) {
        return 0;
    }
    // Portrait archive, background pack, second portrait pack.
    for (int which : {0, 2, 1}) {
        if (StagePack(which) != 0) {
            return 1;
        }
    }
    const stPackCacheLink& link = GetPackCacheLink();
    if (link.menuOpen != nullptr && link.menuOpen()) {
        return 0;
    }
    // One face is cued per call, and the next waits for the queue to drain. The time stamp is
    // refreshed once, before the first face of a round.
    if (m_idle != 0 && QueueEmpty() && m_idleFacePos < IdleFaceCount()) {
        if (m_idleFacePos == 0) {
            UpdateHimaFaceTimeStamp();
        }
        FaceCue(IdleFace(m_idleFacePos++), 0, 255, 0xFFFF);
        return 1;
    }
    if (m_mapJump != 0) {
        return 0;
    }
    // A negative stage is a delay counted up by one per call that gets here: from -3, three calls
    // pass before stage 0 can run on the fourth.
    if (m_battleStage < 0) {
        ++m_battleStage;
        return 0;
    }
    const bool stageReady = m_idle != 0 ? m_idleFacePos >= IdleFaceCount() : QueueEmpty();
    if (!stageReady) {
        return 0;
    }
    if (m_battleStage < kStageDone) {
        if (m_battleStage == 0) {
            m_budget = 0;
        }
        // When idle, a pending m_battleRequest waits until the stages reach kStageDone. During an
        // event the stages stand still and the request is served as soon as the face queue is
        // empty.
        if (m_idle != 0) {
            return BattleStage();
        }
    }
    if (m_battleRequest != 0) {
        if (link.preloadBattlePacks != nullptr) {
            link.preloadBattlePacks();
        }
        m_battleRequest = 0;
    }
    return 0;
}

// Handles one step per call. Stages 0 and 1 are the opening, stage n from 2 up stands for
// m_battleList[n - 2], so stage 5 is entry 3, and kStageDone ends the run.
int CPreLoader::BattleStage()
{
    CCC& ccc = Ccc();
    if (m_battleStage <= 1) {
        if (m_battleStage == 0 && m_battleMap[0] != '\0') {
            char folder[CCC::kPathSize - 32];
            PackDataPath(folder, sizeof(folder), "cclm/battle0");
            char path[CCC::kPathSize];
            std::snprintf(path, sizeof(path), "%s/%s.bcm", folder, m_battleMap);
            const int32_t size = CSafeFile::GetFileSize(path);
            // There is no volatile sound memory to add the voice bank to.
            DebugPrint("\nボラ空き少ないので追加せず : %s (%d KB)\n\n", path,
                       (size > 0 ? size : 0) / 1024);
        }
        m_battleStage = 2;
        return 1;
    }
    const int pos = m_battleStage - 2;
    // The list ends at its first zero key or at kBattleList entries, whichever comes first.
    const uint32_t key = pos < kBattleList ? m_battleList[pos] : 0;
    if (key == 0) {
        m_battleStage = kStageDone;
        return 1;
    }
    const uint32_t size = ccc.GetPackSize(key, 0, 9);
    if (size != 0) {
        // A non-zero CheckMemory result is handled as too little room. A pack that already has a
        // slot skips the check and goes straight to the request.
        if (ccc.FindSlot(key, 0, 9) < 0 && ccc.CheckMemory(size + kBattleReserve, 0, 0) != 0) {
            for (int i = kFirstBattleSlot; i <= kLastBattleSlot; ++i) {
                const CCC::stRecord& r = ccc.GetSlot(i).record[0];
                if (r.state != CCC::kFree && r.kind == 4 && r.key == kSystemChrKey &&
                    (r.flags & CCC::kForced) == 0 && !m_refused.test(static_cast<size_t>(i))) {
                    // One slot is given up per call and the stage does not advance, so the next
                    // call checks memory again for the same key. A slot that refuses is marked,
                    // which keeps later calls from trying it over and over.
                    if (ccc.Unload(i) == 0) {
                        m_refused.set(static_cast<size_t>(i));
                    }
                    return 1;
                }
            }
            char path[CCC::kPathSize] = {};
            CCC::MakePackPath(path, key, 0, 9);
            // With nothing left to evict, the pack goes to the read cache instead of a slot.
            // m_budget counts these from stage 0 on; past kBattleList of them, packs are just
            // logged and passed over.
            if (m_budget < kBattleList) {
                ++m_budget;
                DebugPrint("メモリ圧迫するので二次ディスクキャッシュに突っ込む : dt%06x.bcc (%d "
                           "KB)\n",
                           key, static_cast<int>(size / 1024));
                ccc.QueueReadCache(path, size, 1);
            } else {
                DebugPrint("メモリ圧迫するので飛ばす : dt%06x.bcc (%d KB)\n", key,
                           static_cast<int>(size / 1024));
            }
        } else {
            ccc.RequestRange(kFirstBattleSlot, kLastBattleSlot, key, 0, 0x88, 9, 0);
        }
    }
    ++m_battleStage;
    // The refusals hold for one list entry; the next entry may try those slots again.
    m_refused.reset();
    return 1;
}

// Treats kinds 4 and 5 separately, so either may be missing. Flags are cleared before the new ones
// are set, so a bit named in both masks ends up set.
void CPreLoader::SetTimerFlags(int event, uint16_t clear, uint16_t set, const char* log)
{
    CCC& ccc = Ccc();
    const uint32_t map = CurrentMap();
    for (uint8_t kind = 4; kind <= 5; ++kind) {
        auto sub = static_cast<uint16_t>(event);
        int slot = ccc.FindSlot(map, sub, kind);
        // The log text doubles as a switch: without it, only slots under the event's own number
        // are touched and the FindDai fallback is skipped.
        if (slot < 0 && log != nullptr) {
            sub = FindDai(static_cast<uint16_t>(event), kind);
            slot = sub != kNoEvent ? ccc.FindSlot(map, sub, kind) : -1;
        }
        if (slot < 0) {
            continue;
        }
        ccc.ClearFlags(slot, clear);
        ccc.SetFlags(slot, set);
        if (log != nullptr) {
            DebugPrint("%s %d, dai=%d, %s\n", log, event, sub, kind == 4 ? "MCC" : "MCE");
        }
    }
}

void CPreLoader::ExecSetProp()
{
    // The window is not clipped, so kEvents has to be a multiple of kTimersPerTick for the last
    // window to end exactly there.
    for (int i = m_timerWindow; i < m_timerWindow + kTimersPerTick; ++i) {
        int32_t& timer = m_timer[i];
        if (timer == 0) {
            continue;
        }
        if (timer == 1) {
            SetTimerFlags(i, 0x43, CCC::kClassFirst, nullptr);
            timer = 0;
            continue;
        }
        // The range holds 24 values, the same as kTimerStep, so a timer counting down from above
        // lands in it exactly once: 300 goes 276, 252, 228, 204, 180 and matches at 204. Changing
        // the step means changing this range.
        if (timer >= 187 && timer <= 210) {
            SetTimerFlags(i, CCC::kForced | CCC::kRegister, 0, "ExecSetProp => DelProp(PROTECT | SET)");
        }
        // Stops at 1 rather than 0, because 0 means not running and would skip the final flag
        // change: 36, 12, 1, then expiry on the next visit. A negative count also becomes 1.
        timer = timer > kTimerStep ? timer - kTimerStep : 1;
    }
    m_timerWindow += kTimersPerTick;
    if (m_timerWindow >= kEvents) {
        m_timerWindow = 0;
    }
}

// Starts the countdown unless another running thread's event is tied to the same dai. In that case
// it returns early and leaves the timer at its former value.
void CPreLoader::SetEvFinishTimer(int event, int32_t count)
{
    if (event < 0 || event >= kEvents) {
        return;
    }
    const auto ev = static_cast<uint16_t>(event);
    uint16_t dai = FindDai(ev, 5);
    if (dai == kNoEvent) {
        dai = FindDai(ev, 4);
    }
    if (dai == kNoEvent && (FindDaiByKey(ev, 5, 1) != kNoEvent || FindDaiByKey(ev, 4, 1) != kNoEvent)) {
        dai = ev;
    }
    const stPackCacheLink& link = GetPackCacheLink();
    // With no dai, or with one of these hooks unset, the check is skipped and the timer is set
    // regardless.
    if (dai != kNoEvent && link.listThreads != nullptr && link.readThread != nullptr &&
        link.eventNo != nullptr) {
        const ScriptThread* threads[1 + 128 * 4];
        const int count = link.listThreads(threads, static_cast<int>(std::size(threads)));
        for (int i = 0; i < count; ++i) {
            stPreloadThread t;
            link.readThread(threads[i], &t);
            if (t.active == 0 || (t.state & stPreloadThread::kIdleOrFinished) != 0) {
                continue;
            }
            int function = t.function;
            if (function == -1 && link.functionAt != nullptr) {
                function = link.functionAt(t.slot, t.pc);
            }
            const uint16_t e = link.eventNo(t.slot, function);
            if (e == ev || e == kNoEvent) {
                continue;
            }
            // A match is either the dai itself running as an event or another event that resolves
            // to it through kind 5 or 4.
            if (dai == e || dai == FindDai(e, 5) || dai == FindDai(e, 4)) {
                DebugPrint("SetEvFinishTimer %d : dai=%d は他でも使ってるかも\n", event, dai);
                return;
            }
        }
    }
    DebugPrint("SetEvFinishTimer %d, dai=%d, count=%d\n", event, dai, count);
    m_timer[event] = count;
}

// Cancels a running countdown and sets kForced again, which ExecSetProp takes off on the way down.
// An event without a running timer keeps its flags.
void CPreLoader::ResetEvFinishTimer(int event)
{
    if (event < 0 || event >= kEvents || m_timer[event] == 0) {
        return;
    }
    SetTimerFlags(event, 0, CCC::kForced, "ResetEvFinishTimer => SetProp(PROTECT)");
    m_timer[event] = 0;
}

// Rebuilds the list that BattleStage walks and returns its length, then unloads battle packs the
// new list does not name.
int CPreLoader::MakeBccList()
{
    const auto start = std::chrono::steady_clock::now();
    ResetBattleList();
    const stPackCacheLink& link = GetPackCacheLink();
    int n = 0;
    bool mapNamed = false;
    const int count = link.objectCount != nullptr ? link.objectCount() : 0;
    // Without a firstNpc hook the range is empty. The list then stays empty, and the clean-up at
    // the end applies to all kind 9 packs with sub key 0 in the battle slots.
    const int first = link.firstNpc != nullptr ? link.firstNpc() : count;
    if (link.objectFlags != nullptr && link.chrFlags != nullptr && link.monsterBattleSet != nullptr &&
        link.battleSet != nullptr && link.battleGroup != nullptr && link.battleChrKey != nullptr) {
        for (int i = first; i < count && n < kBattleList; ++i) {
            const uint16_t flags = link.objectFlags(i);
            uint32_t offset = 0;
            if ((flags & kObjectUnused) != 0 || (flags & kObjectMonster) == 0 ||
                (link.chrFlags(i) & kChrNoBattle) != 0 || !link.monsterBattleSet(i, &offset)) {
                continue;
            }
            const uint8_t* set = link.battleSet(offset);
            if (set == nullptr) {
                DebugPrint("MakeBccList : battle set at 0x%x lies outside the script\n", offset);
                continue;
            }
            if ((ReadLE16(set) & kBattleSetSkip) != 0) {
                continue;
            }
            if (!mapNamed) {
                // Set before the file is looked up, so only the first usable battle set can name
                // the map, even if it yields no file.
                mapNamed = true;
                const char* file = link.battleMapFile != nullptr ? link.battleMapFile(set) : nullptr;
                if (file != nullptr) {
                    char base[32] = {};
                    GetBaseNameNoExt(base, file);
                    std::snprintf(m_battleMap, sizeof(m_battleMap), "%.8s", base);
                }
            }
            for (int g = 0; g < 4 && n < kBattleList; ++g) {
                const uint8_t* ids = link.battleGroup(set, g);
                for (int k = 0; ids != nullptr && k < 8 && n < kBattleList; ++k) {
                    const uint32_t id = ReadLE32(ids + 4 * k);
                    // A zero id is a gap, not the end of the group, so the ids after it are still
                    // read.
                    if (id == 0) {
                        continue;
                    }
                    const uint32_t key = link.battleChrKey(id);
                    if (key == kNoKey || std::find(m_battleList, m_battleList + n, key) !=
                                             m_battleList + n) {
                        continue;
                    }
                    m_battleList[n++] = key;
                }
            }
        }
    }
    // Sorts just the n filled entries; sorting the whole array would bring any zero keys to the
    // front, where BattleStage takes them for the end.
    std::sort(m_battleList, m_battleList + n);
    CCC& ccc = Ccc();
    for (int i = kFirstBattleSlot; i <= kLastBattleSlot; ++i) {
        const CCC::stRecord& r = ccc.GetSlot(i).record[0];
        if (r.state != CCC::kFree && r.kind == 9 && r.subKey == 0 &&
            std::find(m_battleList, m_battleList + n, r.key) == m_battleList + n) {
            // The result is ignored, so a pack that cannot be unloaded now stays in its slot.
            ccc.Unload(i);
        }
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    DebugPrint("[MAKE BCC LIST TIME %.3f ms]\n >> ListNum=%d, BtMap=\"%s\"\n\n", ms, n, m_battleMap);
    return n;
}
