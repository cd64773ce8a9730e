// The preloader's per-command look-ahead: the time estimate of a script
// thread, the scans of its function's event and face lists, and the
// preparation of map jumps, music and event battles ahead of time.
#include <chrono>
#include <cstdio>

#include "system/ccc.h"
#include "system/cfilepool.h"
#include "system/cpreloader.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"
#include "system/pack_cache_link.h"

namespace {

constexpr uint32_t kPackModeLookAhead = 0x40;
constexpr uint16_t kFieldFlags = 0x90; // quiet, field pack
// Number of entries before the saved list position that a scan looks at again.
constexpr int kScanBack = 32;
constexpr int kCollect = 8;
constexpr int kSlotsPerScript = 6;
constexpr uint16_t kNoBgm = 7999;
constexpr uint32_t kBgmWarmUp = 524288;
constexpr uint32_t kBattleReserve = 655360;
constexpr int kDiscCacheLimit = 5;

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Adds through unsigned numbers, because the times may come from the list file and signed overflow
// would be undefined.
int32_t Add(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

} // namespace

// Works on a copy of the thread's state and writes it back at the end, so the new time estimate
// and scan positions last until the thread's next command. The early returns leave the thread
// unchanged.
void CPreLoader::CheckProcess(ScriptThread* thread)
{
    const stPackCacheLink& link = GetPackCacheLink();
    if (thread == nullptr || link.readThread == nullptr || link.writeThread == nullptr) {
        return;
    }
    stPreloadThread t;
    link.readThread(thread, &t);
    // The depth and slot limits are tested here because the code below indexes time, eventPos and
    // facePos by depth without checking again.
    if (t.active == 0 || t.lookAhead == 0 || (t.state & stPreloadThread::kIdleOrFinished) != 0 ||
        t.depth >= stPreloadThread::kDepths || t.slot >= kSlotsPerScript) {
        return;
    }
    // The function number is the key of the list lookups. When it is still -1 it is found from the
    // script position and saved with the thread, even if the look-ahead bit is off.
    if (t.function == -1 && link.functionAt != nullptr) {
        t.function = static_cast<int16_t>(link.functionAt(t.slot, t.pc));
    }
    if ((PackModeWord() & kPackModeLookAhead) != 0) {
        LookAheadProcess(t);
        LookAhead(t, thread);
    }
    link.writeThread(thread, t);
}

// Classifies the command at the thread's position and moves its time estimate on. The three
// members reset first are the input of LookAhead; an early return leaves m_recognised at 0, which
// makes LookAhead do nothing.
void CPreLoader::LookAheadProcess(stPreloadThread& t)
{
    m_recognised = 0;
    m_command = PreCommand::Other;
    m_sleep = 0;
    const stPackCacheLink& link = GetPackCacheLink();
    const uint8_t* code = nullptr;
    uint32_t size = 0;
    if (link.scriptCode == nullptr || link.commandOf == nullptr ||
        !link.scriptCode(t.slot, &code, &size) || code == nullptr || t.pc >= size) {
        return;
    }
    const PreCommand command = link.commandOf(code[t.pc]);
    // A reference into t, so the new estimate reaches the thread when CheckProcess writes t back.
    int32_t& time = t.time[t.depth];
    int32_t add = 0;
    switch (command) {
    case PreCommand::Text: {
        const int i = FindFaceEntry(t.slot, t.function, t.pc);
        // Where the list knows the command, its time replaces the running estimate and so removes
        // the error gathered from earlier guesses: an entry time of 4200 gives 4700 after the 500
        // for the text, whatever the estimate was before.
        if (i >= 0) {
            time = static_cast<int32_t>(
                FaceAt(FindList(kFaceTable, t.slot, t.function), static_cast<uint32_t>(i)).time);
        }
        add = 500;
        break;
    }
    case PreCommand::Call:
    case PreCommand::Execute: {
        const int i = FindEventEntry(t.slot, t.function, t.pc);
        if (i >= 0) {
            time = static_cast<int32_t>(
                EventAt(FindList(kEventTable, t.slot, t.function), static_cast<uint32_t>(i)).time);
        }
        break;
    }
    case PreCommand::WaitThread:
    case PreCommand::WaitTextKey:
    case PreCommand::WaitOther:
    case PreCommand::PortraitWait:
        add = 500;
        break;
    case PreCommand::WaitFade:
        add = 1000;
        break;
    case PreCommand::WaitBgm:
        add = 2000;
        break;
    case PreCommand::WaitTextClose:
        add = 250;
        break;
    case PreCommand::Battle:
        add = 20000;
        break;
    case PreCommand::UseItem:
        add = 1500;
        break;
    case PreCommand::Sleep:
        // The duration is a 16-bit value behind the command byte, so three bytes must be left in
        // the code. The 64-bit sum cannot wrap.
        if (uint64_t{t.pc} + 3 > size) {
            return;
        }
        m_sleep = ReadLE16(code + t.pc + 1);
        add = m_sleep;
        break;
    default:
        // The estimate stays as it is and m_recognised stays 0, so a command of another type
        // triggers no scan.
        return;
    }
    time = Add(time, add);
    m_recognised = 1;
    m_command = command;
}

// Works from near to far: event packs, faces of this function, faces of the functions it calls,
// then map jumps, music and battles. The last group frees memory, so it is reached only when the
// earlier steps found nothing to do.
void CPreLoader::LookAhead(stPreloadThread& t, const ScriptThread* thread)
{
    if (m_pre == nullptr || m_recognised == 0 || t.lookAhead == 0 ||
        m_command == PreCommand::Battle) {
        return;
    }
    const stPackCacheLink& link = GetPackCacheLink();
    const bool main = link.sceneThread != nullptr && thread != nullptr &&
                      thread == link.sceneThread();
    const int d = t.depth;
    const int64_t now = t.time[d];
    const uint32_t p = t.pc;
    int64_t windowA = 3000;
    int64_t windowB = 1500;
    int64_t extra = 0;
    int acted = 0;
    if (m_command == PreCommand::Sleep) {
        const int64_t s = m_sleep;
        // A long sleep leaves time to look further ahead. A sleep of 4000 adds 2500 to both
        // windows (5500 and 4000) and sets extra to 2000, which widens the jump windows as well.
        if (s > 1500) {
            windowA += s - 1500;
            windowB += s - 1500;
        }
        if (s >= 2000) {
            extra = s - 2000;
            if (main) {
                DebugPrint("スキあり。メインイベント MCE 先読みしてみる\n");
                // A made-up entry that asks only for the effect pack of the running event. Type 1
                // without "now" makes the request unprotected.
                stEventEntry own{};
                own.eventNo = link.eventNo != nullptr ? link.eventNo(t.slot, t.function) : kNoEvent;
                own.bits = 0x02;
                own.type = 1;
                acted += EvPreLoad(own, false);
            }
        }
    }
    if (main && (m_command == PreCommand::Call || m_command == PreCommand::Event)) {
        m_battleStage = -10;
    }

    // Event scan.
    const stList events = FindList(kEventTable, t.slot, t.function);
    uint32_t collected[kCollect];
    int collectedCount = 0;
    int64_t first = -1;
    uint32_t faceLimit = 0xFFFFFFFFu;
    // The saved index is limited to the list length, since it may be larger than this function's
    // list. The scan starts 32 entries earlier where it can: 40 gives 8, 20 gives 0.
    const uint32_t eventFrom = t.eventPos[d] < events.count ? t.eventPos[d] : events.count;
    for (uint32_t i = eventFrom > kScanBack ? eventFrom - kScanBack : 0; i < events.count; ++i) {
        const stEventEntry e = EventAt(events, i);
        // Late entries end the scan only after a wanted one has been found; until then they are
        // passed over.
        if (first >= 0 && int64_t{e.time} > now + 5000) {
            break;
        }
        int atHere = 0;
        // The thread stands on this entry, so its packs are asked for as needed now. If that got a
        // slot, atHere keeps the request further down from asking a second time.
        if (e.pos == p) {
            atHere = EvPreLoad(e, true);
            acted += atHere;
        }
        if (e.pos < p || int64_t{e.time} > now + extra + 5000) {
            continue;
        }
        if (collectedCount < kCollect) {
            collected[collectedCount++] = i;
        }
        if (first < 0) {
            first = i;
        }
        // The nearest such entry bounds the face scan: faces at or behind its position are not
        // cued in this pass.
        if (e.type == 0 && e.faceBound == 0 && e.pos < faceLimit) {
            faceLimit = e.pos;
        }
        // Other entry types are not requested ahead of time; their packs are asked for when the
        // thread reaches them.
        if ((e.type == 0 || (e.type == 1 && (e.bits & 0x02) != 0)) && atHere == 0) {
            acted += EvPreLoad(e, false);
        }
    }
    if (first >= 0) {
        // The index fits 16 bits because ValidatePre allows at most 0xFFFF entries in a list.
        t.eventPos[d] = static_cast<uint16_t>(first);
    }

    // Face scan.
    const stList faces = FindList(kFaceTable, t.slot, t.function);
    const uint32_t faceFrom = t.facePos[d] < faces.count ? t.facePos[d] : faces.count;
    first = -1;
    for (uint32_t i = faceFrom > kScanBack ? faceFrom - kScanBack : 0; i < faces.count; ++i) {
        const stFaceEntry f = FaceAt(faces, i);
        // Stopping at the first late entry relies on the list being in time order.
        if (int64_t{f.time} > now + windowA) {
            break;
        }
        if (f.pos < p || f.pos >= faceLimit) {
            continue;
        }
        // Only a newly queued face counts as work. Counting pooled or waiting ones too would hold
        // the jump preparation back on every pass that sees them.
        acted += CueFace(f.face, t.slot, t.function, f.pos) == 2 ? 1 : 0;
        if (first < 0) {
            first = i;
        }
        if (main) {
            // Keeps the time of the last face wanted by the main thread; PrepareMapJump and
            // PrepareBattle measure from it how much of the file pool can go.
            m_lastFaceCue = f.time;
        }
    }
    if (first >= 0) {
        t.facePos[d] = static_cast<uint16_t>(first);
    }
    if (main) {
        // The main thread is done with faces when the queue is empty and no entry from the saved
        // index on lies behind the current position. RunJumps waits for this before it prepares a
        // map jump or a battle.
        bool done = QueueEmpty();
        for (uint32_t i = t.facePos[d]; done && i < faces.count; ++i) {
            done = FaceAt(faces, i).pos <= p;
        }
        m_facesDone = done ? 1 : 0;
    }

    // Faces of the called functions.
    for (int c = 0; c < collectedCount; ++c) {
        const stEventEntry e = EventAt(events, collected[c]);
        if (e.type > 1) {
            continue;
        }
        const int64_t window = e.type == 1 ? windowB : windowA;
        if (int64_t{e.time} <= now + window) {
            // What is left of the window after the call is how far into the called function faces
            // are cued. With now 10000, a window of 3000 and a call at 11000, the first 2000 of
            // that function are covered. The cap at windowA matters for calls whose time has
            // already passed.
            const int64_t left = now + window - e.time;
            acted += CueCalledFaces(e, static_cast<int32_t>(left < windowA ? left : windowA));
        }
    }

    // Jumps wait while this pass requested something, faces are queued or a slot is loading, so
    // that their memory clearing does not compete with packs the script needs sooner.
    if (acted != 0 || !QueueEmpty() || Ccc().FindSlotByState(CCC::kLoading, -1) >= 0) {
        return;
    }
    if (main && !AreEventPacksReady(t.slot, t.function)) {
        DebugPrint("Scp=%d, Func=%d に関連するパックがまだ読みきれてない\n", t.slot, t.function);
        return;
    }
    RunJumps(t, static_cast<int32_t>(extra));
}

int CPreLoader::CueCalledFaces(const stEventEntry& entry, int32_t limit)
{
    const stList faces = FindList(kFaceTable, entry.slot, entry.function);
    int queued = 0;
    for (uint32_t i = 0; i < faces.count; ++i) {
        const stFaceEntry f = FaceAt(faces, i);
        // Here the times are compared with the span left inside the called function, not with the
        // caller's clock.
        if (int64_t{f.time} > limit) {
            break;
        }
        queued += CueFace(f.face, entry.slot, static_cast<int16_t>(entry.function), f.pos) == 2
                      ? 1
                      : 0;
    }
    return queued;
}

// Deals with at most one entry per call: the first one inside its window ends the loop even when
// it cannot be prepared yet, and a later call tries it again.
void CPreLoader::RunJumps(const stPreloadThread& t, int32_t extra)
{
    const stList jumps = FindJumpList(t.slot, t.function);
    const int64_t now = t.time[t.depth];
    for (uint32_t i = 0; i < jumps.count; ++i) {
        const stJumpEntry j = JumpAt(jumps, i);
        // Skips entries the thread has passed, which covers those MarkJumpDone has set to position
        // 0.
        if (j.pos < t.pc || j.subType != 0) {
            continue;
        }
        const int64_t ahead = int64_t{j.time} - now;
        // Preparing a map jump or a battle shrinks or clears the file pool, so faces still waiting
        // or still to be shown must be finished first.
        const bool ready = m_warm == 0 && m_facesDone != 0 && QueueEmpty();
        if (j.type == kJumpMap && j.value != CurrentMap() && ahead <= extra + 4500) {
            if (m_facesDone == 0) {
                DebugPrint("マップジャンプ先読み : まだフェイス使いそうなのでもう少し待つ "
                           "timeAfter=%d\n",
                           static_cast<int>(ahead));
            }
            if (ready) {
                PrepareMapJump(j, t);
                MarkJumpDone(jumps, i);
            }
            return;
        }
        // This test comes before the one for battles, so a battle 1500 ahead is not prepared at
        // all: too little time is left. It also stops the search for later entries.
        if (ahead <= extra + 1750) {
            // The entry is marked only when PrepareMusic is finished with it; music without a file
            // leaves the entry unmarked.
            if (j.type == kJumpMusic && m_warm == 0 && QueueEmpty() &&
                PrepareMusic(j, static_cast<int32_t>(now))) {
                MarkJumpDone(jumps, i);
            }
            return;
        }
        // A battle's time left is counted as ahead - 20000, the same amount LookAheadProcess adds
        // for a Battle command. The window of 27500 therefore opens 7500 before the battle.
        if (j.type == kJumpBattle && ahead <= extra + 27500) {
            if (m_facesDone == 0) {
                DebugPrint("イベント戦闘先読み : まだフェイス使いそうなのでもう少し待つ "
                           "timeAfter=%d\n",
                           static_cast<int>(ahead - 20000));
            }
            if (ready) {
                PrepareBattle(j, t);
                MarkJumpDone(jumps, i);
            }
            return;
        }
    }
}

void CPreLoader::PrepareMapJump(const stJumpEntry& e, const stPreloadThread& t)
{
    const int64_t now = t.time[t.depth];
    const int64_t ahead = int64_t{e.time} - now;
    DebugPrint("\n◆マップジャンプ先読み : %u timeAfter=%d\n\n", e.value, static_cast<int>(ahead));
    // Has to come before ExecPreLoad_MapJump, whose drop would otherwise unload the packs of the
    // event still running.
    ProtectEventPacks(t.slot, t.function);
    // With so little time only the new map's kind 1 pack is requested, and nothing is dropped to
    // make room for it.
    if (ahead < 1000) {
        DebugPrint("ジャンプまでの時間が短すぎるのでMC1だけ : %u\n\n", e.value);
        Ccc().RequestRange(0, 3, e.value, 0, kFieldFlags, 1, 0);
        return;
    }
    CFilePool& pool = *GetPackCacheLink().filePool;
    const int limit = pool.GetLimit();
    // The limit is lowered just for the Shrink call and then restored. With now at 9000 and the
    // last face cued for 7500, the distance of 1500 is above 1000 and the limit is 8; a more
    // recent face gives 24.
    pool.SetLimit(now - int64_t{m_lastFaceCue} > 1000 ? 8 : 24);
    pool.Shrink();
    pool.SetLimit(limit);
    ExecPreLoad_MapJump(e.value, true, false, false, CCC::kMoveUp);
}

// True means that the entry is finished, also when it came too late to read anything, so that the
// caller marks it and does not try again.
bool CPreLoader::PrepareMusic(const stJumpEntry& e, int32_t now)
{
    const stPackCacheLink& link = GetPackCacheLink();
    uint16_t fileNo = 0;
    if (link.bgmFileNo == nullptr || !link.bgmFileNo(static_cast<int>(e.value), &fileNo) ||
        fileNo == kNoBgm) {
        return false;
    }
    char name[32];
    std::snprintf(name, sizeof(name), "bgm/yr%04d.ogg", fileNo);
    char cut[32];
    NormalizePath(cut, name);
    DebugPrint("\n◆BGMちょっとだけ読んでみる : %s\n\n", cut);
    const int64_t ahead = int64_t{e.time} - now;
    if (ahead < 1000) {
        DebugPrint("再生までの時間が短すぎるのでやめた : %d\n\n", static_cast<int>(ahead));
        return true;
    }
    char path[CCC::kPathSize];
    PackDataPath(path, sizeof(path), cut);
    // Asks for no more than the opening part of the file, kBgmWarmUp bytes, to be read ahead.
    Ccc().QueueReadCache(path, kBgmWarmUp, 0);
    return true;
}

void CPreLoader::PrepareBattle(const stJumpEntry& e, const stPreloadThread& t)
{
    // One element more than kBattleList leaves room for a closing 0.
    uint32_t list[kBattleList + 1] = {};
    const int count = GetBattlePackList(list, static_cast<int>(e.value));
    const int64_t ahead = int64_t{e.time} - t.time[t.depth];
    DebugPrint("\n◆イベント戦闘先読み : btNo=%u, bcc(%d) timeAfter=%d\n\n", e.value, count,
               static_cast<int>(ahead - 20000));
    ProtectEventPacks(t.slot, t.function);
    // The current map's packs stay, unlike in a map jump. The event's packs stay as well, because
    // they were protected just before.
    DropMapPacks(CurrentMap(), true);
    CFilePool& pool = *GetPackCacheLink().filePool;
    // The pool is emptied only when the last cued face lies far enough before the battle;
    // otherwise its files are kept and the blocks are just moved.
    if (int64_t{e.time} - int64_t{m_lastFaceCue} > 27500) {
        pool.Clear();
    } else {
        pool.MoveBlocks(CCC::kMoveUp);
    }
    for (int i = 0; i < count; ++i) {
        // Each further pack needs another 1000 of time before the battle: the first needs 500, the
        // third (i = 2) needs 2500.
        if (ahead - 20000 < int64_t{i} * 1000 + 500) {
            DebugPrint("戦闘までの時間が短すぎるので、ここまでにしとく\n\n");
            break;
        }
        const uint32_t pack = list[i];
        if (Ccc().FindSlot(pack, 0, 9) >= 0) {
            continue;
        }
        const uint32_t size = Ccc().GetPackSize(pack, 0, 9);
        // A nonzero answer means there is no room for the pack plus the reserve. The file is then
        // only queued for the read cache instead of taking a controller slot.
        if (Ccc().CheckMemory(size + kBattleReserve, 0, 0) != 0) {
            char path[CCC::kPathSize] = {};
            Ccc().QueueReadCache(CCC::MakePackPath(path, pack, 0, 9), size, 1);
        } else {
            Ccc().RequestRange(65, 95, pack, 0, 0x88, 9, 0);
        }
    }
}

// Makes room first and requests afterwards, because CheckMemory decides for each pack whether it
// gets a slot or only goes to the read cache. The marks time the single steps for the log line at
// the end.
void CPreLoader::ExecPreLoad_MapJump(uint32_t mapKey, bool drop, bool compact, bool clearPool,
                                     int poolMode)
{
    m_mapJump = 1;
    DebugPrint("ExecPreLoad_MapJump : メモリをあける\n");
    CCC& ccc = Ccc();
    CFilePool& pool = *GetPackCacheLink().filePool;
    Clock::time_point mark[6];
    mark[0] = Clock::now();
    if (drop) {
        DropMapPacks(mapKey, false);
    }
    mark[1] = Clock::now();
    if (clearPool) {
        pool.Clear();
    }
    if (poolMode != 0) {
        pool.MoveBlocks(poolMode);
    }
    mark[2] = Clock::now();
    ccc.Step(-1, 0);
    mark[3] = Clock::now();
    if (compact) {
        ccc.BeginCompaction(1, 1);
    }
    mark[4] = Clock::now();
    DebugPrint("ExecPreLoad_MapJump : 先読みしてみる\n");
    struct stMapPack {
        uint8_t kind;
        int first;
        int last;
    };
    // Kind, then the first and last controller slot allowed for it. The ranges must agree with the
    // other requests for the same kind, such as 9 to 16 for kind 4 in EvPreLoad.
    static constexpr stMapPack kPacks[] = {{1, 0, 3}, {2, 4, 5}, {3, 6, 8}, {4, 9, 16}, {6, 49, 52}};
    int queued = 0;
    for (const stMapPack& pack : kPacks) {
        const uint32_t size = ccc.GetPackSize(mapKey, 0, pack.kind);
        // The map has no pack of this kind.
        if (size == 0) {
            continue;
        }
        if (ccc.CheckMemory(size, 2000, 2000) != 0) {
            if (queued >= kDiscCacheLimit) {
                DebugPrint("でかいので飛ばす type=%d size=%dKB\n", pack.kind,
                           static_cast<int>(size / 1024));
                continue;
            }
            DebugPrint("でかいので二次ディスクキャッシュに突っ込む type=%d size=%dKB\n", pack.kind,
                       static_cast<int>(size / 1024));
            char path[CCC::kPathSize] = {};
            ccc.QueueReadCache(CCC::MakePackPath(path, mapKey, 0, pack.kind), size, 1);
            ++queued;
            continue;
        }
        const int slot = ccc.PickSlot(pack.first, pack.last, mapKey, 0, pack.kind);
        // Without a slot the pack is left out; there is no second try here.
        if (slot >= 0) {
            ccc.Request(slot, mapKey, 0, size, false, kFieldFlags, pack.kind);
        }
    }
    mark[5] = Clock::now();
    DebugPrint("先読み処理時間 [1]%.3fms [2]%.3fms [3]%.3fms [4]%.3fms [5]%.3fms [S]%.3fms\n",
               Ms(mark[0], mark[1]), Ms(mark[1], mark[2]), Ms(mark[2], mark[3]),
               Ms(mark[3], mark[4]), Ms(mark[4], mark[5]), Ms(mark[0], mark[5]));
}

// Each bit of the entry asks for one sort of pack: 0x01 kind 4, 0x02 kind 5, 0x08 kind 7 with sub
// 1, 0x10 the packs named by the chr words. Packs already in a slot are not requested again.
int CPreLoader::EvPreLoad(const stEventEntry& entry, bool now)
{
    if (entry.bits == 0) {
        return 0;
    }
    CCC& ccc = Ccc();
    const uint32_t map = CurrentMap();
    const uint16_t n = entry.eventNo;
    const char* prefix = now ? "●今必要●" : "▼先行▼";
    // Urgent requests for kinds 4 and 5 and for the chr packs are protected with kForced, so that
    // DropMapPacks spares them.
    const bool urgent = entry.type == 0 || now;
    uint16_t flags = kFieldFlags;
    int got = 0;
    uint32_t pending = 0;
    const uint16_t effectSub = PackSub(n, 5);
    uint32_t effectSize = 0;
    if ((entry.bits & 0x02) != 0 && ccc.FindSlot(map, effectSub, 5) < 0) {
        // The effect pack is measured before the kind 4 pack is requested, so that the memory
        // check leaves room for both: 300000 for the kind 4 pack and 200000 for the effect pack
        // are checked as 500000.
        effectSize = ccc.GetPackSize(map, effectSub, 5);
        pending = effectSize;
    }
    if ((entry.bits & 0x01) != 0) {
        const uint16_t sub = PackSub(n, 4);
        const int held = ccc.FindSlot(map, sub, 4);
        const uint32_t size = held < 0 ? ccc.GetPackSize(map, sub, 4) : 0;
        if (held < 0 && size != 0) {
            int mode = 2;
            // A pack that does not fit, or that has at least kBigChrPack bytes, goes in with
            // kArchive and mode 0 instead of mode 2.
            if (ccc.CheckMemory(size + pending, 0, 0) != 0 || size >= kBigChrPack) {
                flags |= CCC::kArchive;
                mode = 0;
            }
            if (urgent) {
                flags |= CCC::kForced;
            }
            if (now) {
                flags &= static_cast<uint16_t>(~CCC::kQuiet);
            }
            DebugPrint("%sEvPreLoad MCC File=%u, Sub=%d, Type=%d, Protect=%d\n", prefix, map, sub,
                       entry.type, (flags & CCC::kForced) != 0 ? 1 : 0);
            got += ccc.RequestRange(9, 16, map, sub, flags, 4, mode) >= 0 ? 1 : 0;
        } else if (held >= 0 && now) {
            // The pack is already held, so it needs no request, just protection while the event
            // uses it.
            ccc.SetFlags(held, CCC::kForced);
        }
        // Starts afresh, so that kArchive or kForced set for the kind 4 pack does not leak into
        // the effect request.
        flags = kFieldFlags;
    }
    if ((entry.bits & 0x02) != 0) {
        const int held = ccc.FindSlot(map, effectSub, 5);
        if (held < 0 && effectSize != 0) {
            int mode = 2;
            if (urgent) {
                mode = 0;
                flags |= CCC::kForced;
            }
            if (now) {
                flags &= static_cast<uint16_t>(~CCC::kQuiet);
            }
            DebugPrint("%sEvPreLoad MCE File=%u, Sub=%d, Type=%d, Protect=%d, LowChancel=%d\n",
                       prefix, map, effectSub, entry.type, (flags & CCC::kForced) != 0 ? 1 : 0,
                       mode);
            got += ccc.RequestRange(17, 48, map, effectSub, flags, 5, mode) >= 0 ? 1 : 0;
        } else if (held >= 0 && now) {
            ccc.SetFlags(held, CCC::kForced);
        }
    }
    if ((entry.bits & 0x08) != 0 && ccc.FindSlot(map, 1, 7) < 0) {
        const uint32_t size = ccc.GetPackSize(map, 1, 7);
        if (size != 0 && ccc.CheckMemory(size, 0, 0) != 0) {
            flags |= CCC::kArchive;
        }
        DebugPrint("%sEvPreLoad MCP File=%u, Sub=%d, Type=%d\n", prefix, map, 1, entry.type);
        got += ccc.RequestRange(57, 60, map, 1, flags, 7, 0) >= 0 ? 1 : 0;
    }
    if ((entry.bits & 0x10) != 0) {
        int mode = 2;
        if (urgent) {
            mode = 0;
            flags |= CCC::kForced;
        }
        got += RequestEventChrs(entry, flags, mode, pending, prefix);
    }
    return got;
}

// Walks 48 bits: the low half of chr[0] goes through the scene's index table, its high half and
// the low half of chr[1] go straight to chrPackNo. The upper half of chr[1] is not read.
int CPreLoader::RequestEventChrs(const stEventEntry& entry, uint16_t flags, int mode,
                                 uint32_t pending, const char* prefix)
{
    const stPackCacheLink& link = GetPackCacheLink();
    if (link.chrPackNo == nullptr || link.sceneChrPackIndex == nullptr) {
        return 0;
    }
    CCC& ccc = Ccc();
    const uint32_t w0 = entry.chr[0];
    const uint32_t w1 = entry.chr[1];
    int got = 0;
    for (int k = 0; k < 48; ++k) {
        // An empty half is skipped in one go: k becomes 15 and the loop's increment carries on at
        // 16. The next test does the same for 16 to 31.
        if (k < 16 && (w0 & 0xFFFF) == 0) {
            k = 15;
            continue;
        }
        if (k >= 16 && k < 32 && (w0 >> 16) == 0) {
            k = 31;
            continue;
        }
        if (k == 32 && (w1 & 0xFFFF) == 0) {
            break;
        }
        const uint32_t bit = k < 32 ? (w0 >> k) & 1 : (w1 >> (k - 32)) & 1;
        if (bit == 0) {
            continue;
        }
        uint16_t g = 255;
        if (k >= 16) {
            g = link.chrPackNo(k);
        } else {
            // The scene table answers an index into the third group of bits, so 3 becomes
            // chrPackNo(35). In both lookups 255 means that there is no pack.
            const uint8_t index = link.sceneChrPackIndex(k);
            if (index == 255) {
                continue;
            }
            g = link.chrPackNo(index + 32);
        }
        if (g == 255) {
            continue;
        }
        // These packs are filed under key 0xFFFF instead of the map's, with the top bit set in the
        // sub key: pack 7 becomes 0x8007.
        const auto sub = static_cast<uint16_t>(g | 0x8000);
        if (ccc.FindSlot(0xFFFF, sub, 4) >= 0) {
            continue;
        }
        const uint32_t size = ccc.GetPackSize(0xFFFF, sub, 4);
        if (size == 0) {
            continue;
        }
        if (ccc.CheckMemory(size + pending, 0, 0) != 0 || size >= kBigChrPack) {
            flags |= CCC::kArchive;
        }
        // Packs just requested may not occupy memory yet, so their sizes are carried into the next
        // check. With 100000 pending and two packs of 200000, the checks ask for 300000 and then
        // 500000.
        pending += size;
        DebugPrint("%sEvPreLoad MCC-TCHR File=%d, Sub=%d, Type=%d, Protect=%d\n", prefix, g, sub,
                   entry.type, (flags & CCC::kForced) != 0 ? 1 : 0);
        got += ccc.RequestRange(9, 16, 0xFFFF, sub, flags, 4, mode) >= 0 ? 1 : 0;
    }
    return got;
}
