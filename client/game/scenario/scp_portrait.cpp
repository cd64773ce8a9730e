// The portrait and picture commands: free-standing portraits that a script
// places, animates, waits for and releases, and the place-name picture
// card. While the pack-mode word asks for it, the pictures wait for the
// map's picture pack, which is let go again once the picture is made.
// Three commands of the family only step over their operands.
#include <string>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_pack_wait.h"
#include "game/scenario/script_thread.h"
#include "system/csafefile.h"
#include "system/cyr6calc.h"
#include "system/file_cache.h"
#include "system/file_names.h"
#include "tools/pack_used_lists.h"

namespace {

constexpr uint32_t kPackModePictures = 0x800;
constexpr uint16_t kPicturePackNumber = 1;
constexpr uint8_t kPicturePackKind = 7;
constexpr int kPicturePackFirst = 57;
constexpr int kPicturePackLast = 60;
constexpr int kWholeOrArchive = 2;
constexpr int kPicturePriority = 1;
constexpr int kPackWhole = 1;
constexpr int kPackArchive = 2;
constexpr uint16_t kInUseFlag = CCC::kForced;
constexpr int8_t kPackToolScan = 2;
constexpr uint8_t kVisualFolder = '$';
constexpr uint8_t kPortraitLayer = 0;
constexpr int kPortraitNameBytes = 32; // 31 and the terminator
constexpr int kPlaceNameBytes = 64;    // 63 and the terminator
constexpr int kSkipTextBytes = 128;    // 127 and the terminator
constexpr uint8_t kWaitAnime = 0;
constexpr uint8_t kReleasePortrait = 1;

// The picture's file as the archive knows it: "visual/<lower-case base
// name>.itp" of the data root, in short-name form.
std::string PicturePath(const char* name)
{
    const std::string base = GetBaseNameNoExt(name);
    const std::string path =
        std::string(g_pGlobal->m_Window.MakeDataPath("visual")) + "/" + base + ".itp";
    std::string normal(path.size() + 1, '\0');
    NormalizePath(normal.data(), path.c_str());
    normal.resize(std::char_traits<char>::length(normal.c_str()));
    return normal;
}

// Whether the picture may be made now: always while the pack-mode word does
// not ask for the picture pack; otherwise once the pack is in whole, is not
// available, or holds the picture's file. Outside immediate mode a pack
// still loading marks the thread as waiting for a pack and answers false.
bool PicturePackReady(CScript& script, ScriptThread* thread, const char* name)
{
    CGlobal& g = *g_pGlobal;
    const bool immediate = IsImmediateMode();
    while ((g.m_dwPackMode & kPackModePictures) != 0) {
        const int state = script.RequestPack(g.m_dwScenarioId, kPicturePackNumber, kPicturePackKind,
                                             kPicturePackFirst, kPicturePackLast, kWholeOrArchive,
                                             kPicturePriority);
        if (state == kPackWhole || state < 0) {
            break;
        }
        if (state == kPackArchive) {
            const std::string path = PicturePath(name);
            if (CSafeFile::IsOnMemory(path.c_str()) ||
                script.CheckPackReady(path.c_str(), g.m_dwScenarioId, kPicturePackNumber,
                                      kPicturePackKind, kPicturePackFirst, kPicturePackLast,
                                      1) != 0) {
                break;
            }
        }
        if (!immediate) {
            thread->m_btState |= ScriptThread::kThreadWaitsForPack;
            return false;
        }
    }
    thread->m_btState &= static_cast<uint8_t>(~ScriptThread::kThreadWaitsForPack);
    return true;
}

// Lets the picture pack go: no longer in use, and an archive's files leave
// the file cache.
void ReleasePicturePack()
{
    CCC& ccc = g_pGlobal->m_CCC;
    const int slot = ccc.FindSlot(g_pGlobal->m_dwScenarioId, kPicturePackNumber, kPicturePackKind);
    if (slot < 0) {
        return;
    }
    ccc.ClearFlags(slot, kInUseFlag);
    if (ccc.HasADR(slot)) {
        ClearFileCache();
    }
}

} // namespace

// Reads a picture command's operands to their end: a fault ends the thread,
// scan mode reports the name to the pack tool (in its walk) and moves past.
std::optional<int> CScript::PictureOperands(ScriptThread* thread, const ScriptOperands& in,
                                            const char* name, const char* command)
{
    if (!in.Ok()) {
        return OperandFault(thread, command);
    }
    if (m_cRunMode != 0) {
        if (m_cRunMode == kPackToolScan) {
            AddUsedName(name);
        }
        thread->m_dwPc = in.Position();
        return 1;
    }
    return std::nullopt;
}

int CScript::scp_portrait_create(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t id = in.U8();
    const int16_t left = static_cast<int16_t>(in.U16());
    const int16_t top = static_cast<int16_t>(in.U16());
    const int16_t right = static_cast<int16_t>(in.U16());
    const int16_t bottom = static_cast<int16_t>(in.U16());
    const int16_t x = static_cast<int16_t>(in.U16());
    const int16_t y = static_cast<int16_t>(in.U16());
    const uint16_t texWidth = in.U16();
    const uint16_t texHeight = in.U16();
    const uint16_t u0 = in.U16();
    const uint16_t v0 = in.U16();
    const uint16_t u1 = in.U16();
    const uint16_t v1 = in.U16();
    const uint32_t colour = in.U32();
    in.U8(); // the picture format: not used
    char name[kPortraitNameBytes] = {};
    in.Text(name, sizeof(name));
    if (const auto answer = PictureOperands(thread, in, name, "scp_portrait_create")) {
        return *answer;
    }
    if (!PicturePackReady(*this, thread, name)) {
        return 0;
    }
    g_pGlobal->m_Portrait.Create(id, left, top, right, bottom, x, y, texWidth, texHeight, u0, v0,
                                 u1, v1, colour, kVisualFolder, name, kPortraitLayer);
    // A row of portraits keeps the pack until its last one is made.
    ScriptOperands next = in;
    const bool another =
        next.Holds(next.Position()) && CommandHandler(next.U8()) == &CScript::scp_portrait_create;
    if (!another) {
        ReleasePicturePack();
    }
    thread->m_dwPc = in.Position();
    return 1;
}

int CScript::scp_portrait_anime(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t id = in.U8();
    const uint8_t kind = in.U8();
    const int32_t value0 = in.I32();
    const int32_t value1 = in.I32();
    const int32_t value2 = in.I32();
    if (const auto answer = EndOperands(thread, in, "scp_portrait_anime")) {
        return *answer;
    }
    g_pGlobal->m_Portrait.StartAnime(id, kind, value0, value1, value2);
    return 1;
}

int CScript::scp_portrait_wait(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t type = in.U8();
    const uint8_t id = in.U8();
    const uint8_t kind = in.U8();
    if (const auto answer = HoldOperands(*this, thread, in, "scp_portrait_wait")) {
        return *answer;
    }
    CPortraitMgr& portraits = g_pGlobal->m_Portrait;
    if (type == kWaitAnime && portraits.IsAnimating(id, kind) != 0) {
        return 0;
    }
    if (type == kReleasePortrait) {
        portraits.Release(id);
    }
    thread->m_dwPc = in.Position();
    return 1;
}

int CScript::scp_place_name2(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const int16_t x = static_cast<int16_t>(in.U16());
    const int16_t y = static_cast<int16_t>(in.U16());
    char name[kPlaceNameBytes] = {};
    in.Text(name, sizeof(name));
    in.U8(); // the picture number: not used by the card
    const uint16_t wait = in.U16();
    if (const auto answer = PictureOperands(thread, in, name, "scp_place_name2")) {
        return *answer;
    }
    if (!PicturePackReady(*this, thread, name)) {
        return 0;
    }
    g_pGlobal->m_Visual.Open(x, y, name, static_cast<float>(wait));
    ReleasePicturePack();
    thread->m_dwPc = in.Position();
    return 1;
}

int CScript::scp_skip_text(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    char text[kSkipTextBytes] = {};
    in.Text(text, sizeof(text));
    if (const auto answer = EndOperands(thread, in, "scp_skip_text")) {
        return *answer;
    }
    return 1;
}

int CScript::scp_load_anime_chip(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    in.U16();
    in.U8();
    in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_load_anime_chip")) {
        return *answer;
    }
    return 1;
}

int CScript::scp_disc_no(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_disc_no")) {
        return *answer;
    }
    return 1;
}
