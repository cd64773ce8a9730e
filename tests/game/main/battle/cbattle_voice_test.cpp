/*
 * Checks which voice line a character speaks on each battle occasion, on which channel, and when
 * it keeps silent. A recording sound object notes each play request as text; Take turns the notes
 * into short strings and empties the list, and Voice builds the string to compare with. The battle
 * clock is set by hand, because damage voices are held back by the time since earlier ones. Where
 * the battle picks at random from a row, the tests accept any line of that row. The last test
 * covers who speaks after a victory and with which variant.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "support/battle_algo_fixture.h"
#include "support/recording_script_sound.h"

namespace {

constexpr int kSpeaker = 2; // sound channel 2

class BattleVoices : public BattleAlgoTest {
protected:
    void SetUp() override
    {
        BattleAlgoTest::SetUp();
        for (int n = 0; n < CBattle::kActors; ++n) {
            // Slots 0 to 9 carry their own number as character. The rest get 99, and a test that
            // wants a voice from one of them gives it another number or id first.
            Actor(n)->m_wChrNo = static_cast<uint16_t>(n < 10 ? n : 99);
        }
    }
    // The voice of each PlayOnChannel call since the last Take, with its
    // channel and priority, as "voice channel priority mode".
    std::vector<std::string> Take()
    {
        std::vector<std::string> voices;
        for (const std::string& call : m_sound.m_calls) {
            // The call name is cut off by its length and not checked, so this relies on
            // PlayOnChannel being the only kind of call recorded.
            voices.push_back(call.substr(std::string("PlayOnChannel ").size()));
        }
        // Emptying the list makes every Take cover just the calls since the one before; a
        // forgotten Take would pass old voices on to the next check.
        m_sound.m_calls.clear();
        return voices;
    }
    void At(uint32_t ms) { m_g->m_Clock.m_dwTime = ms; }
    static std::string Voice(int voice, int channel, int priority = 0, int mode = 0)
    {
        // The fixed 100 stands between voice and channel: Voice(1223, 2) gives "1223 100 2 0 0".
        return std::to_string(voice) + " 100 " + std::to_string(channel) + " " +
               std::to_string(priority) + " " + std::to_string(mode);
    }
    RecordingScriptSound m_sound;
};

} // namespace

TEST_F(BattleVoices, DamageVoicesKeepTheirGapAndEveryRefusalMovesTheAttempt)
{
    const BtChrWork* hero = Actor(kSpeaker);
    const std::set<std::string> row2 = {Voice(1223, 2), Voice(1224, 2), Voice(1225, 2)};
    struct Case {
        uint32_t at;
        int32_t force;
        bool plays;
    };
    // Times are in milliseconds. The refusal at 10500 counts as an attempt, so 11000 comes just
    // 500 after the last one and is refused too, while 11800 is 800 after it and plays. Forcing
    // does not lift the gap: 12000, only 200 after a voice, stays silent, and 12600 plays.
    const Case cases[] = {
        {10000, 0, true}, {10500, 0, false}, {11000, 0, false},
        {11800, 0, true}, {12000, 1, false}, {12600, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        At(c.at);
        m_battle->PlayDamageVoice(hero, c.force);
        const std::vector<std::string> played = Take();
        // An assertion, as the next lines read the first element.
        ASSERT_EQ(played.size(), c.plays ? 1u : 0u);
        if (c.plays) {
            // The line is drawn at random from the row, so only membership can be checked.
            EXPECT_EQ(row2.count(played[0]), 1u) << played[0];
        }
        // The attempt time moves whether or not a voice was played.
        EXPECT_EQ(m_battle->m_adwVoiceAttempt[2], c.at);
    }
    m_battle->PlayDamageVoice(nullptr, 1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(BattleVoices, EmptyRowsTheChapterRowAndTheClocksWrap)
{
    Actor(12)->m_wChrNo = 12;
    At(5000);
    m_battle->PlayDamageVoice(Actor(12), 0);
    EXPECT_TRUE(Take().empty());
    // An empty row still moves the attempt time, but the time of the last voice stays at 0.
    EXPECT_EQ(m_battle->m_adwVoiceAttempt[12], 5000u);
    EXPECT_EQ(m_battle->m_adwVoicePlayed[12], 0u);

    // This id together with the chapter selects the row: chapter 6 has lines of its own.
    Actor(4)->m_dwChrId = 0x31002200;
    for (const int32_t chapter : {0, 6}) {
        m_g->m_SaveData.m_Chapter = chapter;
        // The two rounds fall at 20000 and 80000, far enough apart that the gap cannot silence the
        // second.
        At(20000 + 10000 * static_cast<uint32_t>(chapter));
        m_battle->PlayDamageVoice(Actor(4), 0);
        const std::vector<std::string> played = Take();
        ASSERT_EQ(played.size(), 1u);
        const std::set<std::string> row =
            chapter == 6 ? std::set<std::string>{Voice(1848, 4), Voice(1849, 4)}
                         : std::set<std::string>{Voice(1829, 4), Voice(1830, 4)};
        EXPECT_EQ(row.count(played[0]), 1u) << played[0];
    }

    // A voice just before the 32-bit clock wraps does not hold the row.
    Actor(kSpeaker)->m_dwChrId = 0;
    At(0xFFFFF000u);
    m_battle->PlayDamageVoice(Actor(kSpeaker), 0);
    EXPECT_EQ(Take().size(), 1u);
    // From 0xFFFFF000 to 0x100 is 0x1100, or 4352 ms, when subtracted as unsigned 32-bit values.
    // Comparing the two times directly would put the new one before the old.
    At(0x100u);
    m_battle->PlayDamageVoice(Actor(kSpeaker), 0);
    EXPECT_EQ(Take().size(), 1u);
}

TEST_F(BattleVoices, TurnVoicesAndThoseThatStaySilent)
{
    BtChrWork* hero = Actor(kSpeaker);
    const int32_t normal = m_battle->PlayTurnVoice(hero);
    EXPECT_GE(normal, 1191);
    EXPECT_LE(normal, 1194);
    // This flag switches the turn voice from the four normal lines to the two for a pinch.
    m_battle->m_dwFlags |= 0x40000000;
    const int32_t pinch = m_battle->PlayTurnVoice(hero);
    EXPECT_TRUE(pinch == 1195 || pinch == 1196) << pinch;
    m_battle->m_dwFlags = 0;
    // Takes both voices off the list, so that the exact comparison after the petrified turn sees
    // one alone.
    EXPECT_EQ(Take().size(), 2u);

    m_battle->SetCondition(hero, nullptr, kCondPetrify, 2, 0);
    // A petrified actor speaks a light damage line on its turn, and the log names it as such.
    const std::string log = LogOf([&] { EXPECT_EQ(m_battle->PlayTurnVoice(hero), 1223); });
    EXPECT_NE(log.find("軽ダメージボイス 1223"), std::string::npos) << log;
    m_battle->ClearConditions(hero);
    EXPECT_EQ(Take(), std::vector<std::string>{Voice(1223, 2)});

    // Silence means both a result of 0 and no recorded call; either one alone could hide a
    // mistake.
    const auto silent = [&](BtChrWork* actor) {
        EXPECT_EQ(m_battle->PlayTurnVoice(actor), 0);
        EXPECT_TRUE(Take().empty());
    };
    m_battle->SetCondition(hero, nullptr, kCondSleep, 2, 0);
    silent(hero);
    m_battle->ClearConditions(hero);
    m_battle->SetCondition(hero, nullptr, kCondConfusion, 2, 0);
    silent(hero);
    m_battle->ClearConditions(hero);
    // No condition is left on the actor here, so the value 6 in m_wAlgo is the sole reason for
    // silence.
    hero->m_wAlgo = 6;
    silent(hero);
    hero->m_wAlgo = 0;
    silent(Actor(6));
    silent(Actor(12));
    silent(nullptr);
}

TEST_F(BattleVoices, TheOtherOccasionsByTheirTables)
{
    struct Case {
        const char* name;
        int32_t result;
        std::string voice;
    };
    // The id leads actor 11 to row 10 although its character number is 99.
    Actor(11)->m_dwChrId = 0x31005000;
    // The calls run while the table is being built, and a braced list is evaluated from first to
    // last. The recorded voices therefore stand in the order of the entries.
    const Case cases[] = {
        {"team rush", m_battle->PlayTeamRushVoice(Actor(9)), Voice(1534, 9)},
        {"receive", m_battle->PlayReceiveVoice(Actor(3), 2), Voice(1356, 3)},
        {"receive row 10", m_battle->PlayReceiveVoice(Actor(11), 1), Voice(1979, 11)},
        {"retreat", m_battle->PlayRetreatVoice(Actor(3), 1), Voice(1351, 3)},
        {"next battle", m_battle->PlayNextBattleVoice(Actor(1), 3), Voice(1163, 1, 1, 3)},
        {"light damage row 10", m_battle->PlayLightDamageVoice(Actor(20)), ""},
        {"indexed 3, 184", m_battle->PlayIndexedVoice(3, 184), Voice(1378, 3)},
        {"indexed 3, 0", m_battle->PlayIndexedVoice(3, 0), Voice(1290, 3)},
        {"indexed 4", m_battle->PlayIndexedVoice(4, 0), ""},
        {"team rush of a guest character", m_battle->PlayTeamRushVoice(Actor(12)), ""},
    };
    const std::vector<std::string> played = Take();
    size_t next = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An entry without a voice must return 0 and takes nothing from the recorded list, so the
        // index stays where it is.
        if (c.voice.empty()) {
            EXPECT_EQ(c.result, 0);
            continue;
        }
        ASSERT_LT(next, played.size());
        EXPECT_EQ(played[next++], c.voice);
    }
    // Catches a voice played by an entry that should have been silent.
    EXPECT_EQ(next, played.size());
    EXPECT_EQ(cases[0].result, 1534);
    // The receive voice was played and the call still returns 0, so the result says nothing about
    // whether it was heard.
    EXPECT_EQ(cases[1].result, 0);
    EXPECT_EQ(cases[4].result, 1163);

    // The same actor was silent in the table with number 99; only its character number has
    // changed.
    Actor(20)->m_wChrNo = 10;
    EXPECT_EQ(m_battle->PlayLightDamageVoice(Actor(20)), 1966);
}

TEST_F(BattleVoices, TheVictorySpeakerAndItsVariant)
{
    struct Case {
        uint32_t flags;
        uint8_t kind;
        int16_t variant;
    };
    // The flag 0x100 decides first and gives 4 whatever the kind. Without it, kinds 1 and 3 give
    // 3, and kind 4 gives 2.
    const Case cases[] = {{0x100, 0, 4}, {0, 1, 3}, {0, 3, 3}, {0, 4, 2}, {0x100, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " " << int{c.kind});
        m_battle->m_dwFlags = c.flags;
        m_battle->m_nAdvantageKind = c.kind;
        m_battle->ChooseVictorySpeaker();
        EXPECT_EQ(m_battle->m_nVictoryVariant, c.variant);
        // Any of the four members may be drawn, so only the range is fixed.
        ASSERT_GE(m_battle->m_nSpeaker, 0);
        ASSERT_LE(m_battle->m_nSpeaker, 3);
        for (int n = 0; n < 4; ++n) {
            // The speaker alone has chain state 0; the other members get 1.
            EXPECT_EQ(Actor(n)->m_byChainState, n == m_battle->m_nSpeaker ? 0 : 1);
        }
        EXPECT_EQ(m_battle->m_anVictoryTable[15], -1);
    }
    // Only members standing speak; a special character takes over.
    m_battle->m_dwFlags = 0;
    m_battle->m_nAdvantageKind = 0;
    for (int n : {0, 1, 3}) {
        // With three members at 0 HP the draw has one possible result, actor 2. Without flag or
        // advantage the variant is 0 or 1.
        Actor(n)->m_Status.m_dwHP = 0;
    }
    m_battle->ChooseVictorySpeaker();
    EXPECT_EQ(m_battle->m_nSpeaker, 2);
    EXPECT_LE(m_battle->m_nVictoryVariant, 1);
    // Number 50 in slot 13 goes before the standing member, and the variant is then fixed at 0.
    Actor(13)->m_wChrNo = 50;
    m_battle->ChooseVictorySpeaker();
    EXPECT_EQ(m_battle->m_nSpeaker, 13);
    EXPECT_EQ(m_battle->m_nVictoryVariant, 0);
    EXPECT_EQ(Actor(13)->m_byChainState, 0);

    // An automatic battle, or nobody standing: no speaker.
    m_battle->m_dwFlags = 0x20;
    // Actor 13 still has its special number, so the flag 0x20 outranks it as well.
    m_battle->ChooseVictorySpeaker();
    EXPECT_EQ(m_battle->m_nSpeaker, -1);
    m_battle->m_dwFlags = 0;
    // The last member falls. Actor 13 does not step in, as a special character takes over only
    // while a member is standing.
    Actor(2)->m_Status.m_dwHP = 0;
    m_battle->ChooseVictorySpeaker();
    EXPECT_EQ(m_battle->m_nSpeaker, -1);
}
