// The crafts members learned with their new levels, announced one by one
// after the experience; a new S-craft may become the member's S-Break.
#include <cstdio>

#include "game/main/battle/battle_result_steps.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"

using namespace battle_result;

namespace {

constexpr int kLearnSound = 517;
constexpr int32_t kSCraftPromptY = 84;
constexpr int32_t kYesNoY = 136;

// "<colour 2><craft><colour 0> as the S-Break?" and its answer, "... was
// set as the S-Break. It can be changed in [STATUS] of the camp screen."
constexpr char kAskSBreak[] = "%c%c%s%c%c"
                              "\x82\xf0\x82\x72\x83\x75\x83\x8c\x83\x43\x83\x4e\x97\x70\x82\xc9"
                              "\x90\xdd\x92\xe8\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48";
constexpr char kSBreakSet[] = "%c%c%s%c%c"
                              "\x82\xf0\x82\x72\x83\x75\x83\x8c\x83\x43\x83\x4e\x97\x70\x82\xc9"
                              "\x90\xdd\x92\xe8\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42"
                              "\n\t\t\t\t\t\t\t\t\t"
                              "\x83\x4c\x83\x83\x83\x93\x83\x76\x89\xe6\x96\xca\x82\xcc"
                              "[%c%c%s%c%c]"
                              "\x82\xc5\x95\xcf\x8d\x58\x8f\x6f\x97\x88\x82\xdc\x82\xb7\x81\x42";
constexpr char kColourCode = 7;
constexpr char kColourName = 2;
constexpr char kColourText = 0;

} // namespace

// Shows one pair of m_aanLearned, member first and craft second. A craft of -1 or an index outside
// the table ends the list and moves on to the vyrite step. The index is not advanced here, because
// AskSBreakCraft and AnswerSBreakCraft still read the same pair.
void CBattle::StepLearnedCraft()
{
    if (m_nLearnedIndex < 0 || m_nLearnedIndex >= kLearnedCrafts ||
        m_aanLearned[m_nLearnedIndex][1] == -1) {
        m_ResultVyrite.Open(m_awCrystal);
        m_nStep = kStepVyrite;
        return;
    }
    const int16_t chr = m_aanLearned[m_nLearnedIndex][0];
    const int16_t craft = m_aanLearned[m_nLearnedIndex][1];
    m_pGlobal->m_Se.SoundEffectPlay(kLearnSound, 1, 0, 100, 0, 35, 0);
    m_ResultItem.Open(craft, chr, CBTResultItem::kModeLearned);
    m_nStep = kStepLearnedShown;
}

void CBattle::AskSBreakCraft()
{
    const int16_t chr = m_aanLearned[m_nLearnedIndex][0];
    const int16_t craft = m_aanLearned[m_nLearnedIndex][1];
    CSSaveData& save = m_pGlobal->m_SaveData;
    // No question is asked for a member outside the save table or a craft that is the S-Break
    // already. The pair is passed, and the next one is announced.
    if (chr < 0 || chr >= CSSaveData::kCharacters ||
        save.m_SBreakCraft[chr] == static_cast<uint16_t>(craft)) {
        ++m_nLearnedIndex;
        m_nStep = kStepLearned;
        return;
    }
    const char* name = GetMagicName(nullptr, craft);
    char text[kPromptBytes];
    std::snprintf(text, sizeof(text), kAskSBreak, kColourCode, kColourName,
                  name != nullptr ? name : "", kColourCode, kColourText);
    // OpenPrompt copies the text into m_szPrompt, so the local buffer may end with this method.
    OpenPrompt(text, kSCraftPromptY);
    // These two values, 1 for yes and 0 for no, are what AnswerSBreakCraft compares with.
    OpenYesNo(1, 0, kYesNoY);
    m_nStep = kStepSBreakAnswer;
}

// Polls the menu that AskSBreakCraft opened; any value other than yes, no or cancel changes
// nothing, and the step stays. The member number needs no test here, since AskSBreakCraft asks
// only for members inside the save table.
void CBattle::AnswerSBreakCraft()
{
    const int answer = m_YesNo.InputValue();
    const int16_t chr = m_aanLearned[m_nLearnedIndex][0];
    const int16_t craft = m_aanLearned[m_nLearnedIndex][1];
    if (answer == 1) {
        m_pGlobal->m_SaveData.m_SBreakCraft[chr] = static_cast<uint16_t>(craft);
        // CloseYesNo also closes the report popup, so it must come before OpenPrompt; the other
        // way round it would shut the new text.
        CloseYesNo();
        const char* name = GetMagicName(nullptr, craft);
        char text[kPromptBytes];
        std::snprintf(text, sizeof(text), kSBreakSet, kColourCode, kColourName,
                      name != nullptr ? name : "", kColourCode, kColourText, kColourCode,
                      kColourName, "STATUS", kColourCode, kColourText);
        OpenPrompt(text, -1);
        // Moved on only after the craft and its name have been used. Both answers advance the
        // index, otherwise the same craft would be announced again.
        ++m_nLearnedIndex;
        m_nStep = kStepSBreakSet;
    } else if (answer == 0 || answer == CYr6Menu::kCancel) {
        // A cancel answers "No": the old S-Break stays.
        CloseYesNo();
        ++m_nLearnedIndex;
        m_nStep = kStepLearned;
    }
}
