#pragma once

#include <cstdint>
#include <string>

class CPackList;

// The scenario step of the pack tool (mode 0x01): for each scenario, the
// packs the game's pack cache and preloader load for its map, and the
// preload and substitute lists.

// `source` of 4 or more characters names one scenario file; otherwise every
// "*.bin" of <root>/scena, in name order. False when a step failed.
bool AnalyzeScenarios(const std::string& source);
// Analyses one scenario file (a name inside <root>/scena). False when the
// file does not open or a step failed (said on the console).
bool AnalyzeScenario(const std::string& file);

// The map model pack <root>/cclm/map4/<scn>.mc2 of the model under the root.
void MakeMapModelPack(const std::string& root, const std::string& model, const std::string& scn);
// The automatic MC1 list text <root>/cclm/mc1/<scn>_2.txt: the footstep
// sounds of the map, the sounds of its placement, the sounds the scripts
// reported and the face lines of "_f.txt". `header` is the scenario's
// 84-byte header. False when it could not be written.
bool WriteMc1AutoList(const std::string& scn, const uint8_t* header);
// "se/<name>.vag" of a sound-effect number (empty without a sound table).
std::string MakeSeVagPath(int number);
// Adds the files the scenario's two MC1 list texts name.
void AddMc1ListTexts(const std::string& scn, CPackList& list);
// The placement packs: one ".mc3" per "load_ops" line of the scenario's
// source texts (under the tool's target folder) and <scn>.mc3.
void MakeOpsPacks(const std::string& scn);
// The face pack <scn>_zk.mcp and the picture pack <scn>_zp.mcp of what the
// scripts reported.
void MakeFacePack(const std::string& scn);
void MakeVisualPack(const std::string& scn);
