#pragma once

#include <string>

#include "game/main/cglobal.h"
#include "game/main/effect/effect_fixture.h" // LiveBlocks
#include "game/main/field/ccompass.h"
#include "support/null_global_fixture.h"
#include "support/sample_field.h"
#include "support/sample_minimap.h"
#include "support/temp_root.h"

// The sample field's minimap bounds: its minimap node's plan 4 units in on
// every side.
constexpr float kSampleMapBound = sample_minimap::kPlanHalf - 4.0f;

// The started global object in a temp root with a minimap, ready to load
// the sample field (support/sample_field.h).
class MapTest : public NullGlobalTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes the sample field's files under "data/".
    void WriteSampleField(const sample_field::stOptions& options = {});
    void WriteData(const std::string& relative, const std::string& bytes);
    // LoadMap of the field's map record; the log in m_log.
    int LoadMap(const std::string& name = sample_field::kMapName);
    // LoadOPS2 of "ops/<name>" into the field's placement; the log in m_log.
    int LoadPlacement(const std::string& name = "test.op2");
    // The sample map and its placement.
    void LoadSampleField();
    CMapModel& Map() { return m_g->m_Map; }
    stObject& Object(int i) { return m_g->m_Map.m_OPS.m_pObject[i]; }

    TempRoot m_temp;
    CCompass m_compass;
    std::string m_log;
};
