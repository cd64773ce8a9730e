// The field attack data of the party: each active character's texture,
// attack effect and attack script in one of four slots; and the defeat
// effects of the current mode.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/field/death_effects.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/handheld_calls.h"

namespace {

constexpr int kPartyChrs = 12;
constexpr uint32_t kPackKey = 0xFFFF;
constexpr uint16_t kPackSubKeyBase = 2000;
constexpr uint8_t kPackKind = 4;
constexpr int kFirstPackSlot = 65;
constexpr int kLastPackSlot = 95;
constexpr uint16_t kPackFlags = 18;
constexpr uint16_t kPackDoneFlags = 66;
constexpr uint16_t kPackLock = 32;
constexpr uint32_t kModeAltDefeat = 0x80000;

// The attack effect of each character number; null for none.
constexpr const char* kAttackEffect[kPartyChrs] = {
    "eff/sysatk00",    "eff/sysatk01", "eff/sysatk02",   "eff/sysatk03",
    "battle/cr004000", "eff/sysatk05", "battle/ms00078", "eff/sysatk00",
    "eff/sysatk08",    "eff/sysatk01", nullptr,          nullptr,
};

// The attack character texture id of character n; 0 for none.
uint32_t AttackTextureId(int n)
{
    // Character 3 gives 0x700052 + 0x300 = 0x700352. Numbers 10 and 11 give 0, matching their null
    // entries in kAttackEffect.
    return n < 10 ? 0x700052u + static_cast<uint32_t>(n) * 0x100u : 0u;
}

// Reads an attack script whole into its buffer. A missing file, or one of
// the buffer's size or more, leaves the buffer empty (opcode 0: no attack).
void ReadAttackScript(const std::string& path, uint8_t (&script)[CGlobal::kAttackScriptSize])
{
    // Zeroing first means that each early return below leaves a script that ends at once, rather
    // than the one of the slot's previous character.
    std::memset(script, 0, sizeof(script));
    CSafeFile file;
    if (file.Open(path.c_str(), "rb") == 0) {
        DebugPrint("LoadFieldAttackData: no attack script \"%s\"\n", path.c_str());
        return;
    }
    const int32_t size = file.GetSize();
    // A size equal to the buffer is refused too, so at least one zero byte, the end opcode,
    // follows the script.
    if (size < 0 || size >= CGlobal::kAttackScriptSize) {
        DebugPrint("LoadFieldAttackData: attack script \"%s\" of %d bytes refused\n", path.c_str(),
                   size);
        return;
    }
    if (file.Read(script, 1, size) != size) {
        // A short read may have filled part of the buffer, and half a script must not run, so it
        // is wiped again.
        std::memset(script, 0, sizeof(script));
        DebugPrint("LoadFieldAttackData: attack script \"%s\" not read\n", path.c_str());
    }
}

} // namespace

// Brings the four slots in line with the party: slots whose character is still wanted are kept,
// the others are emptied, and then missing characters are loaded into the free ones. With slots 0,
// 1, 2, none and wanted characters 0, 2, 5, the second slot is freed and takes 5. The argument is
// not used.
void CGlobal::LoadFieldAttackData(int)
{
    m_PreLoader.RequestBattlePacks();
    // Without a valid leader the slots stay as they are, though the battle packs have already been
    // requested.
    if (m_SaveData.m_Party[0] >= kPartyChrs) {
        return;
    }
    DebugPrint("LoadFieldAttackData start------------------------------------se load is %d \n",
               GetLoadBusy());

    // Room for kPartySlots members; the filter below must not let more than that through.
    uint16_t wanted[CSSaveData::kPartySlots];
    int wantedCount = 0;
    for (uint16_t chr = 0; chr < kPartyChrs; ++chr) {
        if (m_Script.IsInParty(chr) && !m_Script.IsPartySlot4Or5(chr)) {
            wanted[wantedCount++] = chr;
        }
    }
    SortIds(wanted, wantedCount);

    bool present[kPartyChrs] = {};
    for (int slot = 0; slot < kAttackSlots; ++slot) {
        const uint16_t chr = m_wAttackChr[slot];
        if (std::find(wanted, wanted + wantedCount, chr) != wanted + wantedCount) {
            // Safe as an index because a slot's number gets here just when it was found among the
            // wanted ones, which are below kPartyChrs. An empty slot's kNoAttackChr is not among
            // them and falls through to the release.
            present[chr] = true;
            continue;
        }
        // The running effect may have been put from this slot's effect data, so it is stopped
        // before the slot changes hands.
        if (m_hAttackEffect != nullptr) {
            m_EffectMngr.KillEffect(&m_hAttackEffect);
        }
        if (m_nAttackChrTex[slot] != 0) {
            ReleaseChr(m_nAttackChrTex[slot], m_nAttackChrKind[slot]);
            m_nAttackChrTex[slot] = 0;
            m_nAttackChrKind[slot] = 0;
        }
        m_wAttackChr[slot] = kNoAttackChr;
    }

    for (int w = 0; w < wantedCount; ++w) {
        const uint16_t chr = wanted[w];
        if (present[chr]) {
            continue;
        }
        // Slots are filled in the order they come free, so a slot number says nothing about a
        // member's place in the party. When none is left, the remaining members go without attack
        // data.
        const uint16_t* free = std::find(m_wAttackChr, m_wAttackChr + kAttackSlots, kNoAttackChr);
        if (free == m_wAttackChr + kAttackSlots) {
            break;
        }
        const auto slot = static_cast<int>(free - m_wAttackChr);
        m_wAttackChr[slot] = chr;

        const auto subKey = static_cast<uint16_t>(chr + kPackSubKeyBase);
        // Stays -1 when there is no pack or no slot for it; the loads below still run, and the
        // flag changes at the end are skipped.
        int packSlot = -1;
        const uint32_t size = m_CCC.GetPackSize(kPackKey, subKey, kPackKind);
        if (size != 0) {
            packSlot = m_CCC.PickSlot(kFirstPackSlot, kLastPackSlot, kPackKey, subKey, kPackKind);
            if (packSlot >= 0) {
                m_CCC.Request(packSlot, kPackKey, subKey, size, true, kPackFlags, kPackKind);
                // Waits before the texture, effect and script are loaded, so the pack request is
                // finished with by then.
                m_CCC.WaitSlot(packSlot);
            }
        }

        const uint32_t texture = AttackTextureId(chr);
        if (texture != 0) {
            LoadPartyMemberTex(texture);
            // The mapped id is stored, not the raw one, because that is what ReleaseChr is given
            // together with the kind.
            m_nAttackChrTex[slot] = static_cast<int>(MapChrId(texture));
            m_nAttackChrKind[slot] = GetChrIdKind(texture);
        }

        // The first pass leaves effect data in a freed slot, so the previous character's effect is
        // released here. This must happen even for a character without an effect, who would
        // otherwise use the old one.
        EffData** effect = &m_EffectMngr.m_apSystem[kAttackEffectSlot + slot];
        if (*effect != nullptr) {
            m_EffectMngr.ReleaseEffect(effect, 0, 0);
        }
        if (kAttackEffect[chr] != nullptr) {
            const std::string name = std::string(kAttackEffect[chr]) + ".eff";
            m_EffectMngr.LoadFromEffectDir(effect, name.c_str(), 0, 0, 1);
        }

        char name[32];
        // Character 7 gives system/fachr007._bn, 19 characters, which fits the buffer.
        std::snprintf(name, sizeof(name), "system/fachr%03d._bn", chr);
        ReadAttackScript(m_Window.MakeDataPath(name), m_abyAttackScript[slot]);

        if (packSlot >= 0) {
            m_CCC.ClearFlags(packSlot, kPackDoneFlags);
            m_CCC.SetFlags(packSlot, kPackLock);
        }
    }

    // Looks up the leader's slot after the loading, since RunFieldAttack takes both the script and
    // the effect by m_nAttackSlot.
    for (int slot = 0; slot < kAttackSlots; ++slot) {
        if (m_wAttackChr[slot] == m_SaveData.m_Party[0]) {
            m_nAttackSlot = slot;
        }
    }
    DebugPrint("LoadFieldAttackData end-------------------------------------\n");
}

// Empties each slot and resets its ids to the no-character state, so the next LoadFieldAttackData
// loads every wanted member afresh. The script buffers are left alone, as loading a slot
// overwrites its buffer.
void CGlobal::ReleaseFieldAttackData()
{
    for (int slot = 0; slot < kAttackSlots; ++slot) {
        if (m_nAttackChrTex[slot] != 0) {
            ReleaseChr(m_nAttackChrTex[slot], m_nAttackChrKind[slot]);
        }
        m_nAttackChrTex[slot] = 0;
        m_nAttackChrKind[slot] = 0;
        m_wAttackChr[slot] = kNoAttackChr;
        EffData** effect = &m_EffectMngr.m_apSystem[kAttackEffectSlot + slot];
        if (*effect != nullptr) {
            m_EffectMngr.ReleaseEffect(effect, 0, 0);
        }
    }
}

// Can be called again after a mode change: an effect that already fits is kept, and one that does
// not is released before the new one loads. The second slot has no effect in the normal mode, so
// going back to that mode empties it.
void CGlobal::LoadDeathEffects()
{
    const bool alternative = m_SaveData.TestMode(kModeAltDefeat) != 0;
    const char* const wanted[2] = {alternative ? "eff/sysdie2.eff" : "eff/sysdie.eff",
                                   alternative ? "battle/ms00135.eff" : nullptr};
    for (int i = 0; i < 2; ++i) {
        EffData** slot = &m_EffectMngr.m_apSystem[death_effects::kSlots[i]];
        // A substring match allows for a directory in front of the stored path. The two defeat
        // names cannot be confused, as eff/sysdie.eff does not occur in eff/sysdie2.eff.
        if (*slot != nullptr && wanted[i] != nullptr &&
            std::strstr((*slot)->m_szPath, wanted[i]) != nullptr) {
            continue;
        }
        if (*slot != nullptr) {
            m_EffectMngr.ReleaseEffect(slot, 0, 0);
        }
        if (wanted[i] != nullptr) {
            m_EffectMngr.LoadFromEffectDir(slot, wanted[i], 0, 0, 1);
        }
    }
}
