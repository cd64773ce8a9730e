#pragma once

#include <cstdint>

#include "system/cmatrix.h"
#include "system/cvector.h"

class CKeyAnime2s;
class CMeshPart;
class CNodeAnime;
struct CBoneSet;
struct CIKJoint;
struct CIndexPack;
struct CIndexPackSP;
struct CMaterial;
struct CVPTree;
struct CVertexPack;
struct FrameController;

// One node of a loaded model tree, and the handle through which the game
// holds a whole model (its root). A node keeps its name, matrices, place in
// the tree, flag words, geometry (packs, materials, mesh part, collision
// triangle lists, box tree), animation, bones, light, camera, glow and cell
// data. Geometry, controllers and matrix animations may be shared with
// other instances of the same model through the registries; the node then
// holds one reference.
//
// Nodes live in arena blocks: NewModelNode allocates one (zero-filled, then
// Init), DeleteModelNode frees one whose data was released.
class CModelNode {
public:
    static constexpr int32_t kNameBytes = 40;
    static constexpr int32_t kFileNameBytes = 16;
    static constexpr int32_t kPlugSlots = 16;
    static constexpr int32_t kMaxChild = 127;
    static constexpr int32_t kPoseTableSize = 16;

    // m_flags bits.
    static constexpr uint32_t kFlagDeferred = 0x2;
    static constexpr uint32_t kFlagSpecial = 0x4;
    static constexpr uint32_t kFlagHidden = 0x20;
    static constexpr uint32_t kFlagSpecial2 = 0x100;
    static constexpr uint32_t kFlagShapes = 0x200 | 0x400 | 0x800;
    static constexpr uint32_t kFlagSphere = 0x400;
    static constexpr uint32_t kFlagCylinder = 0x800;
    static constexpr uint32_t kFlagIKParent = 0x1000;
    static constexpr uint32_t kFlagIK = 0x2000;
    static constexpr uint32_t kFlagLight = 0x10000;
    static constexpr uint32_t kFlagCellByPosition = 0x1000000;
    static constexpr uint32_t kFlagGround = 0x4000000;
    // m_flags2 bits.
    static constexpr uint32_t kFlag2Visited = 0x1;
    static constexpr uint32_t kFlag2WorldValid = 0x10;
    static constexpr uint32_t kFlag2Static = 0x20;
    static constexpr uint32_t kFlag2NeverStatic = 0x40;

    // Cells of m_cell besides 0-63.
    static constexpr uint8_t kCellSpecial = 253;
    static constexpr uint8_t kCellNone = 254;
    static constexpr uint8_t kCellUnknown = 255;

    using DrawFunc = void (*)(CModelNode* node, const CMatrix& world);

    CModelNode();

    // --- Lifetime (cmodelnode.cpp) --------------------------------------------------------
    // The initial state; frees nothing.
    CModelNode* Init();
    // Frees everything the node owns and every node below it (their blocks
    // too), then Init with m_parent kept. `releaseTextures` drops the
    // texture references of the mesh part's entries.
    CModelNode* Release(int32_t releaseTextures);
    // Ends the object; its data must have been released before.
    void Destroy() { this->~CModelNode(); }
    // Grows the child tables (with `names`, the name table too); capacity 0
    // frees them. See the file's notes.
    CModelNode* SetChildCapacity(int32_t capacity, int32_t names);
    void FreeChildNames();
    void ReleaseMeshPart();
    // The mesh part (or, without one, the node's own packs) released; no
    // packs afterwards.
    void ReleaseGeometry();
    void ReleaseAnime();
    void ReleaseMatrixAnime();
    void ReleaseGlowKeys();
    static void ReleaseVertexPacks(CVertexPack* packs, int32_t count);
    static void ReleaseIndexPacks(CIndexPack* packs, int32_t count);
    // Over the subtree: visit mark cleared, colour (1, 1, 1, 1), colour
    // offset 0.
    void ResetColorTracks();

    // --- Searches and setters (cmodelnode_search.cpp) ----------------------------------------
    CModelNode* Find(const char* name, int32_t skip);
    CModelNode* FindExactOrPrefix(const char* name, int32_t skip);
    CModelNode* FindByFlags(uint32_t bits, int32_t index, int32_t* counter);
    CModelNode* FindByDisplayName(const char* name, int32_t skip);
    CModelNode* FindPrefixFromEnd(const char* name);
    CModelNode* FindParentOf(const CModelNode* node);
    CModelNode* FindBoneSetNode();
    CModelNode* GetBoneChainTop();
    // The name after a cell prefix.
    const char* GetDisplayName() const;
    int SetFlags(uint32_t bits);
    int ClearFlags(uint32_t bits);
    int AddFlags(uint32_t bits);
    int RemoveFlags(uint32_t bits);
    int SetFlags2(uint32_t bits);
    int ClearFlags2(uint32_t bits);
    int SetUserWord(uint32_t value);
    int SaveFlags();
    int RestoreFlags();
    int SaveRenderType();
    int RestoreRenderType();
    int SetRenderType(int32_t type);
    int SetRenderTypeExcept(int32_t type, int32_t keep1, int32_t keep2);
    int MarkEffectKinds();

    // --- Geometry (cmodelnode_split.cpp, cmodelnode_kinds.cpp) -------------------------------
    // Collision triangle lists of a special node; drops vertex data the
    // node no longer needs. 1 when lists were built.
    int BuildSplitIndexLists(int32_t keepVertexData);
    int ClearSplitIndexLists();
    int HasGeometry() const;
    int IsDrawable() const;
    int IsSpecial() const;
    int IsLight() const;
    int IsCamera() const;
    int CalcBoundingBox();
    // On the root with all four arguments 0; the other forms are its own
    // recursion. 1, or 0 when the list block cannot be had.
    int BuildNodeLists(CModelNode* owner, int32_t a, int32_t b, int32_t c);
    int NeedsListing();
    int32_t CountRenderGroups() const;
    int ReplaceTexture(int32_t oldSlot, int32_t newSlot);
    int SetMaterialTexture(const char* materialName, int32_t slot);
    int ResolveMaterialTextures(int32_t textureWord);

    // --- Animation, statistics, textures (cmodelnode_stats.cpp) ------------------------------
    int PlayAnimeKey(const char* segment, int32_t startTime, int32_t index);
    int GetCurrentAnimeKey(float time, const char** nameOut);
    int CalcScreenStats(const CMatrix& view, const CMatrix& projection, int32_t* visible,
                        int32_t* shown, int32_t* total);
    int64_t CalcMemorySize(int32_t withDynamic) const;
    int RaiseTextureLevels(int32_t level);
    int ClearTextureLevels(int32_t level);
    int ShowMaterial(const char* materialName, int32_t show, int32_t recursive);

    // --- Mesh preparation and tree edits (cmodelnode_prepare.cpp) ----------------------------
    int PrepareMeshParts(int32_t recursive, int32_t force, int32_t extra);
    int HasBones() const;
    void RemoveChild(CModelNode* child, int32_t keep);
    int AssignCells(const CVector (*boxes)[2], const uint8_t* table);
    int AssignCell(const CVector (*boxes)[2], const uint8_t* table, const CMatrix* matrix);

    // The FrameController of plug slot `slot` (6 or 7), null when the slot
    // does not hold one.
    FrameController* GetFrameController(int32_t slot) const;
    // The length of a cell prefix of the name: 6 ("CDLnn-"), 7 (O, v, F),
    // else 0.
    int32_t PrefixLength() const;

    CMatrix m_matrix;
    CMatrix m_world;
    char m_name[kNameBytes];
    char m_filename[kFileNameBytes];
    char m_motionfile[kFileNameBytes];
    uint8_t m_cell;
    uint8_t m_effectkind;
    uint8_t m_cellfade;
    uint8_t m_reactmask;
    uint8_t m_groupmask;
    uint8_t m_shapeid;
    uint8_t m_maxchild;
    int8_t m_numchild;
    uint8_t m_rendertype;
    uint8_t m_rendertypesave;
    uint8_t m_blendframes;
    uint8_t m_rendertype2;
    uint8_t m_lighttype;
    uint8_t m_camera1;
    uint8_t m_fov;
    uint8_t m_camera3[2];
    uint8_t m_boneflags;
    uint8_t m_haslists;
    uint8_t m_meshready;
    uint8_t m_isbone;
    uint8_t m_camera0;
    // List counts are 32 bits wide here, so no list of a large tree wraps.
    int32_t m_numlist0;
    int32_t m_numlist1;
    int32_t m_numlist2;
    uint16_t m_nummaterial;
    int16_t m_numvpack;
    int16_t m_numvpacksp;
    int16_t m_numanimat;
    float m_time;
    uint32_t m_flags;
    uint32_t m_flags2;
    float m_info;
    int32_t m_group;
    uint32_t m_flagssave;
    CVertexPack* m_vpack;
    CIndexPack* m_vpackindex;
    CIndexPackSP* m_vpackindexsp;
    CVPTree* m_vptree;
    DrawFunc m_drawfunc;
    DrawFunc m_drawfunc2;
    CMaterial* m_material;
    CVector* m_env;
    uint32_t m_userword;
    float* m_timesrc;
    int32_t* m_motion;
    CMatrix* m_animat;
    CVector m_offset;
    CNodeAnime* m_anime;
    CMatrix* m_extmatrix;
    CVector m_color;
    CVector m_coloradd;
    CIKJoint* m_ik;
    uint8_t* m_cdlo;
    int16_t m_blendtime;
    float m_light[5];
    CVector m_blendpose[3];
    CMeshPart* m_meshpart;
    uint32_t m_plugtype[kPlugSlots];
    uint8_t* m_plugdata[kPlugSlots];
    CMatrix* m_matrixhist;
    CVector m_sphere;
    CVector m_box[2];
    CBoneSet* m_bone;
    CVector m_lightcolor;
    int32_t m_alpharef;
    int32_t m_glowmode;
    float m_glow;
    CKeyAnime2s* m_glowkey;
    CModelNode* m_parent;
    CModelNode** m_child;
    char (*m_childname)[kNameBytes];
    CModelNode** m_list0;
    CModelNode** m_list1;
    CModelNode** m_list2;

private:
    void ListStep(CModelNode* owner, int32_t a, int32_t b, int32_t c);
    void AppendToList(CModelNode** list, int32_t* count);
    void ReleaseTextureRefs();
};

// A node block from the arena (tagged `tag`, at most 15 characters kept),
// zero-filled and initialised; null when the arena has no room.
CModelNode* NewModelNode(const char* tag);
// Destroys a released node and frees its block.
void DeleteModelNode(CModelNode* node);

// Copies at most `size` - 1 bytes of a name field of `fieldBytes` bytes
// into `out`, terminated.
void CopyNodeName(char* out, int32_t size, const char* field, int32_t fieldBytes);

// Skips tabs, line feeds, carriage returns and blanks from `*position`,
// then copies the token up to the next such character (at most 127,
// terminated) and advances the position. 1 when a token was read; 0 at the
// end of the text or when the token fills 127 characters.
int ReadToken(char* output, const char* text, int32_t* position);
