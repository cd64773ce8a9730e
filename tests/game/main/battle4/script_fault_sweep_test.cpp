#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/battle4/bt_script.h"
#include "support/battle_script_fixture.h"
#include "system/log_capture.h"

namespace {

// Every instruction of the battle scripts in a two-instruction loop,
// `top: <instruction>; cas_jump top`, with every operand byte absent or
// extreme: a broken script may repeat any fault tens of thousands of times
// in one step, and a step must still print no more than a handful of lines
// and end within the step's instructions.
class ScriptFaultSweep : public BattleScriptTest {
protected:
    static constexpr int kRecord = 4;
    static constexpr size_t kHandful = 8;

    // The instruction `op` with every operand byte `fill`; texts are runs
    // of `fill` cut by a zero byte every twelfth byte.
    std::vector<uint8_t> Instruction(uint8_t op, uint8_t fill, uint32_t f0)
    {
        const BtScriptOp& row = kBtScriptOps[op];
        const bool texts = row.m_Rule == BtLength::Text || row.m_Rule == BtLength::FileRef ||
                           row.m_Rule == BtLength::EffectObject ||
                           row.m_Rule == BtLength::ModelAnime;
        std::vector<uint8_t> bytes(300, fill);
        bytes[0] = op;
        if (texts) {
            for (size_t i = row.m_nTextAt + 12u; i < bytes.size(); i += 12) {
                bytes[i] = 0;
            }
        }
        // Its length, read as the runner reads it.
        std::vector<uint8_t> file = BuildBattleScript({""}).bytes;
        file.resize(f0);
        file.insert(file.end(), bytes.begin(), bytes.end());
        LoadRecord(kRecord, file);
        BtScriptThread* thread = Thread(kRecord, 0);
        thread->m_Ip = {kRecord, f0};
        thread->m_byFlags = kThreadRunning;
        uint32_t length = 0;
        EXPECT_TRUE(m_battle->InstructionLength(thread, &length)) << row.m_szName;
        thread->m_byFlags = 0;
        bytes.resize(length);
        return bytes;
    }

    // Loads the loop and runs two steps of it; answers the lines printed.
    std::string RunLoop(uint8_t op, uint8_t fill)
    {
        const BattleScriptCode header = BuildBattleScript({""});
        const uint32_t f0 = header.labels.at("f0");
        std::vector<uint8_t> file = header.bytes;
        file.resize(f0);
        const std::vector<uint8_t> instruction = Instruction(op, fill, f0);
        file.insert(file.end(), instruction.begin(), instruction.end());
        file.push_back(0x01); // cas_jump top
        file.push_back(static_cast<uint8_t>(f0));
        file.push_back(static_cast<uint8_t>(f0 >> 8));
        LoadRecord(kRecord, file);
        std::string log;
        for (int step = 0; step < 2; ++step) {
            log += Capture([&] {
                       if (step == 0) {
                           StartAt(kRecord, 0, f0, Actor(kRecord));
                       } else {
                           m_battle->m_fSubStepTime = kSubStep;
                           m_battle->RunChrScripts(Actor(kRecord), kRecord);
                       }
                   }).log;
        }
        return log;
    }
};

size_t Lines(const std::string& log)
{
    size_t lines = 0;
    for (char c : log) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

} // namespace

TEST_F(ScriptFaultSweep, EveryInstructionInALoopPrintsAHandfulOfLinesAStep)
{
    // Absent and extreme operands: no actor, thread, slot or record; the
    // ninth thread; the 99th frame; numbers past every table.
    const uint8_t fills[] = {0, 9, 99, 200, 255};
    std::vector<std::string> flooding;
    for (int op = 1; op < 256; ++op) {
        if (kBtScriptOps[op].m_pHandler == nullptr) {
            continue;
        }
        for (uint8_t fill : fills) {
            SetTargets(kRecord, {5});
            m_bodies[kRecord].m_vPos = CVector(4.0f, 0.0f, 4.0f);
            s_boxes.clear();
            const std::string log = RunLoop(static_cast<uint8_t>(op), fill);
            const size_t lines = Lines(log);
            if (lines > kHandful || s_boxes.size() > kHandful) {
                flooding.push_back(std::string(kBtScriptOps[op].m_szName) + " " +
                                   std::to_string(fill) + ": " + std::to_string(lines) +
                                   " lines, " + std::to_string(s_boxes.size()) + " boxes; " +
                                   log.substr(0, 160));
            }
            for (BtScriptRecord& record : m_battle->m_aScript) {
                for (BtScriptThread& thread : record.m_aThread) {
                    thread.m_byFlags = 0;
                }
            }
        }
    }
    std::string names;
    for (const std::string& line : flooding) {
        names += line + "\n";
    }
    EXPECT_TRUE(flooding.empty()) << flooding.size() << " loops flood the log:\n" << names;
}
