#include <gtest/gtest.h>

#include <climits>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "host/system/crt_rand.h"
#include "support/log_lines.h"
#include "support/script_scene_fixture.h"

namespace {

class ScriptEval : public ScriptSceneTest {
protected:
    // Work 0 := initial, then `set_work 0 <expression>` runs as one command;
    // answers work 0.
    int32_t Eval(const std::string& expression, int32_t initial)
    {
        Load(0, {"set_work 0 " + expression + "\nidle"});
        m_g->m_SaveData.SetWork(0, initial);
        ScriptThread& t = Start(0, 0, 0);
        EXPECT_EQ(Script().ExecCommand(&t), 1) << expression;
        return Work(0);
    }
};

TEST_F(ScriptEval, EveryCode)
{
    m_g->m_SaveData.SetFlag(7);
    m_g->m_SaveData.SetWork(3, 44);
    m_g->m_SaveData.m_SavedWork[2] = 8;
    struct Case {
        const char* expression;
        int32_t expected;
    };
    const Case cases[] = {
        {"[]", 10}, // the end code alone gives the initial value
        {"[5 =]", 5},      {"[5 +=]", 15},     {"[5 -=]", 5},      {"[3 *=]", 30},
        {"[3 /=]", 3},     {"[3 %=]", 1},      {"[6 &=]", 2},      {"[6 ^=]", 12},
        {"[5 |=]", 15},    {"[2 3 ==]", 0},    {"[3 3 ==]", 1},    {"[2 3 !=]", 1},
        {"[-2 3 <]", 1},   {"[-2 3 >]", 0},    {"[3 3 <=]", 1},    {"[2 3 >=]", 0},
        {"[0 !]", 1},      {"[7 !]", 0},       {"[2 0 &&]", 0},    {"[2 3 &&]", 1},
        {"[6 3 &]", 2},    {"[6 3 |]", 7},     {"[6 3 +]", 9},     {"[6 3 -]", 3},
        {"[6 neg]", -6},   {"[6 3 ^]", 5},     {"[6 3 *]", 18},    {"[-7 2 /]", -3},
        {"[-7 2 %]", -1},  {"[0 ~]", -1},      {"[f7]", 1},        {"[f8]", 0},
        {"[w3 5 +]", 49},  {"[v2]", 8},
        // Wrapping and the division cases.
        {"[65536 65536 *]", 0},
        {"[2147483647 1 +]", INT_MIN},
        {"[7 0 /]", 0},
        {"[7 0 %]", 0},
        {"[0 /=]", 0},
        {"[0 %=]", 0},
        {"[-2147483648 -1 /]", INT_MIN},
        {"[-2147483648 -1 %]", 0},
        {"[-2147483648 neg]", INT_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Eval(c.expression, 10), c.expected) << c.expression;
    }
    CrtSrand(1);
    EXPECT_EQ(Eval("[rand]", 0), 41);
}

TEST_F(ScriptEval, LimitsAndUnknownCodesAreLoggedNotFatal)
{
    struct Case {
        std::string expression;
        int32_t expected;
        const char* logged;
    };
    std::string hundred = "[";
    for (int i = 0; i < 102; ++i) {
        hundred += "1 ";
    }
    for (int i = 0; i < 99; ++i) {
        hundred += "+ ";
    }
    hundred += "]";
    const Case cases[] = {
        {"[#0x30]", 10, "未知の式値です。"},
        {"[-]", -10, "short of entries"},
        {hundred, 109, "values dropped"}, // three pushes found the stack full
        {"[v9]", 0, "only 8 saved work values"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        const int32_t value = Eval(c.expression, 10);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(value, c.expected) << c.expression;
        EXPECT_EQ(CountOf(log, c.logged), 1u) << log;
    }
}

TEST_F(ScriptEval, AnExpressionLoopingThroughAnInlineJumpEndsItsThread)
{
    // The loop spends the whole work of a turn in its first command: it
    // could never end, so the thread ends.
    Load(0, {"set_work 0 [back: {goto back}]\nidle"});
    ScriptThread& t = Start(0, 0, 0);
    testing::internal::CaptureStderr();
    Frame();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(t.m_bActive, 0);
    EXPECT_EQ(CountOf(log, "the thread yields"), 1u) << log;
    EXPECT_EQ(CountOf(log, "needs more than a turn's work"), 1u) << log;
}

TEST_F(ScriptEval, AnInlineCommandThatLeavesTheScriptEndsTheExpression)
{
    // The call moves the thread into script 1; the reader over script 0
    // cannot go on there, and the next inline command must not read script
    // 1's short code at script 0's positions.
    std::string tail;
    for (int i = 0; i < 40; ++i) {
        tail += "{set_work 6 [1]} ";
    }
    Load(0, {"set_work 0 [{call 1 0} " + tail + "5 =]\nidle"});
    Load(1, {"idle"});
    m_g->m_SaveData.SetWork(0, 10);
    ScriptThread& t = Start(0, 0, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Script().ExecCommand(&t), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountOf(log, "left script 0, expression ended"), 1u) << log;
    EXPECT_EQ(t.m_bActive, 0) << "the thread ends";
    EXPECT_EQ(Work(0), 10);
    EXPECT_EQ(Work(6), 0);
}

TEST_F(ScriptEval, InlineCommandsRunAndPushTheResultRegister)
{
    Script().m_nResult = 42;
    EXPECT_EQ(Eval("[{set_work 5 [9]} 1 +]", 10), 43);
    EXPECT_EQ(Work(5), 9);

    // Scan mode: every value is 1, the inline command still runs (so the
    // expression ends where it should), nothing is stored.
    Load(0, {"set_work 0 [{goto skip} 0 0 skip: 7 =]\nidle"});
    Script().m_cRunMode = 2;
    m_g->m_SaveData.SetWork(0, 10);
    ScriptThread& t = Start(0, 0, 0);
    const uint32_t start = t.m_dwPc;
    t.m_dwPc = start + 2; // the work operand's last byte
    EXPECT_EQ(Script().EvalExpression(&t, 10), 1);
    EXPECT_EQ(t.m_dwPc, m_files[0].size() - 1) << "past the end code, on the idle";
    Script().m_cRunMode = 0;
}

TEST_F(ScriptEval, ActorsResolveToWorkIndices)
{
    ScriptThread& t = Thread(3, 0);
    t.m_wActor = 3;
    m_g->m_SaveData.m_anPartner[0] = 255;
    m_g->m_SaveData.m_anPartner[1] = 104; // character 4 stands in work 4
    struct Case {
        uint16_t operand;
        uint16_t actor; // of the thread
        uint16_t expected;
        const char* logged; // "" none
        size_t boxes;
    };
    const Case cases[] = {
        {254, 3, 3, "", 0},
        {0x0105, 3, 9, "", 0}, // character id 4
        {0xEF, 3, 4, "", 0},   // partner slot 1
        {0xEE, 3, 0, "(partner)", 0},
        {0x0100 + 44, 3, 0, "(chr=43)", 0},
        {254, 0xFFFF, 0, "(this)", 1},
        {0xFFFF, 3, 0xFFFF, "", 0},
        {255, 3, 255, "", 0},
        {7, 3, 7, "", 0},
        {20, 3, 20, "GetActor chr no hen!!", 1}, // reported, kept
    };
    for (const Case& c : cases) {
        s_boxes.clear();
        t.m_wActor = c.actor;
        uint16_t actor = c.operand;
        testing::internal::CaptureStderr();
        Script().SCP_GETACTOR(&actor, &t);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(actor, c.expected) << c.operand;
        EXPECT_EQ(s_boxes.size(), c.boxes) << c.operand;
        if (*c.logged != '\0') {
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.operand << log;
        }
    }
}

} // namespace
