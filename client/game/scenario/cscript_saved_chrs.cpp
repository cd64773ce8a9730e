// The scene characters of a saved game: what the rebuild after a load keeps
// of them while the scene is set up afresh, and how it puts them back.
#include <algorithm>
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/savedata/chrwork.h"
#include "game/scenario/cscript.h"
#include "game/scenario/kept_chr.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

// Sprite slots below this are rebuilt from the party, those from 64 up through the animation
// pattern.
constexpr uint16_t kFirstModelSlot = 64;
// Members 0 to 11 go through m_ChrDataId to find their name record; higher numbers are used as
// they are.
constexpr uint16_t kLastMainPartyChr = 11;
constexpr uint16_t kNoMember = 255;
// The name record's two sprite texture ids.
constexpr int kNameSpriteIds = 4;

} // namespace

// An index counts once when either its character or its object has flags, so it must be read while
// both arrays still hold the flags meant to be counted.
int CScript::CountChrsInUse() const
{
    const CSSaveData& save = *m_SaveData;
    const int n = std::min(save.m_ChrWorkNum, save.m_ObjectWorkNum);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (save.m_ChrWork[i].m_wFlags != 0 || save.m_ObjectWork[i].m_wFlags != 0) {
            ++count;
        }
    }
    return count;
}

// Copies by value, so the snapshot does not depend on the work arrays afterwards. Entry i belongs
// to character i, and the put-back methods rely on that order.
void CScript::KeepSceneChrs(std::vector<stKeptChr>* kept) const
{
    const CSSaveData& save = *m_SaveData;
    // A negative count is raised to 0 because the cast to size_t would turn -1 into an enormous
    // size.
    const int n = std::max(0, std::min(save.m_ChrWorkNum, save.m_ObjectWorkNum));
    kept->assign(static_cast<size_t>(n), stKeptChr{});
    for (int i = 0; i < n; ++i) {
        const ChrWork& chr = save.m_ChrWork[i];
        const ObjectWork& object = save.m_ObjectWork[i];
        stKeptChr& k = (*kept)[static_cast<size_t>(i)];
        k.chrFlags = chr.m_wFlags;
        k.objectFlags = object.m_wFlags;
        std::copy(std::begin(chr.m_afPos), std::end(chr.m_afPos), k.pos);
        k.facing = chr.m_fFacing;
        k.spriteSlot = chr.m_wSpriteSlot;
        k.frame = chr.m_wFrame;
        k.colour = chr.m_dwColor;
        k.symbolState = object.m_btSymbolState;
        k.behaviour = object.m_wBehaviour;
        std::copy(std::begin(object.m_aThread), std::end(object.m_aThread), k.threads);
    }
}

// Restores the character flags alone. PutBackSavedChrs does not write them, so a full restore
// needs both calls.
void CScript::PutBackChrFlags(const std::vector<stKeptChr>& kept)
{
    const int n = std::min(static_cast<int>(kept.size()), m_SaveData->m_ChrWorkNum);
    for (int i = 0; i < n; ++i) {
        m_SaveData->m_ChrWork[i].m_wFlags = kept[static_cast<size_t>(i)].chrFlags;
    }
}

bool CScript::RestorePartySprite(ChrWork* chr, uint16_t slot)
{
    // Two neighbouring slots share a party position: slots 4 and 5 both give position 2.
    const int position = slot / 2;
    if (position >= CSSaveData::kPartySlots) {
        return false;
    }
    uint16_t member = m_SaveData->m_Party[position];
    if (member == kNoMember) {
        return false;
    }
    if (member <= kLastMainPartyChr) {
        member = m_SaveData->m_ChrDataId[member];
    }
    const uint8_t* record = m_pGlobal->GetChrNameData(member);
    if (record == nullptr) {
        return false;
    }
    for (int j = 0; j < 2; ++j) {
        // The ids lie at record offsets 4 and 8, low byte first. The kind is taken from the raw
        // id, not from the mapped one.
        const uint32_t id = ReadLE32(record + kNameSpriteIds + 4 * j);
        chr->m_adwSpriteTex[j] = CGlobal::MapChrId(id);
        chr->m_awSpriteKind[j] = static_cast<uint16_t>(CGlobal::GetChrIdKind(id));
    }
    chr->m_fTouchRadius = CGlobal::GetChrModelScale(chr->m_adwSpriteTex[0]);
    return true;
}

// Answers false, with modelChrs emptied and no work changed, when the two counts differ. Otherwise
// modelChrs receives the indices of the characters whose sprite slot is 64 or higher.
bool CScript::PutBackSavedChrs(const std::vector<stKeptChr>& kept, int counted, int current,
                               std::vector<int>* modelChrs)
{
    modelChrs->clear();
    if (counted != current) {
        char text[128];
        std::snprintf(text, sizeof(text),
                      "セーブした時と現在のキャラ数が違うので初期化します。%d->%d\n", counted,
                      current);
        m_pGlobal->m_Debug.AddMessage(text, 1);
        DebugPrint("%s", text);
        return false;
    }
    CSSaveData& save = *m_SaveData;
    const int n =
        std::min({static_cast<int>(kept.size()), save.m_ChrWorkNum, save.m_ObjectWorkNum});
    for (int i = 0; i < n; ++i) {
        const stKeptChr& k = kept[static_cast<size_t>(i)];
        ChrWork& chr = save.m_ChrWork[i];
        ObjectWork& object = save.m_ObjectWork[i];
        object.m_wFlags = k.objectFlags;
        object.m_btSymbolState = k.symbolState;
        object.m_wBehaviour = k.behaviour;
        std::copy(std::begin(k.pos), std::end(k.pos), chr.m_afPos);
        chr.m_fFacing = k.facing;
        chr.m_dwColor = k.colour;
        for (int t = 0; t < ObjectWork::kThreads; ++t) {
            object.m_aThread[t] = k.threads[t];
            // Each thread is checked after its copy is in place, because the check works on the
            // restored thread itself.
            CheckScriptThread(&object.m_aThread[t]);
        }
        chr.m_wSpriteSlot = k.spriteSlot;
        // A party character whose sprite cannot be restored keeps the texture fields it already
        // has, as the answer is not used. The kept frame is applied only in the model branch.
        if (k.spriteSlot < kFirstModelSlot) {
            RestorePartySprite(&chr, k.spriteSlot);
        } else {
            SetChrAnimePattern(&chr, k.frame);
            modelChrs->push_back(i);
        }
    }
    return true;
}
