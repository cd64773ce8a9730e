/*
 * Works out where an action would put its actor and the actors it affects, and shows that on the
 * bar beside the current order. PreviewAction fills m_aPreview with predicted AT values, adds a
 * preview icon for each changed actor and marks the icon it replaces as superseded. ConfirmPreview
 * then keeps one of the two, depending on the actor's m_byCommitted. Snapshots are copies of the
 * icon pool; number 0 must hold the bar without previews before a second preview, because old
 * preview icons are overwritten from it.
 */
#include <algorithm>
#include <cstring>
#include <iterator>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cactturnwindow.h"
#include "game/main/battle/cbattle.h"
#include "system/le_bytes.h"

namespace {

constexpr uint16_t kEnemySide = 0x1000;
constexpr uint8_t kBonusChain = 14;
constexpr uint8_t kEffectATDelay = 17;
constexpr uint8_t kEffectToFront = 54;
constexpr uint16_t kKindItem = 5;
constexpr uint16_t kKindChainCraft = 10;
constexpr uint8_t kKeyNormal = 50;
constexpr uint8_t kKeyFront = 25;

bool IsCastAlgo(int32_t algo)
{
    return algo == 6 || algo == 8;
}

bool InTargets(const BtChrWork* actor, uint16_t no)
{
    // The count is capped at 16, so a larger m_nTargetCount cannot lead the search past that many
    // entries.
    const int count = std::min<int>(actor->m_nTargetCount, 16);
    return std::find(actor->m_awTarget, actor->m_awTarget + count, no) != actor->m_awTarget + count;
}

} // namespace

void CActTurnWindow::PreviewAction(BtChrWork* actor, uint16_t kind, uint16_t id, bool castStart)
{
    if (Guarded() || m_pBattle == nullptr || actor == nullptr) {
        return;
    }
    CBattle& battle = *m_pBattle;
    // For the battle's waiting actor the caller's castStart is overridden: the algo it waits with
    // decides.
    if (battle.m_pWaitActor == actor && battle.m_nWaitState != 0) {
        castStart = IsCastAlgo(battle.m_nWaitAlgo);
    }
    // Actor numbers from 18 up get no entry, so marking them does nothing and the table is never
    // indexed out of range.
    auto work = [this](uint16_t no) -> stPreviewWork* {
        return no < kPreviewActors ? &m_aPreview[no] : nullptr;
    };
    auto mark = [&](uint16_t no, uint32_t at, uint8_t key) {
        if (stPreviewWork* w = work(no)) {
            *w = {at, key, 1};
        }
    };
    // Each actor starts from its present counter as unchanged; only entries that mark() touches
    // later get a preview icon.
    for (int j = 0; j < kPreviewActors; ++j) {
        m_aPreview[j] = {static_cast<uint32_t>(battle.m_aChrWork[j].m_nAT), kKeyNormal, 0};
    }
    for (CActTurnIcon& icon : m_aIcon) {
        icon.Reset(CActTurnIcon::kSuperseded);
    }

    if (!castStart && kind != kKindItem && kind != 9 && kind != kKindChainCraft) {
        if (battle.m_AtBonus.GetActiveBonus() == kBonusChain &&
            (actor->m_wFlags & kEnemySide) != 0) {
            for (CActTurnIcon* icon : m_apList) {
                if (icon == nullptr || !icon->IsShown() || icon->m_pChr == nullptr) {
                    continue;
                }
                BtChrWork* other = icon->m_pChr;
                if ((other->m_wFlags & kEnemySide) != 0 && other != actor &&
                    other->m_wNo < kPreviewActors) {
                    // This changes the actor itself, not just the prediction: its counter drops to
                    // 0, and the commit mark makes ConfirmPreview keep its preview.
                    other->m_byCommitted = 1;
                    other->m_nAT = 0;
                    mark(other->m_wNo, 0, kKeyFront);
                }
            }
        }
        const uint8_t* record = battle.GetMagicData(actor, id);
        // Without a record both types are 0, so neither branch below is entered and the null
        // pointer is not read.
        const uint8_t type0 = record != nullptr ? record[6] : 0;
        const uint8_t type1 = record != nullptr ? record[7] : 0;
        if (type0 == kEffectATDelay || type1 == kEffectATDelay) {
            // The delay value sits at offset 20 for the first effect and 24 for the second; if
            // both are delays, the second is used.
            const uint16_t v = ReadLE16(record + (type1 == kEffectATDelay ? 24 : 20));
            const int count = std::min<int>(actor->m_nTargetCount, 16);
            for (int t = 0; t < count; ++t) {
                const uint16_t no = actor->m_awTarget[t];
                if (no >= kPreviewActors) {
                    continue;
                }
                BtChrWork* target = &battle.m_aChrWork[no];
                // A target that reflects the action or has the max guard condition is not marked,
                // so its place stays as it is.
                if (battle.WillReflectPhysical(actor, target) ||
                    battle.WillReflectArts(actor, target) ||
                    CBattle::FindCondition(target, kCondMaxGuard, 0) != nullptr) {
                    continue;
                }
                const uint32_t at = static_cast<uint32_t>(std::max(target->m_nAT, 0));
                uint32_t m = CBattle::ScaleDelayBySpeed(target, v);
                // Limits the sum to kMostAT. With a counter 20 below the limit and a delay of 50,
                // m becomes 20; a counter already above it gets 0, since the unsigned subtraction
                // would wrap.
                if (at + m > CBattle::kMostAT) {
                    m = at > CBattle::kMostAT ? 0 : CBattle::kMostAT - at;
                }
                mark(no, at + m, kKeyNormal);
            }
        } else if (type0 == kEffectToFront || type1 == kEffectToFront) {
            // Each target once, in its former order.
            uint32_t seen = 0;
            int n = 0;
            for (const CActTurnIcon* icon : m_apList) {
                if (icon == nullptr || !icon->IsShown() || icon->m_pChr == nullptr) {
                    continue;
                }
                const uint16_t no = icon->m_pChr->m_wNo;
                if (no >= kPreviewActors || (seen & (1u << no)) != 0 || !InTargets(actor, no)) {
                    continue;
                }
                seen |= 1u << no;
                // All these targets get AT 0, so the key alone orders them: the first two found
                // get 25 and 26. With at most 18 actors the keys end at 42, below kKeyNormal,
                // which puts them ahead of normal previews at AT 0.
                mark(no, 0, static_cast<uint8_t>(kKeyFront + n++));
            }
        }
    }

    if (kind == kKindChainCraft) {
        for (int i = 0; i < battle.m_wChainMembers; ++i) {
            const BtChrWork* found = battle.GetChainMember(i);
            if (found == nullptr || found->m_wNo >= CBattle::kActors) {
                continue;
            }
            // Only the number of the found member is used; delay, counter and commit mark belong
            // to the battle's own slot.
            BtChrWork* member = &battle.m_aChrWork[found->m_wNo];
            const uint16_t d = battle.GetActionDelay(member, kind, id, castStart);
            mark(member->m_wNo,
                 static_cast<uint32_t>(member->m_nAT) + CBattle::ScaleDelayBySpeed(member, d),
                 kKeyNormal);
            member->m_byCommitted = 1;
        }
    } else {
        const uint16_t d = battle.GetActionDelay(actor, kind, id, castStart);
        mark(actor->m_wNo,
             static_cast<uint32_t>(actor->m_nAT) + CBattle::ScaleDelayBySpeed(actor, d),
             kKeyNormal);
        actor->m_byCommitted = 1;
    }
    // Must follow the marks above, which write key 50. Key 0 puts the actor's preview first among
    // icons with equal AT.
    if (stPreviewWork* w = work(actor->m_wNo)) {
        w->m_byKey = 0;
    }

    // Copied before the sorts renumber the slots, because the comparison further down needs the
    // former ones. Null list entries leave a cleared icon, which is skipped as not shown.
    CActTurnIcon before[kIcons];
    for (int i = 0; i < kIcons; ++i) {
        if (m_apList[i] != nullptr) {
            before[i] = *m_apList[i];
        }
    }
    // Takes back an earlier preview by restoring just those pool entries, so repeated calls do not
    // pile up preview icons.
    for (int i = 0; i < kIcons; ++i) {
        if (m_aIcon[i].Test(CActTurnIcon::kPreview)) {
            m_aIcon[i] = m_aaSnapshot[0][i];
            m_aIcon[i].Reset(CActTurnIcon::kPreview);
        }
    }
    for (int j = 0; j < kPreviewActors; ++j) {
        BtChrWork* who = &battle.m_aChrWork[j];
        if (who->IsEmptySlot() || CBattle::FindCondition(who, kCondKO, 0) != nullptr) {
            continue;
        }
        if (m_aPreview[j].m_byChanged != 0) {
            if (CActTurnIcon* icon = AddIconFor(who)) {
                icon->SetAT(m_aPreview[j].m_dwAT);
                icon->m_byKey = m_aPreview[j].m_byKey;
                icon->Set(CActTurnIcon::kPreview);
                icon->FadeIn(1);
            }
        }
        if (who == actor) {
            continue;
        }
        for (int i = 0; i < kIcons; ++i) {
            CActTurnIcon* icon = m_apList[i];
            if (icon != nullptr && icon->IsShown() && icon->m_pChr == who &&
                !icon->Test(CActTurnIcon::kPreview)) {
                // List position breaks ties among existing icons: position 3 gives key 53, behind
                // a normal preview's 50 at the same AT. The largest, 59 + 50 = 109, fits the byte.
                icon->m_byKey = static_cast<uint8_t>(i + kKeyNormal);
                break;
            }
        }
    }
    // The head stays in place, so the current turn still leads while the previews are sorted in
    // behind it.
    SortIcons(0);

    for (int i = kIcons - 1; i >= 0; --i) {
        const CActTurnIcon& preview = m_aIcon[i];
        if (!preview.IsShown() || !preview.Test(CActTurnIcon::kPreview)) {
            continue;
        }
        for (int k = kIcons - 1; k >= 0; --k) {
            CActTurnIcon& own = m_aIcon[k];
            if (k != i && own.IsShown() && own.m_pChr == preview.m_pChr) {
                own.Set(CActTurnIcon::kSuperseded);
                break;
            }
        }
    }
    // Ranks skip superseded icons and start at 1, matching the old slots once the head's icon is
    // superseded. Say A, B, C stood in slots 0, 1, 2, and A acts and delays C slightly: B ranks 1,
    // C's preview 2 and A's preview 3. C's rank equals its old slot, so its place is unchanged.
    uint8_t rank = 1;
    for (CActTurnIcon* icon : m_apList) {
        if (icon == nullptr) {
            continue;
        }
        if (icon->IsShown() && !icon->Test(CActTurnIcon::kSuperseded)) {
            icon->SetRank(rank++);
        } else {
            icon->SetRank(CActTurnIcon::kNoRank);
        }
    }

    for (int i = 1; i < kIcons; ++i) {
        CActTurnIcon* preview = m_apList[i];
        if (preview == nullptr || !preview->IsShown() || !preview->Test(CActTurnIcon::kPreview)) {
            continue;
        }
        for (int c = kIcons - 1; c >= 0; --c) {
            const CActTurnIcon& was = before[c];
            if (!was.IsShown() || was.m_pChr != preview->m_pChr ||
                was.m_bySlot != preview->m_byRank) {
                continue;
            }
            preview->Set(CActTurnIcon::kUnchanged);
            // The actor and chain members keep their preview even in an unchanged place; the flag
            // then only makes it appear without sliding.
            if (preview->m_pChr == actor || kind == kKindChainCraft) {
                break;
            }
            // Another actor whose place does not change keeps its own icon.
            for (int s = kIcons - 1; s >= 0; --s) {
                CActTurnIcon* own = m_apList[s];
                if (own != nullptr && own->IsShown() && own->Test(CActTurnIcon::kSuperseded) &&
                    own->m_pChr == preview->m_pChr) {
                    // The old icon takes over the predicted AT and key before the preview is
                    // freed, so the next sort still puts it in the predicted place.
                    own->SetAT(preview->m_dwAT);
                    own->m_byKey = preview->m_byKey;
                    own->Reset(CActTurnIcon::kSuperseded);
                    preview->Clear(m_pBattle);
                    break;
                }
            }
            break;
        }
    }
    // Closes the gaps left by freed previews and renumbers the slots, which the placing below
    // reads.
    SortIcons(1);

    for (int i = kIcons - 1; i >= 0; --i) {
        CActTurnIcon* icon = m_apList[i];
        if (icon == nullptr || !icon->IsShown()) {
            continue;
        }
        if (icon->Test(CActTurnIcon::kUnchanged) || icon->m_bySlot == 0) {
            icon->Reset(CActTurnIcon::kUnchanged);
            icon->PlaceAt(icon->m_bySlot);
        } else if (icon->Test(CActTurnIcon::kPreview)) {
            icon->FadeIn(1);
        } else {
            icon->MoveTo(-1, 300.0f, 2);
        }
    }
}

// Settles each shown icon by its actor's commit mark. Committed: the preview becomes the ordinary
// icon and the superseded one fades out. Not committed: the preview fades out and the old icon
// counts again.
void CActTurnWindow::ConfirmPreview()
{
    for (CActTurnIcon& icon : m_aIcon) {
        if (!icon.IsShown()) {
            continue;
        }
        const bool committed = icon.m_pChr != nullptr && icon.m_pChr->m_byCommitted != 0;
        if (icon.Test(CActTurnIcon::kPreview)) {
            if (committed) {
                icon.Reset(CActTurnIcon::kPreview);
            } else {
                icon.FadeOut();
            }
        }
        if (icon.Test(CActTurnIcon::kSuperseded)) {
            if (committed) {
                icon.FadeOut();
            } else {
                icon.Reset(CActTurnIcon::kSuperseded);
            }
        }
    }
    // Also reaches the icons the first loop skipped or sent fading; one still flagged would be
    // overwritten from snapshot 0 by the next PreviewAction.
    for (CActTurnIcon& icon : m_aIcon) {
        icon.Reset(CActTurnIcon::kPreview);
    }
}

// Only the value 255 matters: it empties the stack first, so this copy becomes snapshot 0. Other
// values push on top, and a ninth push is ignored. m_apList is not saved, as it merely points into
// the pool.
void CActTurnWindow::PushSnapshot(uint8_t n)
{
    if (n == kAllSnapshots) {
        m_nSnapshots = 0;
    }
    if (m_nSnapshots < kSnapshots) {
        std::copy(std::begin(m_aIcon), std::end(m_aIcon), m_aaSnapshot[m_nSnapshots]);
        ++m_nSnapshots;
    }
}

void CActTurnWindow::PopSnapshot(uint8_t n)
{
    if (Guarded()) {
        return;
    }
    int index = 0;
    // 255 restores snapshot 0 and leaves the count alone. Otherwise the newest is taken: after
    // three pushes, index 2 is copied and the count becomes 2. With a count of 0, index 0 is
    // copied again.
    if (n != kAllSnapshots) {
        if (m_nSnapshots > 0) {
            --m_nSnapshots;
        }
        index = m_nSnapshots;
    }
    std::copy(std::begin(m_aaSnapshot[index]), std::end(m_aaSnapshot[index]), m_aIcon);
}
