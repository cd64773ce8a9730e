// The start of a battle on its block: the member reset, the choice of the
// set-up row, the rows' accessors and the battle packs the party needs.
#include <cstdio>
#include <cstring>

#include "game/main/battle/battle_setup_area.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "graphics/ctexmgr.h"
#include "host/system/crt_rand.h"
#include "system/cpu.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

// The status revision level of each difficulty (Normal, Hard, Nightmare, Easy).
constexpr int16_t kDifficultyRev[4] = {0, -4, -9, 6};
// Start flag: the looping sound effects keep playing.
constexpr uint32_t kStartKeepsLoops = 0x80;
constexpr uint16_t kFlagBattleOver = 1489;
constexpr int32_t kMapPreBytes = 0x8000;
// Save-data mode bits the battle set-up sets and clears.
constexpr uint32_t kModeFollowChr = 0x1;
constexpr uint32_t kModeNoFollow = 0x4;
constexpr uint32_t kModeBattleSetup = 0x20;
constexpr uint32_t kModeBattle = 0x20000;
constexpr uint32_t kModeEvent = 0x80;
// Encounter kinds the developer switches force.
constexpr uint8_t kFirstStrike = 2;
constexpr uint8_t kSurprise = 4;
constexpr uint8_t kAmbushed = 1;
// The two common packs and two more for each of at most four members, the largest count
// GetBattlePackName can give.
constexpr int kBattlePacksMax = 2 + 2 * 4;

} // namespace

// The order matters: the snapshot is taken before the mode bits change, ResetMembers then fills
// the pointers and clears the state, and SelectBattleSet writes the script, kind, head flags and
// chain length on top. Swapping the last two would wipe part of the choice and read m_pSetup
// before it is set.
void CBattle::Start(int32_t set, uint32_t number, uint32_t scriptId, uint8_t kind, uint32_t flags,
                    const float light[4])
{
    CGlobal& g = *m_pGlobal;
    g.ResetSymbolState(0);
    g.ReleaseFieldAttackData();
    m_vFieldLight = CVector(light[0], light[1], light[2], light[3]);
    m_dwStartFlags = flags;
    m_nStep10Mark = 0;
    m_wNoDemo = 0;
    const uint8_t difficulty = g.GetDifficulty();
    // A difficulty outside the table gets 0, the same as the first entry; difficulty 2 gives -9.
    m_nDifficultyRev = difficulty < 4 ? kDifficultyRev[difficulty] : 0;
    if ((flags & kStartKeepsLoops) == 0) {
        g.m_Se.StopLoops();
        g.m_Se.StopChannelSe(255);
    }
    g.m_Capture.SetTransitionType(CScreenCapture::kTypePlain);
    // Cleared before the copy below, so the snapshot used by a retry does not carry the flag of a
    // finished battle.
    g.m_SaveData.ClearFlag(kFlagBattleOver);
    // A failed copy is logged and the battle still starts.
    if (m_SaveSnapshot.Copy(g.m_SaveData) == 0) {
        DebugPrint("CBattle::Start: the save data could not be copied; a retry has no snapshot\n");
    }
    ResetMembers(flags);
    SelectBattleSet(set, number, 255, scriptId, kind);
    // Allocated on the first start and kept, so later starts reuse the same buffer.
    if (m_pMapPre == nullptr) {
        m_pMapPre = CPU::NewBack(kMapPreBytes, "btmap_pre");
    }
    m_nMapPackState = 0;
    // Reads the row that m_byChainIndex selects, which ResetMembers has just put back to 0.
    const char* map = GetSetupMapName();
    // Zeroed so that NormalizePath still gets a terminated string when there is no map name.
    char key[kMapNameBytes] = {};
    if (map != nullptr) {
        MakeTexKey(key, map);
    }
    NormalizePath(m_szMapName, key);
    DebugPrint("CBattle::Start: set %d, number %u, script 0x%x, kind %u, flags 0x%x, head 0x%04x, "
               "map \"%s\", difficulty %d\n",
               set, number, scriptId, m_nAdvantageKind, flags, m_wHeadFlags, m_szMapName,
               m_nDifficultyRev);
}

// Brings the battle's own fields back to their starting values and binds the pointers to the
// global managers. SelectBattleSet has to follow, since the head flags and tutorial kind are left
// at 0 here.
void CBattle::ResetMembers(uint32_t flags)
{
    CGlobal& g = *m_pGlobal;
    // Seeds the C random generator from the clock, so the numbers drawn differ from one start to
    // the next.
    CrtSrand(g.m_Clock.m_dwTime);
    m_pWindow = &g.m_Window;
    m_pTexMgr = &g.m_TexMgr;
    // From here the S-Break checks read the save data through this pointer; while it is null they
    // fall back on the global's copy.
    m_pSaveData = &g.m_SaveData;
    m_pEffectMngr = &g.m_EffectMngr;
    m_pItemProc = &g.m_ItemProc;
    m_pCamera = &g.m_Camera;
    m_pSeMgr = &g.m_Se;
    m_pCCC = &g.m_CCC;
    m_pSetup = &g.m_BattleSetup;
    // A retry starts the balloons again: the sheet of the last run is
    // given back first.
    m_Emotion.Release();
    m_Emotion.Init();

    m_byChainIndex = 0;
    m_byResult2 = 0;
    m_byEffectSkipMode = 0;
    std::memset(m_anEffectSkipCount, 0, sizeof(m_anEffectSkipCount));
    m_bDecodeOnly = 0;
    m_byAnalogCursor = g.m_byAnalogCursor;
    m_nCompactRequest = 0;
    m_nLoadingState = 0;
    m_byPackCount = 0;
    std::memset(m_apPackImage, 0, sizeof(m_apPackImage));
    m_byDrawSkip = 0;
    m_nTurnCount = 0;
    m_nElapsed = 0;
    m_nTutorialKind = 0;
    m_wBgm = 0;
    m_nLastATStep = 0;
    m_nStep10Mark = 0;
    // Until an action sets its own, damage goes at the plain rate.
    m_anBattleWord[kWordDamageRate] = 100;
    m_fMaxRadius = 0.0f;
    m_wReturnTitle = 0;
    m_nWaitState = 0;
    // Marking the kind as free is enough to empty the queue; the other fields of an entry are left
    // as they are.
    for (BtWaitLoad& entry : m_aWaitQueue) {
        entry.m_wKind = BtWaitLoad::kFree;
    }
    m_pWaitActor = nullptr;
    std::memset(m_anCursorWord, 0, sizeof(m_anCursorWord));
    std::memset(m_anReleaseCount, 0, sizeof(m_anReleaseCount));
    m_nLoadedSounds = 0;
    std::memset(m_abSupportLoadFailed, 0, sizeof(m_abSupportLoadFailed));
    m_wPendingSupport = 0;

    m_byEscapeChance = 10;
    m_nMapVolatile = 1;
    m_nChainStart = 2;
    m_nSoundWait = 150;
    // Here and below, -1 stands for none, because 0 is itself a valid slot or index.
    for (int32_t& slot : m_anTexSlot) {
        slot = -1;
    }
    m_nTexNumbers = -1;
    // Must not be 0, which is the first party member: GetCurrentActionHelp and
    // RefreshSBreakButtons would take that member for the one acting.
    m_nCurrentActor = -1;
    m_nPrevActor = -1;
    m_anAutoWord[0] = 0;
    m_anAutoWord[1] = kTgtNone;
    m_anTarget[0] = kTgtNone;
    m_anTarget[1] = kTgtInvalid;
    m_anCursorCell[2] = -1;
    m_anCursorCell[3] = -1;
    for (int16_t& id : m_anLoadedSound) {
        id = -1;
    }
    m_wCounterActor = kNoActor;
    m_byLastHit = kNoActor;
    m_nPrevReflect = -1;
    m_MoveProc.m_nState = -1;
    m_MoveProc.m_nType = 0;

    g.m_Visual.Clear();
    g.m_Portrait.Release(CPortraitMgr::kAll);
    g.m_MotionBlur.Stop(0);
    m_HelpBar.Clear();
    ResetStatusPanels();
    m_MainMenu.Reset();
    InitChrObjAll();
    InitChrWorkAll();

    m_wHeadFlags = 0;
    m_wMenuRestrict = 0;
    // The start flags become the battle's running flag word. The assignment also drops bits that
    // the last battle added, such as the one ExecSBreak sets.
    m_dwFlags = flags;
    m_fSpeed = 1.0f;
    m_fSkipFactor = 1.0f;
    for (XFileWork& work : g.m_aXFileWork) {
        work.Init();
    }
    g.m_Camera.StopAllMoves();
    g.m_SaveData.ClearMode(kModeEvent);
    ResetSpoils();
}

// Needs m_pSetup from ResetMembers, as both branches at the set check read the head flags through
// it.
void CBattle::SelectBattleSet(int32_t set, uint32_t number, uint32_t ignored, uint32_t scriptId,
                              uint8_t kind)
{
    (void)ignored;
    CGlobal& g = *m_pGlobal;
    m_nTutorialKind = static_cast<int32_t>(number);
    m_dwScriptId = scriptId;
    m_nAdvantageKind = kind;
    // The developer switches replace the kind passed in, and the party-first flag wins over the
    // encounter number. The numbers are not the stored kinds: 2 stores 4, 3 stores 2 and 4 stores
    // 1. Any other number leaves the caller's kind.
    if (g.m_Debug.TestBattleFlag(kDbgPartyFirst)) {
        m_nAdvantageKind = kFirstStrike;
    } else if (g.m_byDbgBtlEncount == 2) {
        m_nAdvantageKind = kSurprise;
    } else if (g.m_byDbgBtlEncount == 3) {
        m_nAdvantageKind = kFirstStrike;
    } else if (g.m_byDbgBtlEncount == 4) {
        m_nAdvantageKind = kAmbushed;
    }
    // Touched symbols fill up to three chained rows; any other start fights
    // one battle.
    const int rows = g.m_byTouchCount & 0x0F;
    // The row count is the low four bits of the touch count: 0x12 gives two battles, 0x01 gives
    // one, and a count above kRows is cut down to it.
    m_nChainBattles = set == CGlobal::kBattleSetTouched && rows > 1
                          ? (rows < BattleSetupArea::kRows ? rows : BattleSetupArea::kRows)
                          : 1;
    // Set -1 takes its head flags from the automatic set-up and starts no fade here; other sets
    // use the current row and begin the fade in.
    if (set == -1) {
        m_bAutoSet = 1;
        m_wHeadFlags = m_pSetup->m_Auto.m_wFlags;
    } else {
        m_bAutoSet = 0;
        m_wHeadFlags = ReadLE16(GetSetupRow());
        g.m_Fade.StartIn();
    }
    g.m_SaveData.SetMode(kModeBattle | kModeBattleSetup);
    g.m_SaveData.ClearMode(kModeFollowChr);
    m_nTopPhase = 0;
    m_nStep = 0;
    m_nSubStep = 0;
    g.m_SaveData.ClearMode(kModeNoFollow);
}

// The other row accessors go through here, so they all follow m_byChainIndex as the chain
// advances. An index past the last row falls back to row 0. The pointer leads into the shared
// set-up area, so writes through it change that row.
uint8_t* CBattle::GetSetupRow() const
{
    if (m_pSetup == nullptr) {
        return nullptr;
    }
    const int row = m_byChainIndex < BattleSetupArea::kRows ? m_byChainIndex : 0;
    return m_pSetup->m_aabRow[row];
}

uint8_t* CBattle::GetAutoSetupRow() const
{
    return m_pSetup == nullptr ? nullptr : reinterpret_cast<uint8_t*>(&m_pSetup->m_Auto);
}

// Counts enemies from 0 to 7, not by actor slot. Each placement is a 32-bit little-endian word, so
// enemy 3 is read 12 bytes into the block. A missing row or a number out of range gives 0.
uint32_t CBattle::GetEnemyPlacement(int enemy) const
{
    const uint8_t* row = GetSetupRow();
    if (row == nullptr || enemy < 0 || enemy >= 8) {
        return 0;
    }
    return ReadLE32(row + BattleSetupArea::kPlacement + 4 * static_cast<uint32_t>(enemy));
}

const char* CBattle::GetSetupMapName() const
{
    const uint8_t* row = GetSetupRow();
    return row == nullptr ? nullptr
                          : reinterpret_cast<const char*>(row + BattleSetupArea::kMapName);
}

const uint8_t* CBattle::GetSetupVariant() const
{
    const uint8_t* row = GetSetupRow();
    return row == nullptr ? nullptr : row + BattleSetupArea::kVariant;
}

const uint8_t* CBattle::GetSetupBonusWeights() const
{
    const uint8_t* row = GetSetupRow();
    return row == nullptr ? nullptr : row + BattleSetupArea::kWeights;
}

// A member number below kCharacters is first exchanged for the data id in the save; a higher one
// is used as it is. Ids 0 to 9 give a pack id, for example 3 gives 0x30100300, and all others give
// 0 for no pack.
uint32_t GetMemberPackId(const CSSaveData& save, uint16_t member)
{
    uint32_t chr = member;
    if (member < CSSaveData::kCharacters) {
        chr = save.m_ChrDataId[member];
    }
    return chr < 10 ? 0x30100000u + chr * 0x100u : 0;
}

// Works in two ways: an index out of range, such as -1, returns the number of packs and writes
// nothing, while a valid index writes the name and returns -1. The longest name takes 25 bytes
// with its end mark, which out must have room for.
int32_t CBattle::GetBattlePackName(char* out, int32_t index)
{
    const CSSaveData& save = g_pGlobal->m_SaveData;
    uint32_t ids[4] = {};
    int n = 0;
    // Party slots without a pack are skipped, so n counts the members found and not the slots
    // looked at.
    for (int i = 0; i < CSSaveData::kPartySlots && n < 4; ++i) {
        const uint32_t id = GetMemberPackId(save, save.m_Party[i]);
        if (id != 0) {
            ids[n++] = id;
        }
    }
    // Sorts the ids upward, so the same members give the same list whatever their order in the
    // party.
    for (int pass = 0; pass < n; ++pass) {
        for (int i = 0; i + 1 < n - pass; ++i) {
            if (ids[i] > ids[i + 1]) {
                const uint32_t t = ids[i];
                ids[i] = ids[i + 1];
                ids[i + 1] = t;
            }
        }
    }
    const int32_t count = 2 + 2 * n;
    if (index < 0 || index >= count) {
        return count;
    }
    if (out == nullptr) {
        return -1;
    }
    if (index == 0) {
        std::strcpy(out, "cclm/battle1/btasm1.bcc");
    } else if (index == 1) {
        std::strcpy(out, "cclm/battle3/btsys2.bcc");
    } else if (index < 2 + n) {
        // The low 20 bits make five hex digits: 0x30100300 becomes cc00300.bcc.
        std::sprintf(out, "cclm/battle1/cc%05x.bcc", ids[index - 2] & 0xFFFFF);
    } else {
        std::sprintf(out, "cclm/battle1/ch%05x.bcc", ids[index - 2 - n] & 0xFFFFF);
    }
    return -1;
}

// Acts on mode 0 alone and returns 0 in either case, so the result says nothing about the packs.
int CBattle::PreloadBattlePacks(int mode)
{
    if (mode != 0) {
        return 0;
    }
    // Index -1 is out of range on purpose, to get the count; the null name is not touched on that
    // path.
    const int32_t count = GetBattlePackName(nullptr, -1);
    for (int32_t i = 0; i < count && i < kBattlePacksMax; ++i) {
        char name[64];
        GetBattlePackName(name, i);
        // The pre-read hook has nothing to do on this platform: the path is
        // only named.
        DebugPrint("CBattle::PreloadBattlePacks: %s\n", g_pGlobal->m_Window.MakeDataPath(name));
    }
    return 0;
}
