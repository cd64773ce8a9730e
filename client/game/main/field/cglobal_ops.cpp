/*
 * Loads a map's object placement and gives it up again. LoadOPS2 releases the old placement, locks
 * the matching object pack in the cache, parses the file, copies its records and then loads and
 * prepares one model for each object that isn't hidden. Last it hands mode, light range and fog to
 * the rest of the game and unlocks the pack. ReleaseOPS also clears the pointers that characters
 * and the script keep into the models, so a placement should be dropped only through it.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/field/map_textures.h"
#include "game/main/field/object_world.h"
#include "game/main/field/op2_file.h"
#include "graphics/it3_reader.h"
#include "graphics/model_new_textures.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/file_cache.h"
#include "system/handheld_calls.h"

namespace {

constexpr uint8_t kObjectPackKind = 3;
constexpr int kObjectPackFirstSlot = 6;
constexpr int kObjectPackLastSlot = 8;
constexpr uint16_t kObjectPackFlags = 16;
constexpr uint16_t kPackLock = 2;
constexpr uint32_t kModeFog = 0x10;
constexpr int32_t kPathBytes = CScript::kPathBytes;

// The base name of a path, lower case, without its extension.
void BaseName(char* out, size_t size, const char* path)
{
    // Only '/' separates folders here, so the path has to use that separator.
    const char* slash = std::strrchr(path, '/');
    const char* name = slash != nullptr ? slash + 1 : path;
    size_t n = 0;
    // Stops at the first '.', so "a/Room.v2.ext" gives "room". Names that are too long are cut,
    // with one byte kept for the terminator.
    for (; name[n] != '\0' && name[n] != '.' && n + 1 < size; ++n) {
        // The cast to unsigned char is required, as tolower is undefined for negative values,
        // which bytes above 127 can be in a plain char.
        out[n] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[n])));
    }
    out[n] = '\0';
}

// The sub key of the object pack: the character after '_' plus 256 times
// the next one, 0 without '_'.
uint16_t ObjectPackSubKey(const char* base)
{
    const char* underscore = std::strchr(base, '_');
    if (underscore == nullptr || underscore[1] == '\0') {
        return 0;
    }
    // For "_1a" this is 49 + 256 * 97 = 24881. With a single character after '_' the high byte is
    // the terminator, so "_a" gives 97.
    const auto low = static_cast<unsigned char>(underscore[1]);
    const auto high = static_cast<unsigned char>(underscore[2]);
    return static_cast<uint16_t>(low + 256 * high);
}

// The model file of an object name: the part from the first '.' (not the
// first character) to the last '.' is cut out, and ".it3" is added when
// no '.' is left.
void ObjectModelName(char* out, size_t size, const char* name)
{
    std::string text(name);
    // With "door.001.x", first is 4 and last is 8, so ".001" goes and "door.x" is left. "door.001"
    // has a single '.', keeps it and so gets no ".it3", while "lamp" becomes "lamp.it3".
    const size_t first = text.find('.', 1);
    const size_t last = text.rfind('.');
    if (first != std::string::npos && last != first) {
        text.erase(first, last - first);
    }
    // Sized for the input and its terminator, so NormalizePath must not make the text longer.
    std::vector<char> normal(text.size() + 1);
    NormalizePath(normal.data(), text.c_str());
    std::snprintf(out, size, "%s%s", normal.data(),
                  std::strchr(normal.data(), '.') == nullptr ? ".it3" : "");
}

// What a missing or refused file leaves in the placement.
void SetMissingDefaults(OPSInfo* ops)
{
    ops->m_Header = stOPSHeader{};
    // These follow the fresh header and cover what the rest of the load would have filled. The
    // object and light pointers are not touched, as ReleaseOPS has already reset them.
    ops->m_Shadow.m_byAlpha = 255;
    ops->m_Shadow.m_dwColor = 0xFFFFFFFFu;
    const float direction[4] = {0.0f, 0.0f, -1.0f, 0.0f};
    std::copy(direction, direction + 4, ops->m_Shadow.m_afDir);
    ops->m_nObject = 0;
    ops->m_nLight = 0;
    const float fog[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    std::copy(fog, fog + 4, ops->m_afFogColor);
    ops->m_fFogDensity = 1.0f;
    ops->m_fFogEnd = 100000.0f;
    ops->m_fFogStart = 100000.0f;
    std::fill(ops->m_afAmbient, ops->m_afAmbient + 4, 1.0f);
    ops->m_fOverflow = 0.0f;
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes)
{
    CSafeFile file;
    if (file.Open(path, "rb") == 0) {
        return false;
    }
    const int32_t size = file.GetSize();
    if (size < 0) {
        return false;
    }
    bytes->resize(static_cast<size_t>(size));
    // An empty file counts as read and leaves the parser to judge it. A short read counts as a
    // failure, so a partly filled buffer never reaches the parser.
    return size == 0 || file.Read(bytes->data(), 1, size) == size;
}

// The pack of the placement's object models in the cache slots 6-8, locked
// while the models load; the slot, or -1 without a pack.
int OpenObjectPack(CCC& ccc, const char* path)
{
    char base[kPathBytes];
    BaseName(base, sizeof(base), path);
    const auto key = static_cast<uint32_t>(CScript::GetScnFileId(base));
    const uint16_t subKey = ObjectPackSubKey(base);
    const uint32_t size = ccc.GetPackSize(key, subKey, kObjectPackKind);
    // Size 0 means there is no pack for this placement. The caller then goes on without a slot and
    // still tries to load each model by its path.
    if (size == 0) {
        return -1;
    }
    // Asked before the request below, since afterwards the pack would be found in its slot either
    // way.
    const bool held = ccc.FindSlot(key, subKey, kObjectPackKind) >= 0;
    const int slot =
        ccc.PickSlot(kObjectPackFirstSlot, kObjectPackLastSlot, key, subKey, kObjectPackKind);
    if (slot < 0) {
        DebugPrint("LoadOPS2: no cache slot for the object pack of \"%s\"\n", path);
        return -1;
    }
    uint16_t flags = kObjectPackFlags;
    if (!held && ccc.CheckMemory(4 * size, 0, 0) != 0) {
        flags |= CCC::kArchive;
    }
    ccc.Request(slot, key, subKey, size, true, flags, kObjectPackKind);
    // The request has to be finished before the slot's flags are set and its directory is looked
    // up.
    ccc.WaitSlot(slot);
    // The lock has no scope object of its own: LoadOPS2 clears it both on the refused-file path
    // and at its end, and a new early return there must do the same.
    ccc.SetFlags(slot, kPackLock);
    if (ccc.HasADR(slot)) {
        ccc.RequestADRFile(slot, path, 1, 1);
    }
    return slot;
}

// Marks a load as running for as long as the object lives and puts back the state found at the
// start. A load inside another one thus leaves the outer one marked busy. The destructor covers
// each return of LoadOPS2. Copying is barred because a second destructor would restore the state
// twice.
class LoadBusyScope {
public:
    LoadBusyScope() : m_previous(GetLoadBusy()) { SetLoadBusy(); }
    ~LoadBusyScope()
    {
        if (m_previous != 0) {
            SetLoadBusy();
        } else {
            ClearLoadBusy();
        }
    }
    LoadBusyScope(const LoadBusyScope&) = delete;
    LoadBusyScope& operator=(const LoadBusyScope&) = delete;

private:
    int32_t m_previous;
};

// Expects a zeroed object, as it sets only the fields that come from the record or have a default
// other than 0.
void FillObject(stObject* object, const stOp2Object& record)
{
    NormalizePath(object->m_szName, record.name);
    object->m_vPos = CVector(record.pos[0], record.pos[1], record.pos[2], record.pos[3]);
    object->m_vRot = CVector(record.rot[0], record.rot[1], record.rot[2], record.rot[3]);
    object->m_vScale = CVector(record.scale[0], record.scale[1], record.scale[2], record.scale[3]);
    object->m_dwFlags = record.flags;
    object->m_fFrame = record.shownFrame;
    object->m_wStart = record.startFrame;
    // The file's start and end frames are kept a second time as rest and open. SetMapObjFrame and
    // PlayMapObjAnime overwrite m_wStart and m_wEnd, so door movement needs these untouched
    // copies.
    object->m_wRest = record.startFrame;
    object->m_wFrame = record.startFrame;
    object->m_wEnd = record.endFrame;
    object->m_wOpen = record.endFrame;
    object->m_wSound = record.sound;
    object->m_bySpeed = record.speed;
    object->m_fAlpha = 1.0f;
    object->m_wLinkChr = 0xFFFF; // no character linked
}

void FillPlacement(OPSInfo* ops, const stOp2File& file)
{
    ops->m_Header = file.header;
    ops->m_dwMode = file.mode;
    // The packed colour holds alpha in the top byte, then red, green and blue. 0xFF804000 gives
    // red 128 / 255 = 0.502, green 0.251, blue 0 and alpha 1.
    ops->m_afFogColor[0] = static_cast<float>((file.fogColor >> 16) & 0xFF) / 255.0f;
    ops->m_afFogColor[1] = static_cast<float>((file.fogColor >> 8) & 0xFF) / 255.0f;
    ops->m_afFogColor[2] = static_cast<float>(file.fogColor & 0xFF) / 255.0f;
    ops->m_afFogColor[3] = static_cast<float>((file.fogColor >> 24) & 0xFF) / 255.0f;
    ops->m_fFogStart = file.fogStart;
    ops->m_fFogEnd = file.fogEnd;
    ops->m_fFogDensity = file.fogDensity;
    ops->m_dwLightWord = file.lightWord;
    std::copy(file.ambient, file.ambient + 4, ops->m_afAmbient);
    ops->m_fOverflow = file.overflow;
    ops->m_Shadow = file.shadow;
}

} // namespace

// Returns 0 when the placement was loaded and 1 when the path is unusable or the file is missing
// or refused. Lack of memory for objects, lights or a model is only reported, and the rest still
// loads.
int CGlobal::LoadOPS2(OPSInfo* ops, const char* path)
{
    // Comes before the path check, so the old placement is gone even when the call fails.
    ReleaseOPS(ops);
    if (path == nullptr || std::strlen(path) < 3) {
        return 1;
    }
    std::vector<char> normal(std::strlen(path) + 1);
    NormalizePath(normal.data(), path);
    const char* name = normal.data();
    DebugPrint("LoadOPS2( \"%s\")\n", name);

    LoadBusyScope busy;
    const int slot = OpenObjectPack(m_CCC, name);
    std::vector<uint8_t> bytes;
    stOp2File file;
    const bool opened = ReadWholeFile(name, &bytes);
    // A file that can't be read is treated like one with a wrong tag. The "cut short" message is
    // thus kept for files that were read but end too early.
    const Op2Result result =
        opened ? ParseOp2(bytes.data(), bytes.size(), &file) : Op2Result::WrongTag;
    if (result != Op2Result::Ok) {
        if (result == Op2Result::Truncated) {
            DebugPrint("LoadOPS2: \"%s\" is cut short (%zu bytes), refused\n", name, bytes.size());
        }
        SetMissingDefaults(ops);
        // The pack was locked before the file was opened, so this exit has to release it as well.
        if (slot >= 0) {
            m_CCC.ClearFlags(slot, kPackLock);
        }
        DebugPrint("Miss!!!!!!\n");
        return 1;
    }

    FillPlacement(ops, file);
    size_t count = file.objects.size();
    if (count > OPSInfo::kMaxObjects) {
        DebugPrint("LoadOPS2: \"%s\" places %zu objects, the %zu past %d are skipped\n", name,
                   count, count - OPSInfo::kMaxObjects, OPSInfo::kMaxObjects);
        // The count is stored in a byte below, so kMaxObjects must not go past 255.
        count = OPSInfo::kMaxObjects;
    }
    if (count > 0) {
        const auto blockSize = static_cast<int32_t>(sizeof(stObject) * count);
        if (CPU::NewMovable(&ops->m_pObject, blockSize, "stObject") == nullptr) {
            DebugPrint("LoadOPS2: no room for %zu objects\n", count);
            // The placement goes on without objects, and its lights, fog and mode still take
            // effect.
            count = 0;
        } else {
            // Zeroing makes each m_pModel null. Objects that get no model below keep that null,
            // which UpdateMapModel and ReleaseOPS test before they use it.
            std::memset(static_cast<void*>(ops->m_pObject), 0, static_cast<size_t>(blockSize));
        }
    }
    ops->m_nObject = static_cast<uint8_t>(count);
    if (!file.lights.empty()) {
        const auto blockSize = static_cast<int32_t>(sizeof(stLight) * file.lights.size());
        if (CPU::NewMovable(&ops->m_pLight, blockSize, "stLight") == nullptr) {
            DebugPrint("LoadOPS2: no room for %zu lights\n", file.lights.size());
        } else {
            std::memcpy(ops->m_pLight, file.lights.data(), static_cast<size_t>(blockSize));
            ops->m_nLight = static_cast<uint8_t>(file.lights.size());
        }
    }

    // Only the field's own placement has a map whose texture list the models can join.
    CMapModel* map = ops == &m_Map.m_OPS ? &m_Map : nullptr;
    // Read before any model is loaded, so the textures merged below are not counted twice in the
    // limit check.
    const int32_t mapTextures = map != nullptr ? map->m_nMapTex : 0;
    int32_t newTextures = 0;
    const int32_t sharingBase = ops->m_nLight > 0 ? 1 : 0;
    char previous[stObject::kNameBytes] = {};
    if (count > 0) {
        DebugPrint(" ::: object dupmesh %d ::: \n", sharingBase);
    }
    const CMatrix viewProjection = m_Camera.m_mView.Multiply(m_Camera.m_mProjection);
    for (size_t i = 0; i < count; ++i) {
        stObject* object = &ops->m_pObject[i];
        FillObject(object, file.objects[i]);
        // Objects a scene's pre-init function hid get no model.
        if ((m_Script.m_dwMapObjMask & (1u << (i % 32))) != 0) {
            // The mask has 32 bits and the index wraps, so object 33 answers to the same bit as
            // object 1. The object keeps its place and its data, so indices used elsewhere stay
            // valid.
            object->m_dwFlags |= stObject::kScriptHidden;
            continue;
        }
        object->m_pModel = NewModelNode("ops_frm");
        if (object->m_pModel == nullptr) {
            DebugPrint("LoadOPS2: no room for the model of object %zu\n", i);
            continue;
        }
        CModelNode* model = object->m_pModel;
        char modelName[stObject::kNameBytes + 8];
        ObjectModelName(modelName, sizeof(modelName), object->m_szName);
        char modelPath[kPathBytes];
        std::snprintf(modelPath, sizeof(modelPath), "data/map/objects/%s", modelName);

        // With lights in the placement the value is 3 for kOwnSpecial, 1 for kOwnVertices and 0
        // for neither. Without lights it is 2, 0 and 0. kOwnSpecial wins when both flags are set.
        int32_t sharing = sharingBase;
        if ((object->m_dwFlags & stObject::kOwnSpecial) != 0) {
            sharing |= 2;
        } else if ((object->m_dwFlags & stObject::kOwnVertices) == 0) {
            sharing = 0;
        }
        // Compares with the object just before this one only, so a run of equal names gives 1 for
        // the first and 0 for the others. The same name further on counts as new again.
        const int newName = std::strncmp(previous, object->m_szName, sizeof(previous)) != 0;
        std::memcpy(previous, object->m_szName, sizeof(previous));
        if (slot >= 0 && m_CCC.HasADR(slot)) {
            m_CCC.RequestADRFile(slot, modelPath, newName, 1);
        }
        // Cleared for each model so that MergeMapTextures below adds only what this LoadIt3 brings
        // in.
        ResetNewTextures();
        // A model that isn't found is reported, but its node stays and goes through the same setup
        // as the others.
        if (LoadIt3(model, modelPath, 0, sharing, 0, 1, 0, 0, 0) == 0) {
            DebugPrint("Not Found it3 of ops.\"%s\"\n", modelPath);
        }
        if (map != nullptr) {
            newTextures += MergeMapTextures(map);
        } else {
            static bool s_otherMap = false;
            DebugPrintOnce(s_otherMap,
                           "LoadOPS2: a placement outside the field's map keeps no texture list\n");
        }
        // Sets up the world matrix that UpdateTree uses at the end of this pass.
        BuildObjectWorld(object);
        // Stored once here, as UpdateMapModel picks between UpdateTree and UpdateFlat by it in
        // each evaluated step.
        object->m_bHasBones = model->HasBones() != 0 ? 1 : 0;
        DebugPrint(object->m_bHasBones != 0 ? "LoadOPS2 obj[%d] dup[%d] -BONE- : \"%s\"\n"
                                            : "LoadOPS2 obj[%d] dup[%d]        : \"%s\"\n",
                   static_cast<int>(i), sharing, modelName);
        // IsOffScreen later widens the screen border by a tenth of this radius.
        object->m_fRadius = stObject::GrowRadius(model, 0.0f);
        if ((object->m_dwFlags & stObject::kViewMatrix) != 0) {
            model->SetFlags(1);
        }
        if ((object->m_dwFlags & stObject::kOwnSpecial) != 0) {
            // Walks the matching nodes by number until the search finds no more.
            for (int32_t n = 0;; ++n) {
                CModelNode* node = model->FindByFlags(CModelNode::kFlagSpecial, n, nullptr);
                if (node == nullptr) {
                    break;
                }
                node->m_flags |= 0x40;
            }
        }
        ScpRemoveCodeFromNodeName(model, 10);
        model->SetupHierarchy();
        model->PrepareMeshParts(1, 0, 0);
        model->BuildNodeLists(nullptr, 0, 0, 0);
        TrimCollisionBounds(model, &object->m_vScale);
        RemapMeshBlendModes(model);
        // Gives the model a first pose at frame 0 before the regular updates reach it.
        model->UpdateTree(object->m_mWorld, &viewProjection, &m_Camera.m_mView, 0.0f, nullptr, 0);
    }
    // Only a warning: the models are already loaded and nothing is taken back.
    if (mapTextures + newTextures >= CMapModel::kMapTextures) {
        DebugPrint("テクスチャ多すぎ。マップとオブジェクトの合計枚数 %d\n",
                   mapTextures + newTextures);
    }

    ClearFileCache();
    // Must come before the fog test below, which reads the mode back through m_SaveData.
    m_SaveData.SetMode(ops->m_dwMode);
    const float distance = m_SaveData.m_ChrLightRange;
    // Guards the division and keeps the old attenuation for a range of 0. A range of 25 gives
    // 312.5 / 625 = 0.5, and doubling the range cuts the factor to a quarter.
    if (distance > 0.0f) {
        m_Window.SetLightAttenuation(0.0f, 0.0f, 312.5f / (distance * distance));
    } else {
        DebugPrint("LoadOPS2: character light distance %f, attenuation kept\n", distance);
    }
    CFog& fog = m_Map.m_Fog;
    // The file's fog values are stored whatever the mode says. The live fog below is changed only
    // when the mode has the fog bit, and otherwise stays as it was.
    std::copy(ops->m_afFogColor, ops->m_afFogColor + 4, fog.m_MapFog.m_afColor);
    fog.m_MapFog.m_fNear = ops->m_fFogStart;
    fog.m_MapFog.m_fFar = ops->m_fFogEnd;
    fog.m_MapFog.m_fDensity = ops->m_fFogDensity;
    if (m_SaveData.TestMode(kModeFog) != 0) {
        const float* c = ops->m_afFogColor;
        fog.SetColor(c[0], c[1], c[2], c[3]);
        fog.SetNear(ops->m_fFogStart);
        fog.SetFar(ops->m_fFogEnd);
        // The live fog gets density 0 and works by its near and far distances, while the file's
        // density is kept in m_MapFog.
        fog.SetDensity(0.0f);
        fog.Apply();
        fog.On();
        DebugPrint("FogSet! col = %d %d %d : start = %0.3f : end = %0.3f : den = %1.3f\n",
                   static_cast<int>(c[0] * 255.0f), static_cast<int>(c[1] * 255.0f),
                   static_cast<int>(c[2] * 255.0f), ops->m_fFogStart, ops->m_fFogEnd, 0.0);
    }
    // Held until here because the models above may be read from the pack.
    if (slot >= 0) {
        m_CCC.ClearFlags(slot, kPackLock);
    }
    DebugPrint("map texture count (LoadOPS2): %d\n", map != nullptr ? map->m_nMapTex : 0);
    return 0;
}

// Can be called on an empty placement or twice in a row: the reset below leaves null pointers and
// zero counts, so each part is skipped.
void CGlobal::ReleaseOPS(OPSInfo* ops)
{
    // The models go first, because their pointers are stored in the object block that is freed
    // after the loop.
    for (int i = 0; i < ops->m_nObject; ++i) {
        CModelNode*& model = ops->m_pObject[i].m_pModel;
        if (model != nullptr) {
            model->Release(1);
            DeleteModelNode(model);
            model = nullptr;
        }
    }
    // The marks are kept by object index, so one left over would apply to an unrelated object of
    // the next placement.
    std::fill(std::begin(m_abMapObjPending), std::end(m_abMapObjPending), uint8_t{0});
    if (ops->m_pObject != nullptr) {
        CPU::DelMovable(ops->m_pObject);
    }
    if (ops->m_pLight != nullptr) {
        CPU::DelMovable(ops->m_pLight);
    }
    *ops = OPSInfo{};
    // Every character lets go of its node, also those switched off or not
    // marked as standing: a kept node would be freed memory.
    for (int i = 0; i < m_SaveData.m_ChrWorkNum && m_SaveData.m_ChrWork != nullptr; ++i) {
        ChrWork& chr = m_SaveData.m_ChrWork[i];
        chr.m_pStandNode = nullptr;
        // Node, matrix and yaw belong together, so all three go back to the state of standing on
        // nothing.
        chr.m_mStandNode.SetIdentity();
        chr.m_fStandNodeYaw = 0.0f;
    }
    // The script's attachments hold nodes of the same models and would dangle in the same way. The
    // object numbers go with them.
    std::fill(std::begin(m_Script.m_apAttachNode), std::end(m_Script.m_apAttachNode), nullptr);
    std::fill(std::begin(m_Script.m_awAttachObject), std::end(m_Script.m_awAttachObject),
              uint16_t{0});
}

// Resets only the lighting part: lights, light word, shadow and ambient. Objects, models and fog
// stay, so this doesn't replace ReleaseOPS. The values also differ from those for a missing file,
// for example shadow alpha 128 instead of 255. The result is 1 in each case.
int CGlobal::ResetOPSInfo(OPSInfo* ops)
{
    if (ops->m_pLight != nullptr) {
        CPU::DelMovable(ops->m_pLight);
        // The pointer is cleared at once so that a later ReleaseOPS doesn't free the block again.
        ops->m_pLight = nullptr;
    }
    ops->m_nLight = 0;
    ops->m_dwLightWord = 0;
    // Wipes the whole record, so it has to come before the alpha and direction are set.
    ops->m_Shadow = stShadowRecord{};
    std::fill(ops->m_afAmbient, ops->m_afAmbient + 4, 1.0f);
    ops->m_fOverflow = 1.0f;
    ops->m_Shadow.m_byAlpha = 128;
    const float direction[4] = {-0.5f, -1.1f, 0.5f, 0.0f};
    std::copy(direction, direction + 4, ops->m_Shadow.m_afDir);
    return 1;
}
