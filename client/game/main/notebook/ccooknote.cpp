/*
 * Prepares what the cooking notebook shows and carries out the cooking: it sets up the pages,
 * sorts the recipe table into left-page entries, rolls the portions, stores the dishes and picks
 * voices and pictures. Run keeps the notebook open and calls Update each frame, which drives the
 * other steps. SetupWindows has to come before BuildRecipeList, because it clears the text
 * pointers that the list fills. A recipe is held as a table index in m_nSelected, and a cook as a
 * place in m_awCook, which is not the character number.
 */
#include "game/main/notebook/ccooknote.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/item/item_table_check.h"
#include "game/main/notebook/cook_notes.h"
#include "host/system/crt_rand.h"
#include "system/debug_print.h"

namespace {

constexpr int kLeftLines = 10;
constexpr int kInfoPages = 2;
constexpr int kVoiceChannel = 0;
constexpr int kSpecialVoiceRow = 4;
// "？？？？？" in the game's code page.
constexpr char kUnknownRecipe[] = "\x81\x48\x81\x48\x81\x48\x81\x48\x81\x48";
// Voices when a cook is chosen: row = character, column = chef level.
constexpr int kChoiceVoice[CCookNote::kCooks][CCookTable::kChefLevels] = {
    {1066, 1067, 1068},
    {1164, 1165, 1166},
    {1260, 1261, 1262},
    {1354, 1355, 1356},
};
// Voices when a result is shown: row = character (4: the special cook),
// column = outcome.
constexpr int kResultVoice[CCookNote::kCooks + 1][kCookOutcomes] = {
    {1069, 1070, 1071, 1072}, {1167, 1168, 1169, 1170}, {1263, 1264, 1265, 1266},
    {1357, 1358, 1359, 1360}, {1999, 2000, 2001, 2002},
};
// Indexed by the number of cooks; entry 0 is the empty row.
constexpr int32_t kCookRowX[CCookNote::kCooks + 1] = {0, 216, 160, 104, 40};

uint16_t Held(uint16_t item)
{
    return g_pGlobal->m_ItemProc.GetItemNum(item, 1);
}

// An id outside 1 to 65535 counts as none held, so callers may do arithmetic on ids first: a dish
// id of 0 less 1 gives -1 and reads as 0.
uint8_t HeldByte(int32_t item)
{
    return item > 0 && item <= 0xFFFF ? static_cast<uint8_t>(Held(static_cast<uint16_t>(item))) : 0;
}

// The recipe's order in the list: ascending order key, then ascending id.
bool CompareRecipeOrder(const stCookRecipe& a, const stCookRecipe& b)
{
    if (a.orderKey != b.orderKey) {
        return a.orderKey < b.orderKey;
    }
    return a.id < b.id;
}

} // namespace

CookRandFn CCookNote::s_pfnRand = &CrtRand;

void CCookNote::BuildWindows()
{
    CCookResultWnd result;
    CCookMenu left;
    CYr6Window loop;
    CCookInfo right;
    // The owner is set after the copy, since the copied template still has a null m_pOwner.
    for (CCookResultWnd& w : m_Result) {
        w = result;
        w.m_pOwner = this;
    }
    m_Left = left;
    m_Loop = loop;
    m_Right = right;
}

void CCookNote::SetupWindows()
{
    CGlobal& g = *g_pGlobal;
    if (m_Loop.Init(&g.m_Window) != 0 && m_Loop.m_ != nullptr) {
        m_Loop.m_->m_pfnBackdrop = &CGlobal::DrawPlainBackdrop;
    }
    m_Left.SetupList(
        {kEntries, kNameSize, kLeftLines, 21, &m_aszName[0][0], m_adwState, m_abEnable}, 35, 3,
        this, this);
    if (m_Left.m_ != nullptr) {
        m_Left.m_->m_nInnerWidth = 256;
        m_Left.m_->m_nTabCount = kInfoPages;
        m_Left.m_->m_nTab = 0;
    }
    m_Right.SetupPage(nullptr, 0, &m_Left, this, this);
    if (m_Right.m_ != nullptr) {
        m_Right.m_->m_nInnerWidth = 256;
    }
    std::fill(std::begin(m_apszText), std::end(m_apszText), nullptr);
    m_nSelected = -1;
    m_nLastEntry = -1;
    std::fill(std::begin(m_awCook), std::end(m_awCook), kNoCook);
    // -1 marks an empty texture slot. Nothing is released here, so textures of an earlier opening
    // must already have gone through Release, or their handles are lost.
    std::fill(std::begin(m_anPortrait), std::end(m_anPortrait), -1);
    std::fill(std::begin(m_anPortraitLevel), std::end(m_anPortraitLevel), -1);
    std::fill(std::begin(m_anAnimation), std::end(m_anAnimation), -1);
    m_dwFade = 0;
    m_nFrame = 0;
    m_nTimer = 0;
    m_bInfoPage = 0;
    std::fill(std::begin(m_abDishHeld), std::end(m_abDishHeld), 0);
}

CCookTable CCookNote::Table() const
{
    const CItemProc& items = g_pGlobal->m_ItemProc;
    return CCookTable(items.m_apTable[kCookTable], items.m_anTableBytes[kCookTable]);
}

bool CCookNote::SelectedRecipe(stCookRecipe* out) const
{
    return m_nSelected >= 0 && m_nSelected < kEntries && Table().GetRecipe(m_nSelected, out);
}

// Works in two passes: it gathers and sorts the table indices of the records with a dish, then
// fills line p from the p-th index. m_anRecipe leads from a line back to its table record. Lines
// past the count stay blank and disabled.
void CCookNote::BuildRecipeList()
{
    CGlobal& g = *g_pGlobal;
    const CCookTable table = Table();
    for (int i = 0; i < kEntries; ++i) {
        m_apszText[i] = m_aszName[i];
        m_aszName[i][0] = '\0';
        m_abEnable[i] = 0;
        m_adwState[i] = 0;
        m_anRecipe[i] = 0;
    }
    int32_t taken[kEntries];
    int count = 0;
    for (int32_t n = 0; n < kEntries && n < table.RecipeCount(); ++n) {
        stCookRecipe r;
        if (table.GetRecipe(n, &r) && r.dish != 0) {
            taken[count++] = n;
        }
    }
    std::stable_sort(taken, taken + count, [&table](int32_t a, int32_t b) {
        stCookRecipe ra;
        stCookRecipe rb;
        return table.GetRecipe(a, &ra) && table.GetRecipe(b, &rb) && CompareRecipeOrder(ra, rb);
    });
    for (int p = 0; p < count; ++p) {
        stCookRecipe r;
        table.GetRecipe(taken[p], &r);
        m_anRecipe[p] = taken[p];
        // An unlearnt recipe still takes a line in its sorted place, but the line stays disabled.
        if (!cook_notes::IsLearnt(g.m_SaveData, r.id)) {
            std::snprintf(m_aszName[p], kNameSize, "%s", kUnknownRecipe);
            m_adwState[p] = kUnknown;
            continue;
        }
        const char* name = g.m_ItemProc.GetItemName(r.dish);
        std::snprintf(m_aszName[p], kNameSize, "%s", name != nullptr ? name : "");
        m_abEnable[p] = 1;
        m_adwState[p] = kCookable;
        // One pair that falls short is enough for kShort; an amount of 0 asks for nothing.
        for (int k = 0; k < stCookRecipe::kPairs; ++k) {
            if (r.amount[k] != 0 && Held(r.item[k]) < r.amount[k]) {
                m_adwState[p] = kShort;
            }
        }
        // Tested last, so a full dish wins over missing ingredients: with 99 held the line is
        // kFull even if a pair is short.
        if (Held(r.dish) >= kMostHeld) {
            m_adwState[p] = kFull;
        }
    }
    m_nLineCount = count;
    if (m_Left.m_ != nullptr) {
        m_Left.m_->m_nLineCount = static_cast<int16_t>(count);
        m_Left.m_->m_pdwValues = m_adwState;
    }
}

// Packs the party's cooks to the front: with characters 0 and 2 present, m_awCook is 0, 2, 255,
// 255 and the count is 2.
void CCookNote::BuildCookList()
{
    const CScript& script = g_pGlobal->m_Script;
    m_nCookCount = 0;
    std::fill(std::begin(m_awCook), std::end(m_awCook), kNoCook);
    for (uint16_t chr = 0; chr < kCooks; ++chr) {
        if (script.IsInParty(chr)) {
            m_awCook[m_nCookCount++] = chr;
        }
    }
}

// CookMaxCount asks Held for the stock, so the answer follows the inventory at the time of the
// call.
int32_t CCookNote::GetMaxCount(int32_t recipe) const
{
    stCookRecipe r;
    if (!Table().GetRecipe(recipe, &r)) {
        return 0;
    }
    return CookMaxCount(r, &Held);
}

// The ingredients are already gone when this runs, as UpdateCookChoice removes them, so it must
// run once for each confirmed cooking.
void CCookNote::Cook()
{
    CGlobal& g = *g_pGlobal;
    // Cleared before the checks, so that an early return leaves no counts and UpdateNextResult
    // goes straight to the end of the results.
    m_Outcome = {};
    stCookRecipe r;
    if (!SelectedRecipe(&r)) {
        DebugPrint("CCookNote::Cook: no recipe %d; nothing cooked\n", m_nSelected);
        return;
    }
    if (m_nChosenCook < 0 || m_nChosenCook >= m_nCookCount || m_awCook[m_nChosenCook] >= kCooks) {
        DebugPrint("CCookNote::Cook: no cook at place %d; nothing cooked\n", m_nChosenCook);
        return;
    }
    const CCookTable table = Table();
    const int chr = m_awCook[m_nChosenCook];
    stCookRoll roll{};
    roll.dish = r.dish;
    roll.quantity = m_nCount;
    if (!table.GetChefShares(chr, r.chefLevel[chr], &roll.shares)) {
        DebugPrint("CCookNote::Cook: character %d has no chef record for level %u; every portion "
                   "succeeds\n",
                   chr, r.chefLevel[chr]);
        roll.shares = {0, 101, 0};
    }
    roll.bigWinQuartz = CItemProc::HasQuartz(chr, 150) != 0;
    roll.surpriseQuartz = CItemProc::HasQuartz(chr, 157) != 0;
    for (int k = 0; k < CCookTable::kFailureDishes; ++k) {
        roll.failure[k] = table.FailureDish(k);
    }
    m_Outcome = RollCooking(roll, s_pfnRand);
    for (int k = 0; k < kCookOutcomes; ++k) {
        if (m_Outcome.count[k] == 0) {
            continue;
        }
        // Only the inventory skips such an outcome. Its count stays in m_Outcome, so its result
        // line is still shown.
        if (m_Outcome.item[k] == 0) {
            DebugPrint("CCookNote::Cook: outcome %d has no dish in the table; %u left out\n", k,
                       m_Outcome.count[k]);
            continue;
        }
        g.m_ItemProc.AddItem(m_Outcome.item[k], m_Outcome.count[k]);
    }
}

// Turns the chosen place into a character first, because the voice tables have a row per
// character.
void CCookNote::PlayVoice(int kind)
{
    if (m_nChosenCook < 0 || m_nChosenCook >= m_nCookCount || m_awCook[m_nChosenCook] >= kCooks) {
        return;
    }
    const int chr = m_awCook[m_nChosenCook];
    int voice = 0;
    if (kind == 1) {
        voice = ChoiceVoice(chr, m_anPortraitLevel[m_nChosenCook]);
    } else {
        // UpdateNextResult leaves the cursor one past the outcome being shown, so a cursor of 3
        // means outcome 2.
        const int outcome = m_bResultCursor - 1;
        if (outcome < 0 || outcome >= kCookOutcomes) {
            return;
        }
        voice = kResultVoice[m_bSpecialCook != 0 ? kSpecialVoiceRow : chr][outcome];
    }
    if (voice != 0) {
        g_pGlobal->m_Se.PlayOnChannel(voice, 100, kVoiceChannel, 0, 0);
    }
}

// The bounds are checked because the level comes from recipe data. Character 2 at level 1 gives
// 1261.
int CCookNote::ChoiceVoice(int chr, int level)
{
    if (chr < 0 || chr >= kCooks || level < 0 || level >= CCookTable::kChefLevels) {
        return 0;
    }
    return kChoiceVoice[chr][level];
}

void CCookNote::StopVoice()
{
    g_pGlobal->m_Se.StopChannel(kVoiceChannel);
}

void CCookNote::StepAnimation(bool untilRest)
{
    // Only an exact multiple counts: a step that takes the timer from 41 to 25 passes 40 and
    // leaves the frame as it is.
    if (m_nTimer % kFrameMs != 0 || (untilRest && m_nFrame == 0)) {
        return;
    }
    m_nFrame = (m_nFrame + 1) % 4;
}

int32_t CCookNote::CookRowX(int cooks)
{
    return cooks >= 0 && cooks <= kCooks ? kCookRowX[cooks] : 0;
}

// The number is the table index, not the line or the recipe id: index 7 asks for cook07.itp.
void CCookNote::RequestRecipePicture(int32_t recipe)
{
    char name[kNameSize];
    std::snprintf(name, sizeof(name), "cook%02d.itp", recipe);
    RequestPicture(name);
}

// Relies on the three dishes of a recipe having neighbouring ids: for dish 500 it counts 499, 500
// and 501. Element 1 is the plain dish, which limits the quantity in kPrepare.
void CCookNote::RefreshDishCounts()
{
    stCookRecipe r;
    if (!SelectedRecipe(&r)) {
        std::fill(std::begin(m_abDishHeld), std::end(m_abDishHeld), 0);
        return;
    }
    for (int k = 0; k < kDishKinds; ++k) {
        m_abDishHeld[k] = HeldByte(static_cast<int32_t>(r.dish) - 1 + k);
    }
}

void CCookNote::Run()
{
    CGlobal& g = *g_pGlobal;
    // Without an empty name, InitCookPack could take the first pack for one it already has and
    // never load it.
    m_szPack[0] = '\0';
    m_pPack = nullptr;
    m_nPackLoad = 0;
    m_bSpecialCook = g.m_Script.FindPartySlot(82) != 255 ? 1 : 0;
    // Update runs before the pack loading, so a pack asked for in one frame is first polled in
    // that same frame.
    RunPages(m_Left, m_Right, m_Loop, "cooking", kPictureBuffer, kFolder, [this] {
        Update();
        ASynckLoadCookPack();
        return m_bDone != 0;
    });
    for (CCookResultWnd& w : m_Result) {
        w.Destroy();
    }
    ReleaseCookPack();
}

void CCookNote::ReleaseCookTextures()
{
    CGlobal& g = *g_pGlobal;
    for (int i = 0; i < kCooks; ++i) {
        for (int32_t* slot : {&m_anPortrait[i], &m_anAnimation[i]}) {
            if (*slot >= 0) {
                g.m_TexMgr.Release(*slot, 0);
            }
            *slot = -1;
        }
        // Forgetting the level makes UpdatePortraits load the portrait again.
        m_anPortraitLevel[i] = -1;
    }
}

void CCookNote::Release()
{
    ReleasePicture();
    ReleaseTextures();
    ReleaseCookTextures();
}
