// The shop, recipe, partner and progress commands: shops, the cooking
// notes, the debug test line, the music replacement table, the kept byte
// table, the camp menu lock mask, partner slots, the talk target test, the
// second inventory store and the end of the game.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "game/main/cglobal.h"
#include "game/main/shop/cshopmenu.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"
#include "tools/pack_used_lists.h"

namespace {

// The run mode in which the pack tool walks a script to collect what it uses.
constexpr int8_t kPackToolScan = 2;
constexpr int32_t kNoQuest = -1;

// The notes of 0xB0: 0 forgets them all; the cooking record counts the
// first 32.
constexpr uint16_t kForgetAllNotes = 0;
// Notes 0 to 31 are counted; notes from 32 on can be learned but do not raise the cooking record.
constexpr int kCountedNotes = 32;
constexpr uint8_t kCookingRecord = 3;

constexpr uint8_t kCampMaskSet = 1;
constexpr int kCampMenuLockByte = 0; // of m_KeptBytes8

constexpr uint8_t kPartnerGet = 0;
constexpr uint8_t kFirstPartnerCode = 238;
constexpr int kPartnerSlots = 8;
// Marks both an empty partner answer and the absence of a talk target.
constexpr int kNone = 255;

// Talk target operands of 0xCF and the targets they compare with.
constexpr uint16_t kAnyLookPoint = 1255;
constexpr uint16_t kLastActor = 999;
// Turns a look point operand into a target number: 1000 - 872 = 128, and 1003 - 872 = 131.
constexpr uint16_t kLookPointOperandBias = 872; // 1000 + n against 128 + n
constexpr uint16_t kFirstLookPointTarget = 128;

// The shop's sounds by the kind byte of its record.
constexpr uint8_t kShopKindThreeSounds = 5;
constexpr uint8_t kShopKindBell = 3;

// The shop command's scan for the pack tool: the sounds shop `shop` plays.
void ReportShopSounds(uint8_t shop)
{
    // A menu object made only to read the shop's record. The kind is copied out before
    // FreeShopTable, which has to be called on every path once the record has been read.
    CShopMenu menu{};
    menu.Init();
    const uint8_t kind = menu.GetShopRecord(shop)[CShopMenu::kRecordKind];
    // Sound 20 belongs to every kind. Kind 5 adds 21, 22 and 10, kind 3 adds 13, and the others
    // add 10. The list must follow the sounds the shop menu plays, or the tool's list falls short.
    AddUsedSeId(20);
    if (kind == kShopKindThreeSounds) {
        AddUsedSeId(21);
        AddUsedSeId(22);
        AddUsedSeId(10);
    } else if (kind == kShopKindBell) {
        AddUsedSeId(13);
    } else {
        AddUsedSeId(10);
    }
    menu.FreeShopTable();
}

int CountSetNotes(const CSSaveData& save, int count)
{
    int set = 0;
    for (int n = 0; n < count; ++n) {
        set += save.TestNoteFlag(static_cast<uint16_t>(n)) != 0 ? 1 : 0;
    }
    return set;
}

} // namespace

int CScript::scp_shop(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t shop = in.U8();
    // Checked ahead of EndOperands because the scan below already uses the shop number, and
    // EndOperands does not let scan mode get any further.
    if (!in.Ok()) {
        return OperandFault(thread, "scp_shop");
    }
    if (m_cRunMode == kPackToolScan) {
        ReportShopSounds(shop);
    }
    if (const auto answer = EndOperands(thread, in, "scp_shop")) {
        return *answer;
    }
    CGlobal& g = *g_pGlobal;
    g.ForbidFastForward();
    // The script sees only 0 or 1, whatever other value the menu returns. Fast-forward is
    // forbidden while the menu is open.
    m_nResult = g.ShopMenu(shop, kNoQuest) != 0 ? 1 : 0;
    g.AllowFastForward();
    return 1;
}

int CScript::scp_learn_recipe(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t recipe = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_learn_recipe")) {
        return *answer;
    }
    CGlobal& g = *g_pGlobal;
    CSSaveData& save = g.m_SaveData;
    // Forgetting leaves m_nResult as it was. Because 0 has this meaning, note 0 cannot be learned
    // through this command.
    if (recipe == kForgetAllNotes) {
        std::fill(std::begin(save.m_NoteFlags), std::end(save.m_NoteFlags), 0);
        return 1;
    }
    if (recipe >= CSSaveData::kNoteFlags) {
        m_ScriptFaults.Print("scp_learn_recipe: recipe %u refused, notes are 1-%d\n", recipe,
                             CSSaveData::kNoteFlags - 1);
        return 1;
    }
    // The result is the note's state before the command: 0 tells the script that the recipe is
    // new. A known recipe changes nothing and does not touch the record.
    m_nResult = save.TestNoteFlag(recipe);
    if (m_nResult == 0) {
        save.SetNoteFlag(recipe);
        // The flag is set first so that the count includes the new note: with four of the first 32
        // known, learning note 7 reports 5.
        g.UnlockRecord(kCookingRecord, CountSetNotes(save, kCountedNotes), 0);
    }
    return 1;
}

int CScript::scp_test(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t mode = in.U8();
    if (!in.Ok()) {
        return OperandFault(thread, "scp_test");
    }
    char line[32];
    std::snprintf(line, sizeof(line), "test %d\n", mode);
    g_pGlobal->m_Debug.AddMessage(line, 2);
    // This command does without EndOperands, so it has to move past its operand itself.
    thread->m_dwPc = in.Position();
    return 1;
}

int CScript::scp_shop_quest(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t shop = in.U8();
    const uint16_t quest = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_shop_quest")) {
        return *answer;
    }
    // The quest operand is unsigned, 0 to 65535, and so cannot be mistaken for kNoQuest, the -1
    // that scp_shop passes.
    m_nResult = g_pGlobal->ShopMenu(shop, quest) != 0 ? 1 : 0;
    return 1;
}

int CScript::scp_replace_bgm(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t from = in.U16();
    const uint16_t to = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_replace_bgm")) {
        return *answer;
    }
    // Both numbers are passed on signed, so an operand of 0xFFFF becomes -1.
    SetBgmReplace(static_cast<int16_t>(from), static_cast<int16_t>(to));
    return 1;
}

int CScript::scp_set_chr_byte(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t index = in.U16();
    const uint8_t value = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_set_chr_byte")) {
        return *answer;
    }
    CSSaveData& save = g_pGlobal->m_SaveData;
    // An index past the table is ignored without a message. sizeof counts bytes, which equals the
    // number of entries only while each entry is one byte.
    if (index < sizeof(save.m_KeptBytes2)) {
        save.m_KeptBytes2[index] = value;
    }
    return 1;
}

int CScript::scp_camp_menu_mask(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t mode = in.U8();
    const uint8_t mask = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_camp_menu_mask")) {
        return *answer;
    }
    // Mode 1 replaces the whole lock mask instead of adding bits to it; other modes leave it
    // alone.
    if (mode == kCampMaskSet) {
        g_pGlobal->m_SaveData.m_KeptBytes8[kCampMenuLockByte] = mask;
    }
    return 1;
}

int CScript::scp_partner(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t mode = in.U8();
    const uint8_t code = in.U8();
    // The get form is one byte shorter than the set form. Reading a third byte there would take
    // the start of the next command for an operand.
    const uint8_t chr = mode != kPartnerGet ? in.U8() : 0;
    if (const auto answer = EndOperands(thread, in, "scp_partner")) {
        return *answer;
    }
    if (mode == kPartnerGet) {
        const int partner = GetPartner(code);
        // An empty slot is reported as -1, so the script need not know the 255 used inside.
        m_nResult = partner == kNone ? -1 : partner;
        return 1;
    }
    // Codes 238 to 245 give slots 0 to 7. The cast to a byte makes lower codes wrap upwards, 237
    // becoming 255, so the single comparison below refuses codes on both sides of the range.
    const int slot = static_cast<uint8_t>(code - kFirstPartnerCode);
    if (slot < kPartnerSlots) {
        SetPartner(chr, slot);
    }
    return 1;
}

int CScript::scp_test_talk_target(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    uint16_t chr = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_test_talk_target")) {
        return *answer;
    }
    const uint16_t target = g_pGlobal->m_wTalkTarget;
    // Targets below 128 are actors and those from 128 on are look points. 255 lies in the upper
    // range but means no target, so it has to be excluded by name.
    const bool lookPoint = target != kNone && target >= kFirstLookPointTarget;
    bool hit = false;
    // The order of the tests matters: 1255 is also above kLastActor and would otherwise be taken
    // for a single look point.
    if (chr == kAnyLookPoint) {
        hit = lookPoint;
    } else if (chr > kLastActor) {
        hit = target == chr - kLookPointOperandBias;
    } else {
        SCP_GETACTOR(&chr, thread);
        // An operand that resolves to 255 asks for any actor, which a target from 0 to 127 meets.
        // Otherwise the target must be exactly the resolved actor.
        hit = chr == kNone ? target != kNone && target < kFirstLookPointTarget : target == chr;
    }
    m_nResult = hit ? 1 : 0;
    return 1;
}

int CScript::scp_swap_inventory(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t mode = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_swap_inventory")) {
        return *answer;
    }
    g_pGlobal->m_SaveData.SwapInventory(mode);
    return 1;
}

int CScript::scp_game_clear(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    if (const auto answer = EndOperands(thread, in, "scp_game_clear")) {
        return *answer;
    }
    CGlobal& g = *g_pGlobal;
    // The cleared state and both save flags are set before the menu opens, so the save data
    // already holds them while it runs. The first argument, 1, sets this call apart from
    // scp_clear_data_menu, which passes 0.
    g.m_bCleared = 1;
    g.m_SaveData.SetClearFlag();
    g.m_SaveData.SetSystemFlag();
    g.ClearDataMenu(1, 0);
    return 1;
}
