#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "support/null_global_fixture.h"
#include "support/temp_root.h"
#include "tools/pack_scan.h"

// The global object on the null device with scenario scripts assembled into
// analysis buffers, the analysis mode on while a test runs, and a temp root
// whose "data" folder is the tool's root.
class PackScanTest : public NullGlobalTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Assembles the functions as the scenario of a slot; call Begin after.
    void Load(int slot, const std::vector<std::string>& functions);
    // A scene file in slot 0: its entry record names function `init` and
    // `reinit` of slot 0 (0xFF none); function i is placed at 0x400 (i + 1).
    void LoadScene(const std::vector<std::string>& functions, uint8_t init = 0xFF,
                   uint8_t reinit = 0xFF);
    // Puts the loaded buffers into the engine in analysis mode.
    void Begin();
    // Scans function `function` of `slot` from time `time` in m_context.
    int Scan(int slot, int function, bool follow, stScanResult& result, int32_t time = 0);
    // The records of a kind, in list order.
    std::vector<stUsedEntry> OfKind(uint8_t kind) const;

    TempRoot m_tree;
    std::array<std::vector<uint8_t>, kScanSlots> m_buffers;
    std::unique_ptr<CAnalysisRun> m_run;
    stScanContext m_context;
};
