// The operations on symbols outside their per-step update: stun, defeat and
// recovery, the outcome of a battle, hiding, resetting and restoring speeds.
#include "game/main/battle/battle_end_kind.h"
#include "game/main/cglobal.h"
#include "game/main/field/monster_symbols.h"
#include "game/main/savedata/chrwork.h"
#include "game/scenario/monster_def.h"

namespace {

// Changes symbols from outside their regular update, one at a time by character index or all those
// with a monster record through ForEachSymbol. Visibility rests on two flags, one in the
// ObjectWork and one in the ChrWork, which are set and cleared together so that the update skips
// hidden symbols. After a battle the touch list decides which symbols are removed and which
// recover.
constexpr uint32_t kModeAltDefeat = 0x80000;
constexpr uint16_t kChrPaused = 0x08;
constexpr int kSymbolEffects = 8;

// Calls f(sym, obj, chr, record) for every symbol with a record and works.
template <typename F>
void ForEachSymbol(CGlobal& g, F&& f)
{
    const int base = g.m_Script.GetMonsterChrBase();
    const int count = g.m_Script.GetMonsterCount();
    for (int i = 0; i < count; ++i) {
        const int sym = base + i;
        const uint8_t* record = g.m_Script.GetMonsterDef(i);
        // A skipped record still uses up its index, so sym stays base + i for the records after
        // it.
        if (record == nullptr || sym >= g.m_SaveData.m_ObjectWorkNum ||
            sym >= g.m_SaveData.m_ChrWorkNum) {
            continue;
        }
        f(sym, g.m_SaveData.m_ObjectWork[sym], g.m_SaveData.m_ChrWork[sym], record);
    }
}

} // namespace

// Sets the state and shows the emotion, but leaves m_dwTimer alone: the caller sets a new
// duration, or keeps the running one as RestoreSymbolSpeeds does. A nonzero quiet leaves out the
// sound.
void CGlobal::StunSymbol(int sym, int quiet)
{
    if (sym < 0 || sym >= m_SaveData.m_ObjectWorkNum || sym >= m_SaveData.m_ChrWorkNum) {
        return;
    }
    ObjectWork& obj = m_SaveData.m_ObjectWork[sym];
    const ChrWork& chr = m_SaveData.m_ChrWork[sym];
    if ((obj.m_wFlags & ObjectWork::kFlagNotInUse) != 0 || (chr.m_wFlags & ChrWork::kFlagOff) != 0) {
        return;
    }
    if (quiet == 0) {
        m_Se.SoundEffectPlay(24, 1, 0, 100, 0, 35, 0);
    }
    m_Emotion.Add(static_cast<uint16_t>(sym), 0.0f, 2.0f, 48, 50, 100, 0, 2.0f);
    obj.m_btSymbolState = kSymbolStunned;
}

void CGlobal::StunTick(ObjectWork* obj)
{
    const auto step = static_cast<uint32_t>(m_Clock.m_fStep);
    // Comparing first keeps the unsigned timer from wrapping: with a step of 33, 100 becomes 67,
    // and 20 ends the stun.
    if (obj->m_dwTimer > step) {
        obj->m_dwTimer -= step;
        return;
    }
    obj->m_dwTimer = 0;
    obj->m_btSymbolState = kSymbolWait;
    // Without these flags the symbol has to notice the leader afresh before it chases or flees.
    obj->m_wSymbolFlags &= static_cast<uint16_t>(~(SymbolFlags::kChase | SymbolFlags::kFlee));
    if (obj->m_pChrWork != nullptr) {
        m_Emotion.Stop(static_cast<uint16_t>(obj->m_pChrWork->m_nIndex));
    }
}

void CGlobal::KillSymbol(int sym)
{
    if (sym < 0 || sym >= m_SaveData.m_ObjectWorkNum || sym >= m_SaveData.m_ChrWorkNum) {
        return;
    }
    ObjectWork& obj = m_SaveData.m_ObjectWork[sym];
    obj.m_wFlags |= ObjectWork::kFlagNotInUse;
    m_SaveData.m_ChrWork[sym].m_wFlags |= ChrWork::kFlagOff;
    obj.m_wSymbolFlags &= static_cast<uint16_t>(~SymbolFlags::kEncounter);
    m_Emotion.Stop(static_cast<uint16_t>(sym));
    const int n = sym - m_Script.GetMonsterChrBase();
    // The effect array is indexed by monster number, not character index, and covers just the
    // first eight.
    if (m_SaveData.TestMode(kModeAltDefeat) != 0 && n >= 0 && n < kSymbolEffects) {
        m_EffectMngr.KillEffect(&m_apSymbolEffect[n]);
    }
}

void CGlobal::SetSymbolBeaten(int sym)
{
    if (sym < 0 || sym >= m_SaveData.m_ObjectWorkNum) {
        return;
    }
    ObjectWork& obj = m_SaveData.m_ObjectWork[sym];
    obj.m_btSymbolState = kSymbolRecover;
    // Recovery lasts 500 ms and the blink 3000, so a roaming symbol is already moving again while
    // it still blinks.
    obj.m_dwTimer = 500;
    obj.m_wBlinkTime = 3000;
    obj.m_wSymbolFlags &= static_cast<uint16_t>(~SymbolFlags::kEncounter);
    m_Emotion.Stop(static_cast<uint16_t>(sym));
}

void CGlobal::ApplyBattleResultToSymbols()
{
    constexpr int kListed = 3;
    // The low four bits hold how many symbols are listed, the high four the index of the last one
    // fought. With 0x13 three are listed, entries 0 and 1 were fought, and entry 2 is sent to
    // recovery instead of being defeated.
    const int n = m_byTouchCount & 0x0F;
    const int lastFought = m_byTouchCount >> 4;
    for (int i = 0; i < n && i < kListed; ++i) {
        const int sym = m_wTouchList[i];
        if (sym < 1 || sym > 127 || sym >= m_SaveData.m_ObjectWorkNum ||
            (m_SaveData.m_ObjectWork[sym].m_wFlags & ObjectWork::kFlagMonster) == 0) {
            continue;
        }
        if (m_byBattleResult == kBattleEndEscaped || i > lastFought) {
            SetSymbolBeaten(sym);
            continue;
        }
        KillSymbol(sym);
        const uint8_t* record = m_Script.GetMonsterDef(sym - m_Script.GetMonsterChrBase());
        if (record != nullptr) {
            // A defeat flag of 0 means the defeat is not recorded in the save.
            const uint16_t flag = ReadMonsterDef(record).m_wDefeatFlag;
            if (flag != 0) {
                m_SaveData.SetFlag(flag);
            }
        }
    }
    for (int i = 0; i < n && i < kListed; ++i) {
        m_wTouchList[i] = 0;
    }
    // Clearing the count and the list keeps a second call from applying the same battle again.
    m_byTouchCount = 0;
}

void CGlobal::HideAllSymbols()
{
    ForEachSymbol(*this, [this](int sym, ObjectWork& obj, ChrWork& chr, const uint8_t*) {
        chr.m_wFlags |= ChrWork::kFlagOff;
        obj.m_wFlags |= ObjectWork::kFlagNotInUse;
        m_Emotion.Stop(static_cast<uint16_t>(sym));
    });
}

// Mode 0 shows the symbols again, mode 1 lifts the pause, and both put them back at their spawn
// points; mode 2 pauses them where they are. KillSymbol sets the same two flags that mode 0
// clears, so defeated symbols return as well.
void CGlobal::ResetSymbols(int mode)
{
    ForEachSymbol(*this, [this, mode](int sym, ObjectWork& obj, ChrWork& chr,
                                      const uint8_t* record) {
        switch (mode) {
        case 0:
            chr.m_wFlags &= static_cast<uint16_t>(~ChrWork::kFlagOff);
            obj.m_wFlags &= static_cast<uint16_t>(~ObjectWork::kFlagNotInUse);
            break;
        case 1:
            chr.m_wFlags &= static_cast<uint16_t>(~kChrPaused);
            break;
        case 2:
            chr.m_wFlags |= kChrPaused;
            break;
        default:
            break;
        }
        // PlaceSymbolAtSpawn writes through m_pChrWork, so the pointer has to lead to this
        // symbol's own entry.
        if ((mode == 0 || mode == 1) && obj.m_pChrWork == &chr) {
            PlaceSymbolAtSpawn(&obj, ReadMonsterDef(record));
        }
        m_Emotion.Stop(static_cast<uint16_t>(sym));
    });
}

void CGlobal::RestoreSymbolSpeeds()
{
    ForEachSymbol(*this, [this](int sym, ObjectWork& obj, ChrWork&, const uint8_t*) {
        if (obj.m_btSymbolState == kSymbolStunned) {
            // Shows the stun emotion again without the sound; the remaining stun time is kept.
            StunSymbol(sym, 1);
        }
        // Speeds are stored in thousandths: 2500 becomes 2.5. This is the full speed;
        // UpdateSymbolState applies its halving when it next decides.
        obj.m_fSpeed = static_cast<float>(ReadMonsterBehaviour(obj.m_abMonster).m_nSpeed) / 1000.0f;
    });
}
