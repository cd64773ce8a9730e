/*
 * Carries out the use of items and arts. The item's type leads to a book, a map, an effect on a
 * character or a script event; arts go through a check of their targets and then pay EP. Both end
 * in one effect function, called once for each of the two kinds a record holds, which changes HP,
 * EP or CP, plays a sound and reports the gain. Checks for a useless target come before the item
 * is removed or the EP is spent, since the effect function does not undo anything.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/item/citemproc.h"
#include "game/main/item/item_slots.h"
#include "game/main/menu/message_text_code.h"
#include "host/system/crt_rand.h"
#include "system/debug_print.h"

namespace {

constexpr int kSoundRefused = 3;
constexpr int kSoundHealed = 8;
constexpr int kSoundDying = 16;
constexpr uint8_t kTypeBook = 21;
constexpr uint8_t kTypeConsumable = 14;
constexpr uint8_t kTypeScript = 15;
constexpr uint8_t kTypeNothing = 16;
constexpr uint8_t kTypeFood = 19;
constexpr uint8_t kFlagRevives = 0x20;
constexpr int32_t kQuartzItemHeal = 148;
constexpr int32_t kQuartzArtHeal = 152;
constexpr int kCpCap = 200;
constexpr int kReportBytes = 1024;

// Effect kinds as stored in item and magic records. Their value is a flat amount, a percentage of
// the maximum, or for the two gambles the chance of winning.
enum : uint8_t {
    kHeal = 27,
    kHealEP = 28,
    kAddCP = 29,
    kRevive = 50,
    kRevivePercent = 51,
    kHealPercent = 66,
    kHealEPPercent = 67,
    kAddCPPercent = 68,
    kGambleCP = 70,
    kGambleCP2 = 71,
    kHealPercent2 = 73,
};

CSSaveData& Save()
{
    return g_pGlobal->m_SaveData;
}

void PlaySound(int n)
{
    g_pGlobal->m_Se.SoundEffectPlay(n, 0, 0, 100, 0, 35, 0);
}

bool KnockedOut(const PartyParameter& p)
{
    return (p.m_dwValueB & PartyParameter::kKnockedOut) != 0;
}

const char* NameOf(int c)
{
    const char* name = g_pGlobal->GetChrName(c);
    return name != nullptr ? name : "";
}

// Leaves out kHealPercent2, which callers test separately because items accept it in the first
// position only.
bool IsHpKind(uint8_t kind)
{
    return kind == kHeal || kind == kHealPercent || kind == kRevivePercent || kind == kRevive;
}

// The party-list entries in order up to the first that is not one of the
// twelve characters.
int LeadingMembers(int out[CSSaveData::kPartySlots])
{
    int count = 0;
    while (count < CSSaveData::kPartySlots && IsMainChr(Save().m_Party[count])) {
        out[count] = Save().m_Party[count];
        ++count;
    }
    return count;
}

// An art's targets: the leading party members for the whole party, else
// the one character when it is one of the twelve.
int ArtTargets(int target, int out[CSSaveData::kPartySlots])
{
    if (target == CItemProc::kWholeParty) {
        return LeadingMembers(out);
    }
    if (!IsMainChr(target)) {
        return 0;
    }
    out[0] = target;
    return 1;
}

// Whether one of an art's two effects would change `p`: never a knocked-out
// member unless the art revives; HP healing only below the maximum, EP
// healing only below the maximum; any other effect always.
bool ArtWouldChange(const MagicData& m, const PartyParameter& p)
{
    if (KnockedOut(p) && (m.flags & kFlagRevives) == 0) {
        return false;
    }
    // One useful effect is enough to make the art worth casting; kind 0 means no effect.
    for (const uint8_t kind : {m.kind1, m.kind2}) {
        if (kind == 0) {
            continue;
        }
        if (IsHpKind(kind) || kind == kHealPercent2) {
            if (p.m_dwHP != p.m_dwMaxHP) {
                return true;
            }
        } else if (kind == kHealEP || kind == kHealEPPercent) {
            if (p.m_wEP != p.m_wMaxEP) {
                return true;
            }
        } else {
            return true;
        }
    }
    return false;
}

// A CP gain of kinds 29, 68, 70 and 71: sound and report when it changed.
bool ReportCpGain(const PartyParameter& p, int c, int before, int sound)
{
    bool played = false;
    if (sound != 0) {
        PlaySound(kSoundHealed);
        played = true;
    }
    if (p.m_wCP != before) {
        g_pGlobal->ReportF("#5C%c%8s'CP#1C%d#5C have risen.", kTextTypedOff, NameOf(c),
                           p.m_wCP - before);
    }
    return played;
}

} // namespace

// Returns 1 once the item is in the inventory and has been passed on, even if using it then turns
// out to have no effect. Worn copies do not count, because FindItem searches the inventory alone.
int CItemProc::TryUseItem(int32_t id, int c, int sound)
{
    if (FindItem(id) < 0) {
        PlaySound(kSoundRefused);
        return 0;
    }
    PlaySound(sound);
    UseItem(id, c);
    return 1;
}

void CItemProc::UseItem(int32_t id, int c)
{
    // Recorded before the character check, so a call with kNotChr still updates the last item.
    Save().m_LastItem = id;
    if (c == kNotChr) {
        return;
    }
    ItemData item;
    CopyItemData(&item, id);
    switch (item.type) {
    case kTypeBook:
        switch (id) {
        case 1:
            g_pGlobal->PoliceNote();
            break;
        case 2:
            g_pGlobal->CookNote();
            break;
        case 3:
            g_pGlobal->FishNote();
            break;
        case 4:
            g_pGlobal->MonsNote();
            break;
        case 5:
        case 6:
            if (g_pGlobal->CanUseRegionMap()) {
                // Alternates between the two maps: a region map result of -1 opens the town map,
                // and a nonzero result there goes back to the region map. Any other region map
                // result, or 0 from the town map, ends the loop.
                while (g_pGlobal->RegionMap() == -1 && g_pGlobal->TownMap() != 0) {
                }
            } else {
                g_pGlobal->TownMap();
            }
            break;
        default:
            // For books, str and def are not combat values but arguments for the book display.
            g_pGlobal->ShowBook(id, item.str, item.def, 1, 50, 8, 50, 14);
            break;
        }
        break;
    case kTypeConsumable:
    case kTypeFood:
        UseItemOnChr(id, c);
        break;
    case kTypeScript:
        UseScriptItem(item);
        break;
    case kTypeNothing:
    default:
        break;
    }
}

// Checks whether the item would do something for the character, removes one copy and then applies
// both effects. A refusal leaves the inventory and the character untouched.
int CItemProc::UseItemOnChr(int32_t id, int c)
{
    if (!IsMainChr(c)) {
        return kUseRefusedKnockedOut;
    }
    ItemData item;
    CopyItemData(&item, id);
    const PartyParameter& p = Save().m_PartyParam[c];
    bool usable = false;
    if (KnockedOut(p)) {
        if ((item.flags & kFlagRevives) == 0) {
            PlaySound(kSoundRefused);
            return kUseRefusedKnockedOut;
        }
        // A reviving item is accepted for a knocked-out character without looking at HP, EP or CP.
        usable = true;
    }
    const uint8_t kinds[2] = {item.kind1, item.kind2};
    // One effect with room to work is enough. A character with full HP but reduced EP can still
    // use an item that restores both.
    for (int i = 0; i < 2; ++i) {
        const uint8_t k = kinds[i];
        if ((IsHpKind(k) || (i == 0 && k == kHealPercent2)) && p.m_dwHP != p.m_dwMaxHP) {
            usable = true;
        }
        if ((k == kHealEP || k == kHealEPPercent) && p.m_wEP != p.m_wMaxEP) {
            usable = true;
        }
        if ((k == kAddCP || k == kAddCPPercent || k == kGambleCP || k == kGambleCP2) &&
            p.m_wCP != p.m_nMaxCP) {
            usable = true;
        }
    }
    if (!usable) {
        PlaySound(kSoundRefused);
        return kUseRefusedUseless;
    }
    RemoveItem(id, 1);
    // The first effect takes its strength from str and the second from ats.
    const uint16_t value1 = static_cast<uint16_t>(item.str);
    const uint16_t value2 = static_cast<uint16_t>(item.ats);
    const int played = ApplyEffect(kContextItem, 255, c, item.kind1, &value1, 0, 1);
    // The second effect asks for a sound only if the first played none, so one use does not sound
    // twice.
    ApplyEffect(kContextItem, 255, c, item.kind2, &value2, 0, played == 0 ? 1 : 0);
    return kUseDone;
}

// Applies one effect kind and returns 1 if it played a sound. With all set the party replaces d;
// otherwise d must be a main character, or nothing happens.
int CItemProc::ApplyEffect(int context, int user, int d, uint8_t kind, const uint16_t* value,
                           int all, int sound)
{
    int targets[CSSaveData::kPartySlots];
    int count = 0;
    if (all != 0) {
        count = PartyMembers(targets);
    } else if (IsMainChr(d)) {
        targets[count++] = d;
    }
    if (count == 0) {
        return 0;
    }
    const uint32_t v = *value;
    bool played = false;
    PartyParameter& first = Save().m_PartyParam[targets[0]];
    switch (kind) {
    case kHeal:
    case kHealPercent:
    case kHealPercent2:
    case kRevive:
    case kRevivePercent: {
        const bool revive = kind == kRevive || kind == kRevivePercent;
        const bool percent =
            kind == kHealPercent || kind == kRevivePercent || kind == kHealPercent2;
        char lines[kReportBytes] = {};
        size_t used = 0;
        for (int i = 0; i < count; ++i) {
            PartyParameter& p = Save().m_PartyParam[targets[i]];
            if (revive) {
                // The flag is cleared before the HP is added. Kinds that do not revive skip a
                // target with 0 HP instead.
                p.m_dwValueB &= ~PartyParameter::kKnockedOut;
            } else if (p.m_dwHP == 0) {
                continue;
            }
            // With v = 30 and a maximum of 2,450 HP the amount is 735. The product is 64-bit so
            // large maxima do not overflow.
            uint32_t amount = percent ? static_cast<uint32_t>(uint64_t{v} * p.m_dwMaxHP / 100) : v;
            amount = ApplyHealBonus(context, user, targets[i], amount);
            const uint32_t before = p.m_dwHP;
            CGlobal::AddHP(&p, amount);
            // The report uses the difference in HP, not the amount, so healing 500 with 120 to go
            // shows 120 if the maximum holds.
            if (p.m_dwHP != before && used < sizeof(lines)) {
                const int written = std::snprintf(
                    lines + used, sizeof(lines) - used, "#5C%c%8s's HP#1C%d#5C were healed.\n",
                    kTextTypedOff, NameOf(targets[i]), static_cast<int>(p.m_dwHP - before));
                // snprintf returns the length it wanted to write, which can exceed the space left.
                // The clamp keeps used inside the buffer at 1,023 or less, and a negative error
                // result counts as 0.
                used =
                    std::min(sizeof(lines) - 1, used + static_cast<size_t>(std::max(written, 0)));
            }
        }
        // Nothing is played or shown when no target gained HP. The last newline is cut so the
        // report has no empty line at its end.
        if (used > 0) {
            if (lines[used - 1] == '\n') {
                lines[used - 1] = '\0';
            }
            if (sound != 0) {
                PlaySound(kSoundHealed);
                played = true;
            }
            g_pGlobal->ShowReport(lines, 0, 0, 0, 0);
        }
        break;
    }
    case kHealEP:
    case kHealEPPercent: {
        uint32_t amount = kind == kHealEPPercent ? first.m_wMaxEP * v / 100 : v;
        amount = ApplyHealBonus(context, user, targets[0], amount);
        const int before = first.m_wEP;
        CGlobal::AddEP(&first, amount);
        // Here the sound does not depend on a gain, unlike the HP case; the report does.
        if (sound != 0) {
            PlaySound(kSoundHealed);
            played = true;
        }
        if (first.m_wEP != before) {
            g_pGlobal->ReportF("#5C%c%8s'EP#1C%d#5C were healed.", kTextTypedOff,
                               NameOf(targets[0]), first.m_wEP - before);
        }
        break;
    }
    case kAddCP:
    case kAddCPPercent: {
        const int amount = static_cast<int>(
            kind == kAddCPPercent ? static_cast<uint32_t>(first.m_nMaxCP) * v / 100 : v);
        const int before = first.m_wCP;
        CGlobal::AddCP(&first, amount);
        played = ReportCpGain(first, targets[0], before, sound);
        break;
    }
    case kGambleCP:
    case kGambleCP2: {
        const int before = first.m_wCP;
        // The roll is a remainder of 100, so v = 30 wins on 0 to 29.
        if (static_cast<uint32_t>(CrtRand() % 100) < v) {
            // A win adds 100 or 200 CP up to 200: from 150, both kinds end at 200 and report 50.
            first.m_wCP =
                static_cast<uint16_t>(std::min(before + (kind == kGambleCP ? 100 : 200), kCpCap));
            played = ReportCpGain(first, targets[0], before, sound);
            break;
        }
        // A lost gamble leaves 1 HP, and the second kind also empties CP; before keeps the old CP
        // for the report.
        first.m_dwHP = 1;
        if (kind == kGambleCP2) {
            first.m_wCP = 0;
        }
        if (sound != 0) {
            PlaySound(kSoundDying);
            played = true;
        }
        if (kind == kGambleCP) {
            g_pGlobal->ReportF("#5C%c%s is on the verge of death!", kTextTypedOff,
                               NameOf(targets[0]));
        } else {
            g_pGlobal->ReportF("#5C%c%s's CP#1C%d#5C have decreased, he's dying!", kTextTypedOff,
                               NameOf(targets[0]), before);
        }
        break;
    }
    default:
        break;
    }
    return played ? 1 : 0;
}

// Arts look at the user's quartz and give half as much again, rounded down: 101 becomes 151. Items
// look at the target's quartz and double the amount, so the user value of 255 passed for items is
// not consulted.
uint32_t CItemProc::ApplyHealBonus(int context, int user, int target, uint32_t amount)
{
    if (context == kContextArt && HasQuartz(user, kQuartzArtHeal) != 0) {
        return static_cast<uint32_t>(amount * 3ull / 2);
    }
    if (context == kContextItem && HasQuartz(target, kQuartzItemHeal) != 0) {
        return amount * 2;
    }
    return amount;
}

void CItemProc::UseArtOnField(int32_t magic, int user, int target)
{
    int targets[CSSaveData::kPartySlots];
    const int count = ArtTargets(target, targets);
    // An invalid user or an empty target list ends the call silently, before the magic record is
    // read.
    if (!IsMainChr(user) || count == 0) {
        return;
    }
    MagicData m;
    CopyMagicData(&m, magic);
    int reasons = 0;
    for (int i = 0; i < count; ++i) {
        const PartyParameter& p = Save().m_PartyParam[targets[i]];
        if (KnockedOut(p) && (m.flags & kFlagRevives) == 0) {
            ++reasons;
        }
        const bool heals = m.kind1 == kHeal || m.kind1 == kHealPercent || m.kind1 == kRevive ||
                           m.kind2 == kHeal || m.kind2 == kHealPercent || m.kind2 == kRevivePercent;
        if (heals && p.m_dwHP == p.m_dwMaxHP) {
            ++reasons;
        }
        const bool healsEP = m.kind1 == kHealEP || m.kind1 == kHealEPPercent ||
                             m.kind2 == kHealEP || m.kind2 == kHealEPPercent;
        if (healsEP && p.m_wEP == p.m_wMaxEP) {
            ++reasons;
        }
    }
    if (reasons == count) {
        PlaySound(kSoundRefused);
        return;
    }
    CastArt(m, user, target);
}

// Casts when at least one target would be changed, and the search stops at the first such target.
// An invalid caster or recipient gets the refusal sound and costs no EP.
void CItemProc::UseArts(int32_t arts, int caster, int recipient)
{
    int targets[CSSaveData::kPartySlots];
    const int count = ArtTargets(recipient, targets);
    MagicData m;
    CopyMagicData(&m, arts);
    bool affected = false;
    for (int i = 0; i < count && !affected; ++i) {
        affected = ArtWouldChange(m, Save().m_PartyParam[targets[i]]);
    }
    if (!IsMainChr(caster) || !affected) {
        PlaySound(kSoundRefused);
        return;
    }
    CastArt(m, caster, recipient);
}

void CItemProc::CastArt(MagicData& m, int user, int target)
{
    // The index of user must be checked by the caller, as it goes straight into the party array.
    // The EP is paid once, however many targets there are.
    const int32_t cost = CalcQuartzBonus(user, m.epCost);
    CGlobal::SubEP(&Save().m_PartyParam[user], static_cast<uint32_t>(cost));
    const int all = target == kWholeParty ? 1 : 0;
    ApplyEffect(kContextArt, user, target, m.kind1, &m.value1, all, 1);
    // Runs after the first effect has been applied, so it sees the HP and EP that effect left
    // behind.
    ApplyEffect(kContextArt, user, target, m.kind2, &m.value2, all, 1);
}

// Does not look for the item in the inventory first. Script items are not handled here, and books
// 1 to 4 are ignored.
void CItemProc::UseItemFromScript(int32_t id, int c)
{
    if (c == kNotChr) {
        return;
    }
    ItemData item;
    CopyItemData(&item, id);
    if (item.type == kTypeBook) {
        if (id >= 1 && id <= 4) {
            return;
        }
        // The book is shown between taking the capture and releasing its textures, so the release
        // has to stay after ShowBook.
        g_pGlobal->m_Capture.Capture(1, 1, 0, 0, 512, 0);
        g_pGlobal->ShowBook(id, item.str, item.def, 0, 50, 8, 50, 14);
        g_pGlobal->m_Capture.ReleaseTextures(1);
    } else if ((item.type == kTypeConsumable || item.type == kTypeFood) && IsMainChr(c)) {
        UseItemOnChr(id, c);
    }
}

// The record's level serves as a mode: 0 does nothing. Otherwise a script event takes precedence,
// and without one mode 1 shows a message while higher modes stay silent.
void CItemProc::UseScriptItem(const ItemData& record)
{
    const uint8_t mode = record.level;
    if (mode == 0) {
        return;
    }
    if (g_pGlobal->m_Script.HasItemUseEvent()) {
        g_pGlobal->m_Script.RunItemUseEvent();
    } else if (mode == 1) {
        g_pGlobal->ShowReport("#5CNothing happened\x81\x63", 0, 0, 0, 0); // "…"
    }
}
