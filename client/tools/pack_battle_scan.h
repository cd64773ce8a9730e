#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CBattle;
class CPackList;
struct BtChrWork;
struct BtScriptThread;

// The battle action-script scanner of the pack tool: walks one function of a
// battle script, follows its branches, calls and threads, and lists the
// effects, sound effects, models and character textures its commands load.
// Every other command runs on the tool's battle with the tool-scan word set,
// so the walk advances as the battle's own decode-only walk does.

// The tool's battle: the battle's constructor run on zero-filled storage of
// its own, and its destructor at the end.
class CToolBattle {
public:
    CToolBattle();
    ~CToolBattle();
    CToolBattle(const CToolBattle&) = delete;
    CToolBattle& operator=(const CToolBattle&) = delete;

    CBattle& Get() { return *m_pBattle; }

private:
    void* m_pBlock;
    CBattle* m_pBattle;
};

// A walk stops after this many commands.
constexpr uint32_t kBattleScanStepLimit = 40480;
// Nested scans (branch fall-throughs, calls, threads) go at most this deep.
constexpr uint32_t kScanNestLimit = 512;

// The commands the scanner leaves to the battle: whether an opcode has a
// handler, and the call of it with the thread on the opcode's byte (the call
// steps past the opcode and runs the handler).
struct stBattleScanCommands {
    bool (*m_pHas)(uint8_t opcode);
    int (*m_pRun)(CBattle& battle, uint8_t opcode, BtChrWork* self, BtScriptThread* thread);
};

// The battle's own command table.
const stBattleScanCommands& BattleCommandTable();

// The code offset of function `function` of a script: false (a console line,
// a failure of the run) when the header or the table entry lies past the end.
bool BattleFunctionEntry(const std::vector<uint8_t>& script, uint32_t function, uint16_t* entry);

// Scans function `function` of `script` and adds what it loads to `list`,
// each file after IsSkippedEntry over the whole list; stops when the list is
// full. Files are found under `root`. Answers the number of records added.
// `battle` is the tool's battle: the script goes into one of its records
// (the first kScriptRecordBytes, as a battle loads it: code past them ends
// its branch with a line) and its tool-scan word is 1 only while a command
// runs.
int ScanBattleScript(const std::string& root, uint32_t function, const std::vector<uint8_t>& script,
                     CBattle& battle, CPackList& list,
                     const stBattleScanCommands& commands = BattleCommandTable());

// The character texture of an id: "<folder>/ch%05x.itc" of its low 20 bits,
// the folder "monster" for kind 9, "apl" for kind 8, else "chr".
std::string ChrTexturePath(uint32_t id);

// Chip n of the script's chip list (32-bit ids from offset 6, ended by
// 0xFFFFFFFF): false when the list ends before it or runs past the script's
// end (said once on the console); else the name "ch%05x" of the id's low
// 20 bits and the folder "monster" for kind 9, else "chr".
bool GetScriptChipName(std::string& name, std::string& folder, uint32_t n,
                       const std::vector<uint8_t>& script);
