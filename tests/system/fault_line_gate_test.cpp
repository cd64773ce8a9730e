/*
 * Checks that FaultLineGate prints a repeating fault line once and counts the rest. A kind of
 * fault is told apart by owner, site and format; Close reports the repeats of each kind and
 * forgets them, so the same lines can print again. While a FaultLineScope is alive, DebugPrint
 * goes through its gate as well. Output is observed through Capture, so each call whose text
 * matters has to run inside one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/log_lines.h"
#include "system/debug_print.h"
#include "system/fault_line_gate.h"
#include "system/log_capture.h"

namespace {

// Counts newlines, so a last line without one would not be counted.
size_t Lines(const std::string& log)
{
    size_t lines = 0;
    for (char c : log) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

} // namespace

TEST(FaultLineGate, ALinePrintsOncePerOwnerAndKindItsRepeatsCountedAtTheClose)
{
    auto gate = std::make_unique<FaultLineGate>();
    std::string log = Capture([&] {
                          for (int pass = 0; pass < 1000; ++pass) {
                              gate->SetOwner(4);
                              gate->Print("thread %d is not one of 0-3\n", 9);
                              // The number changes on every pass but the format does not, so this
                              // is one kind and only "slot 0" is printed.
                              gate->Print("slot %d names nothing\n", pass);
                              gate->SetOwner(5);
                              gate->Print("thread %d is not one of 0-3\n", 9);
                          }
                      }).log;
    EXPECT_EQ(Lines(log), 3u) << log;
    EXPECT_NE(log.find("slot 0 names nothing"), std::string::npos) << log;
    // 1000 passes with 3 prints each make 3000 calls; 3 were printed.
    EXPECT_EQ(gate->Repeats(), 2997u);
    log = Capture([&] { gate->Close("battle"); }).log;
    EXPECT_EQ(Lines(log), 3u) << log;
    EXPECT_NE(log.find("battle: repeated 999 more times: slot 0 names nothing\n"),
              std::string::npos)
        << log;
    // Two lines with the same text, one for owner 4 and one for owner 5.
    EXPECT_EQ(CountOf(log, "repeated 999 more times: thread 9 is not one of 0-3"), 2u) << log;
    // The second Close has nothing left to report and prints nothing, so the log holds just the
    // line printed after it.
    log = Capture([&] {
              gate->Close("battle");
              gate->Print("thread %d is not one of 0-3\n", 9);
          }).log;
    EXPECT_EQ(log, "thread 9 is not one of 0-3\n") << "a closed scope says its lines again";
}

TEST(FaultLineGate, TwoInstructionsSharingAFormatAreTwoKindsOfFault)
{
    auto gate = std::make_unique<FaultLineGate>();
    gate->SetOwner(4);
    const std::string log = Capture([&] {
                                for (int pass = 0; pass < 100; ++pass) {
                                    for (uint32_t op : {0x4Du, 0x4Eu}) {
                                        // Both instructions use the same format and owner, so the
                                        // site is what keeps them apart. Of 200 calls, 2 print and
                                        // 198 count as repeats.
                                        gate->SetSite(op);
                                        gate->Print("%s: actor selector %d is not self\n",
                                                    op == 0x4Du ? "cas_part_scale"
                                                                : "cas_part_move_rand",
                                                    9);
                                    }
                                }
                            }).log;
    EXPECT_EQ(Lines(log), 2u) << log;
    EXPECT_NE(log.find("cas_part_scale: actor selector 9"), std::string::npos) << log;
    EXPECT_NE(log.find("cas_part_move_rand: actor selector 9"), std::string::npos) << log;
    EXPECT_EQ(gate->Repeats(), 198u);
}

TEST(FaultLineGate, WhileActiveItTakesEveryDebugPrintLineMadeLinesByTheirText)
{
    auto gate = std::make_unique<FaultLineGate>();
    const std::string log = Capture([&] {
                                FaultLineScope active(gate.get());
                                for (int pass = 0; pass < 100; ++pass) {
                                    DebugPrint("texture \"%s\" could not be loaded\n", "a.itp");
                                    // A bare "%s" says nothing about the kind, so such lines are
                                    // told apart by their text. That makes three kinds here, and
                                    // 300 - 3 = 297 repeats.
                                    DebugPrint("%s", "made line one\n");
                                    DebugPrint("%s", "made line two\n");
                                }
                            }).log;
    EXPECT_EQ(Lines(log), 3u) << log;
    EXPECT_EQ(gate->Repeats(), 297u);
    EXPECT_EQ(FaultLineGate::Active(), nullptr);
    const std::string after = Capture([&] { DebugPrint("%s", "made line one\n"); }).log;
    EXPECT_EQ(after, "made line one\n") << "outside the scope nothing is held back";
}

TEST(FaultLineGate, PastItsTableNewLinesAreCountedNotPrinted)
{
    auto gate = std::make_unique<FaultLineGate>();
    const std::string log = Capture([&] {
                                for (uint32_t owner = 0; owner < 5000; ++owner) {
                                    // Each owner makes a new kind, so 5000 kinds overrun the
                                    // table. The ones that find no room still count in Repeats,
                                    // and Close sums them up in one line.
                                    gate->PrintFor(owner, "record %u faults\n", owner);
                                }
                            }).log;
    EXPECT_LT(Lines(log), 1000u);
    EXPECT_GT(gate->Repeats(), 4000u);
    const std::string closed = Capture([&] { gate->Close("scene"); }).log;
    EXPECT_NE(closed.find("more fault lines of other kinds, not printed"), std::string::npos);
}
