#include <gtest/gtest.h>

#include <string>

#include "../system/log_capture.h"
#include "game/main/cglobal.h"
#include "pack_scan_fixture.h"
#include "support/log_lines.h"
#include "tools/pack_used_lists.h"

namespace {

TEST_F(PackScanTest, FacesOfATextAreTimedAfterTheWaitsBeforeThem)
{
    Load(0, {"wait_fade\ntext 0 #12F#345F\nend", "text 0 #12345F\nend"});
    Begin();
    ClearUsedFaces();
    stScanResult result;
    EXPECT_EQ(Scan(0, 0, true, result), 0);
    const auto faces = OfKind(kUsedFace);
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0].b, 12);
    EXPECT_EQ(faces[0].time, 1000);
    EXPECT_EQ(faces[1].b, 345);
    EXPECT_EQ(faces[1].time, 1500);
    EXPECT_EQ(faces[0].name, "#FACE");
    EXPECT_EQ(result.time, 2000);
    EXPECT_EQ(UsedFaceCount(), 2) << "the text's handler reported its faces too";

    m_context.used.clear();
    EXPECT_EQ(Scan(0, 1, true, result), 0);
    EXPECT_TRUE(OfKind(kUsedFace).empty()) << "five digits are no face";
    EXPECT_EQ(result.time, 500);
    ClearUsedFaces();
}

TEST_F(PackScanTest, ACalledIdleStopsTheCallerOnlyWhenCallsAreFollowed)
{
    Load(0, {"call 0 1\nsleep 100\nend", "sleep 30\nidle"});
    Begin();
    stScanResult result;
    EXPECT_EQ(Scan(0, 0, true, result), 1);
    EXPECT_EQ(result.time, 30);
    ASSERT_EQ(OfKind(kUsedCall).size(), 1u);
    EXPECT_EQ(OfKind(kUsedCall)[0].name, "scp_call");

    m_context = stScanContext{};
    EXPECT_EQ(Scan(0, 0, false, result), 0);
    EXPECT_EQ(result.time, 130) << "the callee's time counts, the caller goes on";
    EXPECT_EQ(OfKind(kUsedCall).size(), 1u);
}

TEST_F(PackScanTest, AnEndInsideATrueBranchDoesNotEndTheBranch)
{
    Load(0, {"if [1] after\nend\ntext 0 #5F\nafter:\nwait_bgm\nend"});
    Begin();
    stScanResult result;
    EXPECT_EQ(Scan(0, 0, true, result), 0);
    ASSERT_EQ(OfKind(kUsedFace).size(), 1u);
    EXPECT_EQ(OfKind(kUsedFace)[0].time, 0);
    const auto ifs = OfKind(kUsedIf);
    ASSERT_EQ(ifs.size(), 1u);
    EXPECT_EQ(ifs[0].end, static_cast<uint32_t>(ifs[0].b)) << "the branch ran to its target";
    EXPECT_EQ(result.time, 2000) << "the branch's time is not added";
}

TEST_F(PackScanTest, AFunctionStartedTwiceIsWalkedOnceButRecordedTwice)
{
    Load(0, {"event 0 1\nevent 0 1\nexecute 0 0 0 1\nend", "text 0 #7F\nend"});
    Begin();
    stScanResult result;
    Scan(0, 0, true, result);
    const auto starts = OfKind(kUsedCall);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0].name, "scp_event");
    EXPECT_NE(starts[0].offset, starts[1].offset);
    EXPECT_EQ(starts[2].parallel, 1);
    EXPECT_EQ(OfKind(kUsedFace).size(), 1u);
    EXPECT_TRUE(m_context.FunctionMarked(0, 1));
}

TEST_F(PackScanTest, EqualRecordsAreKeptOnceAndSortingKeepsEqualTimesInOrder)
{
    UsedEntryList list;
    stUsedEntry a;
    a.time = 500;
    a.offset = 10;
    a.kind = kUsedFace;
    AddUsedEntry(list, a);
    AddUsedEntry(list, a);
    EXPECT_EQ(list.size(), 1u);
    stUsedEntry b = a;
    b.b = 3;
    b.time = 100;
    AddUsedEntry(list, b);
    stUsedEntry c = a;
    c.offset = 20;
    AddUsedEntry(list, c);
    SortUsedEntriesByTime(list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].time, 100);
    EXPECT_EQ(list[1].offset, 10u);
    EXPECT_EQ(list[2].offset, 20u);
    EXPECT_NE(FindUsedEntry(list, c), nullptr);
}

TEST_F(PackScanTest, FindScriptCommandStaysInTheFunctionAndItsBranches)
{
    Load(0,
         {"call 0 1\nend", "sleep 1\nload_chr 5 0\nend", "if [0] skip\nload_chr 6 0\nskip:\nend"});
    Begin();
    EXPECT_EQ(FindScriptCommand(1, 0, 0, &CScript::scp_load_chr), -1);
    EXPECT_GT(FindScriptCommand(1, 0, 0, &CScript::scp_load_chr, true), 0);
    const uint32_t start = m_g->m_Script.GetFunctionAddr(0, 1);
    EXPECT_EQ(FindScriptCommand(1, 0, 1, &CScript::scp_load_chr), start + 3);
    EXPECT_EQ(FindScriptCommand(2, 0, 1, &CScript::scp_load_chr), -1);
    EXPECT_GT(FindScriptCommand(1, 0, 2, &CScript::scp_load_chr), 0);
    EXPECT_EQ(FindScriptCommand(1, 0, 3, &CScript::scp_load_chr), -1) << "no such function";
}

TEST_F(PackScanTest, ALoopAndATargetOutsideTheScriptEndTheScanWithALine)
{
    Load(0, {"top:\nsleep 1\nif [1] top\nend", "if [1] 0x7FFFF\ntext 0 #1F\nend",
             "switch [1] 1:0x7FFFF done\ndone:\nend"});
    Begin();
    stScanResult result;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Scan(0, 0, true, result), 0);
    EXPECT_EQ(Scan(0, 1, true, result), 0);
    EXPECT_TRUE(OfKind(kUsedFace).empty()) << "a branch to nowhere is not walked";
    EXPECT_EQ(Scan(0, 2, true, result), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("steps at"), std::string::npos) << out;
    EXPECT_NE(out.find("jump target 524287"), std::string::npos) << out;
    EXPECT_NE(out.find("case target 524287"), std::string::npos) << out;
}

TEST_F(PackScanTest, ScanCommandsRecordTheirKindsAndValues)
{
    Load(0, {"load_chr 9 0\nload_effect 0 e.eff\nsound 12 0 0 0\nuse_item 120 0\n"
             "play_bgm 33 0\nbattle 77 0 0 0 0 0\nnew_scene 0x10100 2 0 0\nend"});
    Load(1, {"talk_begin 0\nplace_name2 0 0 plc01 0 0\nshop 0\nidle"});
    Begin();
    stScanResult result;
    EXPECT_EQ(Scan(0, 0, true, result), 1) << "a scene change stops the scan";
    ASSERT_EQ(m_context.used.size(), 7u);
    const auto& u = m_context.used;
    EXPECT_EQ(u[0].kind, kUsedChr);
    EXPECT_EQ(u[0].b, 1) << "the ordinal of the first function";
    EXPECT_EQ(u[1].kind, kUsedEffect);
    EXPECT_EQ(u[2].a, -1);
    EXPECT_EQ(u[3].time, 1500) << "an item costs 1500 before its record";
    EXPECT_EQ(u[4].kind, kUsedBgm);
    EXPECT_EQ(u[4].b, 33);
    EXPECT_EQ(u[5].kind, kUsedBattle);
    EXPECT_EQ(u[5].a, 77);
    EXPECT_EQ(u[6].kind, kUsedNewScene);
    EXPECT_EQ(u[6].a, 0x10100);
    EXPECT_EQ(u[6].b, 2);
    EXPECT_EQ(result.time, 21500);

    m_context.used.clear();
    ClearUsedNames();
    ClearUsedSeIds();
    EXPECT_EQ(Scan(1, 0, true, result), 1);
    ASSERT_EQ(m_context.used.size(), 2u);
    EXPECT_EQ(m_context.used[0].kind, kUsedEventBegin);
    EXPECT_EQ(m_context.used[0].b, 0);
    EXPECT_EQ(m_context.used[1].kind, kUsedPicture);
    EXPECT_EQ(m_context.used[1].b, 1);
    EXPECT_EQ(m_context.used[0].slot, 1);
    EXPECT_EQ(UsedNameCount(), 1);
    EXPECT_GE(UsedSeIdCount(), 2) << "the shop reported its sounds";
    ClearUsedNames();
    ClearUsedSeIds();
}

TEST_F(PackScanTest, ACallPastTheSlotsFunctionsIsRecordedButNotWalked)
{
    Load(0, {"call 0 5\nsleep 10\nend"});
    Begin();
    stScanResult result;
    EXPECT_EQ(Scan(0, 0, true, result), 0);
    const auto calls = OfKind(kUsedCall);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].a, 0);
    EXPECT_EQ(calls[0].b, 5);
    EXPECT_EQ(result.time, 10);
}

TEST_F(PackScanTest, APlacementIsNamedByItsEightCharacterBaseName)
{
    // The name command's opcode byte is the letter 'a': the placement name
    // the scanner reads after load_ops is "a1234567_XY", which is
    // "a1234567" in the data tree's 8.3 names and so carries no tag.
    Load(0, {"load_ops\nname 1234567_XY\nend"});
    Begin();
    stScanResult result;
    Scan(0, 0, true, result);
    const auto ops = OfKind(kUsedOps);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].a, CScript::GetScnFileId("a1234567"));
    EXPECT_EQ(ops[0].b, 0);
}

TEST_F(PackScanTest, ALongLoopOfSleepsKeepsItsTimeAtTheCap)
{
    Load(0, {"start:\nsleep 65535\ngoto start"});
    Begin();
    stScanResult result;
    const CapturedOutput out = Capture([&] { Scan(0, 0, true, result); });
    EXPECT_EQ(result.time, kScanTimeCap);
    EXPECT_NE(out.out.find("steps at"), std::string::npos) << out.out;
}

// Functions that each call the next two: a walk that follows no call still
// walks each function once, so its steps grow with the functions, not with
// the paths through them, while every call still costs its callee's time.
TEST_F(PackScanTest, CallsNotFollowedWalkEachFunctionOnceAScan)
{
    struct Walk {
        uint64_t steps;
        int32_t time;
    };
    auto walk = [&](int count) {
        std::vector<std::string> functions;
        for (int i = 0; i < count; ++i) {
            std::string text = "sleep 1\n";
            for (int next = i + 1; next <= i + 2 && next < count; ++next) {
                text += "call 0 " + std::to_string(next) + "\n";
            }
            functions.push_back(text + "end");
        }
        m_run.reset();
        Load(0, functions);
        Begin();
        m_context = stScanContext{};
        stScanResult result;
        EXPECT_EQ(Scan(0, 0, false, result), 0);
        return Walk{m_context.steps, result.time};
    };
    const Walk twelve = walk(12);
    const Walk twentyFour = walk(24);
    EXPECT_LE(twentyFour.steps, 4u * 24) << "four commands a function at most";
    EXPECT_LE(twentyFour.steps, 2 * twelve.steps + 4) << "twice the functions, twice the steps";
    // Function i takes 1 ms and the times of the two it calls.
    std::vector<int32_t> time(25, 0);
    for (int i = 23; i >= 0; --i) {
        time[i] = 1 + time[i + 1] + (i + 2 <= 23 ? time[i + 2] : 0);
    }
    EXPECT_EQ(twentyFour.time, time[0]);
}
// A loop back to a faulty expression passes it on every step of the walk:
// the evaluator says the fault once a file, however many walks pass it.
TEST_F(PackScanTest, AFileSaysTheFaultOfALoopedExpressionOnce)
{
    struct Case {
        const char* expression;
        const char* says;
    };
    const Case cases[] = {
        {"[#0x30]", "未知の式値です。"},
        {"[+]", "an operator is short of entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        m_run.reset();
        Load(0, {"top:\nif " + std::string(c.expression) + " top\nend"});
        Begin();
        m_context = stScanContext{};
        stScanResult result;
        const CapturedOutput scan = Capture([&] { Scan(0, 0, true, result); });
        EXPECT_EQ(CountOf(scan.log, c.says), 1u) << scan.log.substr(0, 600);
        const CapturedOutput find =
            Capture([&] { FindScriptCommand(1, 0, 0, &CScript::scp_load_chr); });
        EXPECT_EQ(CountOf(find.log, c.says), 0u) << "the file has said it";
    }
}

// A loop makes every walk of it run to the walk's step limit: the walks of
// one file share one budget of steps, so that a file of a hundred bytes
// does not cost that limit once per function and kind of walk.
TEST_F(PackScanTest, TheWalksOfAFileShareOneBudgetOfSteps)
{
    Load(0, {"top:\nsleep 1\ngoto top"});
    Begin();
    uint64_t steps = 0;
    Capture([&] {
        for (int walk = 0; walk < 8; ++walk) {
            m_context = stScanContext{};
            stScanResult result;
            Scan(0, 0, walk % 2 == 0, result);
            steps += m_context.steps;
        }
    });
    EXPECT_LT(steps, 3 * uint64_t{kScanStepLimit});
}

// The budget counts the work of each command, not the commands alone: a loop
// of a long expression spends it in as many commands as the expression takes
// work, so that a file of a hundred bytes stays cheap whatever each of its
// commands costs.
TEST_F(PackScanTest, ALoopOfLongExpressionsSpendsTheBudgetByItsWork)
{
    Load(0, {"top:\nif [1 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +] top\nend"});
    Begin();
    uint64_t steps = 0;
    Capture([&] {
        for (int walk = 0; walk < 8; ++walk) {
            m_context = stScanContext{};
            stScanResult result;
            Scan(0, 0, walk % 2 == 0, result);
            steps += m_context.steps;
        }
    });
    EXPECT_LT(steps, uint64_t{kScanStepLimit} / 8);
}

// Each command of a walk gets a whole turn's work: a loop whose expression
// spent the turn does not leave the next walk's branches unevaluated.
TEST_F(PackScanTest, AWalkAfterALoopThatSpentTheTurnStillEvaluatesItsBranches)
{
    Load(0, {"top:\nif [1 1 + 1 + 1 + 1 +] top\nend", "if [1] skip\nload_chr 5 0\nskip:\nend"});
    Begin();
    stScanResult result;
    Capture([&] { Scan(0, 0, true, result); });
    m_context = stScanContext{};
    Scan(0, 1, true, result);
    EXPECT_EQ(OfKind(kUsedChr).size(), 1u);
    Capture([&] { FindScriptCommand(1, 0, 0, &CScript::scp_load_chr); });
    EXPECT_GT(FindScriptCommand(1, 0, 1, &CScript::scp_load_chr), 0);
}

} // namespace
