#pragma once

#include <cstdint>

#include "system/cmatrix.h"
#include "system/cvector.h"

class CKeyAnime2s;
class CSafeFile;
struct CDrawEnv;
class CMeshPart;
struct stUpdateArgs;
class CNodeAnime;
struct CBoneSet;
struct CIKJoint;
struct CIndexPack;
struct CIndexPackSP;
struct CMaterial;
struct CVPTree;
struct CVertexPack;
struct FrameController;
struct stModelHit;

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
    static constexpr uint32_t kFlagIKParent = 0x1000; // swing joint
    static constexpr uint32_t kFlagIK = 0x2000;       // limb root
    static constexpr uint32_t kFlagIKKeep = 0x4000;
    static constexpr uint32_t kFlagLight = 0x10000;
    static constexpr uint32_t kFlagLimbMiddle = 0x40000;
    static constexpr uint32_t kFlagLimbEnd = 0x80000;
    static constexpr uint32_t kFlagLookAt = 0x400000;
    static constexpr uint32_t kFlagIKModes =
        kFlagIKParent | kFlagIK | kFlagIKKeep | kFlagLimbMiddle | kFlagLimbEnd | kFlagLookAt;
    static constexpr uint32_t kFlagBillboard = 0x1;
    static constexpr uint32_t kFlagBillboardYaw = 0x8;
    static constexpr uint32_t kFlagBillboardScale = 0x10;
    static constexpr uint32_t kFlagBillboardPitch = 0x20000;
    static constexpr uint32_t kFlagAnimated = 0x100000;
    static constexpr uint32_t kFlagSpringFloat = 0x200000;
    static constexpr uint32_t kFlagCellByPosition = 0x1000000;
    static constexpr uint32_t kFlagStiff = 0x2000000;
    static constexpr uint32_t kFlagGround = 0x4000000;
    // m_flags2 bits.
    static constexpr uint32_t kFlag2Visited = 0x1;
    static constexpr uint32_t kFlag2RestLocal = 0x4;
    static constexpr uint32_t kFlag2NoLocal = 0x8;
    static constexpr uint32_t kFlag2WorldValid = 0x10;
    static constexpr uint32_t kFlag2Static = 0x20;
    static constexpr uint32_t kFlag2NeverStatic = 0x40;
    static constexpr uint32_t kFlag2ExtReplace = 0x400;
    // The most children AddChild gives a node.
    static constexpr int32_t kMaxAddedChild = 64;

    // Cells of m_cell besides 0-63.
    static constexpr uint8_t kCellSpecial = 253;
    static constexpr uint8_t kCellNone = 254;
    static constexpr uint8_t kCellUnknown = 255;

    // A node's draw hook: called by the tree draw after the node with its
    // world matrix, the camera's matrices, the record, the node mask and the
    // colours.
    using DrawFunc = void (*)(CModelNode* node, const CMatrix& world, const CMatrix& view,
                              const CMatrix& projection, CDrawEnv* env, int32_t mask,
                              const CVector& colour, const CVector& add);
    // The arguments of a projected-texture pass, as the part draw and the
    // second draw hook get them.
    struct stProjectedPass {
        CMatrix view;
        CMatrix projection;
        CMatrix projector;
        CVector light[3];
        float fade = 0.0f;
        int32_t texture = -1;
    };
    using ProjectedDrawFunc = void (*)(CModelNode* node, const stProjectedPass& pass);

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
    // The same for materials whose first texture name is `textureName`.
    int SetTextureByTextureName(const char* textureName, int32_t slot);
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

    // --- Motion set-up, pose transitions, glow (cmodelnode_motion.cpp) -----------------------
    // The node's own controller ("keymat"), when it has none. 1; 0 when the
    // arena has no room.
    int CreateAnime();
    // Saves the pose the subtree blends from into the motion's frame `to`
    // over `steps` frames, for the update's negative times. 0 for a null
    // node or the stop node, else 1.
    int SaveBlendPose(int32_t from, int32_t to, int32_t steps, CModelNode* stop);
    // The glow in 0..1 while glow sub target 1 is drawn, else -1.
    float GetGlowValue();
    // An empty glow track ("glowmat") when the node has none. 1; 0 when the
    // arena has no room.
    int CreateGlowKeys();

    // --- Per-frame update (cmodelnode_update.cpp) ---------------------------------------------
    // Brings the tree to a time: node times, colours, world matrices, IK and
    // springs, bone palettes, billboards. `view` may be null (no
    // billboards); a non-null `boneMode` lets bone nodes update in the
    // recursive form; `keep` leaves the frame's update marks as they are.
    int Update(const CMatrix& parent, const CMatrix* view, const CMatrix* camera2, int32_t time,
               const CMatrix* boneMode, int32_t keep);
    int UpdateTree(const CMatrix& parent, const CMatrix* view, const CMatrix* camera2, float time,
                   const CMatrix* boneMode, int32_t keep);
    int UpdateNode(const CMatrix& parent, const CMatrix* view, const CMatrix* camera2, float time,
                   const CMatrix* boneMode, int32_t keep);
    // The light update: no IK, springs or palettes. 1.
    int UpdateFlat(const CMatrix& parent, const CMatrix* view, float time);
    int UpdateSimple(const CMatrix& parent, float time);
    // How often a palette pass had to update the whole tree again because a
    // skinned node came before its bones in the flat list.
    static int64_t sm_paletteReruns;

    // --- Tree queries and edits (cmodelnode_tree.cpp) -----------------------------------------
    // Locals of this node and its ancestors at `time` in front of `source`
    // (with `start`, *out starts as the source). The tree is not changed. 1.
    int CalcWorldMatrix(const CMatrix& source, float time, CMatrix* out, int32_t start);
    int CalcWorldMatrix(const CMatrix& source, int32_t time, CMatrix* out, int32_t start);
    // Locals from this node down to `target` in front of `source`; 1 when
    // the target lies below.
    int CalcWorldMatrixTo(const CMatrix& source, float time, CModelNode* target, CMatrix* out);
    int CalcWorldMatrixTo(const CMatrix& source, int32_t time, CModelNode* target, CMatrix* out);
    int IsShown() const;
    // Moves every updated world matrix of the subtree by (x, y, z) minus
    // the reference's translation (by default this node's world). 1.
    int MoveWorldTo(float x, float y, float z, const CMatrix* reference);
    CModelNode* GetRoot();
    CModelNode* GetIKRoot();
    // A new child named `name` ("none" for null), at `index` (appended when
    // negative or past the end), with a name unique in the tree; null when
    // the node has 64 children or the arena has no room.
    CModelNode* AddChild(const char* name, int32_t index);
    // Appends an existing node; 0 when the child table is full.
    int AttachChild(CModelNode* node);
    // The node's name, or "<name>(n)" with the smallest n from 1, so that no
    // other node of the tree has it (at most 39 characters).
    void MakeUniqueName();
    // The node takes `name` when no node of its tree (this one included)
    // has it, else "<name>(n)" with the smallest free n from 0 (at most 39
    // characters). 1.
    int RenameUnique(const char* name);
    // The node's IK joint ("setik") when it has none. 1; 0 when the arena
    // has no room.
    int CreateIK();

    // --- IK and swing chains (cmodelnode_ik.cpp) -----------------------------------------------
    // Rewrites m_matrix by the node's IK modes before its world matrix is
    // composed. 1 when a swing joint was pushed by a neighbour.
    int SolveIK(const CMatrix& parent, float time);
    void EndSwing();
    void EndLookAt();
    void EndLimb();
    void EndIK4000();
    void StartSwing();
    void StartLimb();
    void StartIK4000();
    // Aims at `target`, or at the window's default look target for null.
    void StartLookAt(CVector* target);
    void ReleaseIK();
    int ResetIKTree();
    int SetPointGroup(uint8_t value, uint32_t mask);
    int SetPointGroup2(uint8_t value, uint32_t mask);
    int SetPointGroup3(uint8_t value, uint32_t mask);

    // --- Skinning palettes and relative matrices (cmodelnode_palette.cpp) ---------------------
    // The matrix of `target` relative to this node at `time` (the locals on
    // the path below this node); the identity when the target is not below.
    CMatrix* CalcRelativeMatrix(CMatrix* out, CModelNode* target, int32_t time);
    CMatrix* CalcRelativeStep(CModelNode* target, const CMatrix& parent, CMatrix* out,
                              int32_t time);
    // The same from this node itself, each local without its axis scales.
    CMatrix* CalcRelativeMatrixNoScale(CMatrix* out, CModelNode* target, int32_t time);
    CMatrix* CalcRelativeStepNoScale(CModelNode* target, const CMatrix& parent, CMatrix* out,
                                     int32_t time);
    // The subtree's animation length in frames.
    int32_t GetMaxFrame();
    static int NullHook(void*, void*, void*, void*, void*, void*, void*, void*, void*, void*);

    // --- Skeleton set-up (cmodelnode_skeleton.cpp) --------------------------------------------
    int SetupHierarchy();
    int SetupBoneParts(CModelNode* root);
    int SetupBoneLengths(CModelNode* root);
    CModelNode* ShareSkinPalettes();
    int Rename(const char* newName, const char* oldName);
    static constexpr int32_t kMaxIKTargets = 8;
    void CollectIKTargets(CModelNode** list, int32_t* count);
    void SetIKTargets(CModelNode* const* list, int32_t count);
    void SetIKTargetsByGroup(CModelNode* const* list, const int32_t* count);
    void DistributeIKTargets();

    // --- Visibility cells (cmodelnode_cells.cpp) -----------------------------------------------
    // Marks the cells seen from the window's look-at point (the reflection
    // pass's point while it runs) in the window's cell table: each cell
    // whose box holds the point, with the cells it lists. 1; 0 without a cell
    // table (the marks stay as they were).
    int UpdateVisibleCells();
    // One draw's step of the node's cell fade: up towards 30 while its cell
    // is marked, down towards 0 while not. False when the node is not drawn
    // (its cell unmarked and already faded out).
    bool StepCellFade();

    // --- Collision queries (cmodelnode_collide_*.cpp) -------------------------------------------
    // Tree queries of the root against the collision triangles of the nodes
    // of list 0, in node space (world point minus the node's world
    // translation). A root without node lists answers 0 and leaves the
    // outputs. Queries share the box trees' visited bits: game thread only.
    static constexpr int32_t kGroupPlainToo = 80001;
    static constexpr int32_t kGroupCounted = 80000;

    // Whether the sphere touches a triangle of the collision parts of the
    // tree's nodes with flag 0x4 (group 0 unless `withGroups`), or of this
    // node alone without `wholeTree`. The first contact's plane (d in w) and
    // squared distance are written; 1, else 0 with the outputs untouched.
    int HitSphere(const CVector& centre, float radius, int32_t wholeTree, int32_t withGroups,
                  CVector* planeOut, float* distSqOut);
    // The position that pushes the sphere out of the nodes that `mask`
    // selects: the mean horizontal push of steep contacts and the highest
    // rest height of flat ones (+ `lift`), over up to `contacts` contacts
    // (at least 1). 1 with positionOut's x, y, z written, else 0.
    int PushOutSphere(uint32_t mask, const CVector& centre, float radius, CVector* positionOut,
                      int32_t contacts, float lift);
    // With `listSize` > 0 and `ids`: the distinct groups of the touched
    // nodes, at most listSize - 1 through the slots and always a closing 0.
    // With `hit`: the nearest contact. Else 1 at the first contact.
    // `undoYaw` and `undoTilt` turn the centre against the node's yaw and
    // tilt first.
    int QuerySphere(uint32_t mask, const CVector& centre, float radius, stModelHit* hit,
                    int32_t** ids, int32_t listSize, int32_t withGroups, int32_t undoYaw,
                    int32_t undoTilt);
    // QuerySphere's list and any modes over group-0 nodes; the nearest mode
    // takes contacts whose normal rises at least `minimumUp` and answers
    // where the sphere rests on the contact.
    int QueryGround(uint32_t mask, const CVector& centre, float radius, float minimumUp,
                    stModelHit* hit, int32_t** ids, int32_t listSize);
    // Whether the sphere moved from start to end touches a triangle at the
    // end, at the start or where its centre crosses a plane; `wallsOnly`
    // leaves out triangles facing up (unit normal z 0.5 or more).
    int HitSweptSphere(uint32_t mask, const CVector& start, const CVector& end, float radius,
                       int32_t wallsOnly);
    // With `positionOut`: the nearest of those contacts, its centre position
    // and distance from the start (1), else 0 with both outputs untouched.
    // Without: 1 at the first contact.
    int SweepSphere(uint32_t mask, const CVector& start, const CVector& end, float radius,
                    CVector* positionOut, float* distanceOut);
    // Where the segment from origin to end crosses a triangle, the nearest
    // crossing to origin in `hit`. Group mode 0 tests group-0 nodes, else
    // the others and answers the crossed node's group without a record.
    int QuerySegment(uint32_t mask, const CVector& end, const CVector& origin, stModelHit* hit,
                     int32_t groupMode, int32_t stopAtFirst);
    // Resolves a move of the sphere against the collision parts (see the
    // file). `nodeList` (capacity entries, the -1 markers included) whose
    // first entry is -1 receives the nodes the move reaches, each followed
    // by -1.
    int MoveSphere(CVector* positionOut, const CVector& start, const CVector& move, float radius,
                   int32_t callbackMode, int32_t groupFilter, int32_t callBack,
                   int32_t groundOnly, int32_t* touchedOut, CModelNode** touchedNodeOut,
                   int16_t* nodeList, int32_t nodeListCapacity, int32_t kind, int32_t edges);
    // Steps the sphere along the path offsets from *step (see the file):
    // -1 for a contact that ends the query, -2 when the step advanced past
    // a blocked step, else the step reached.
    int HitSpherePath(const CMatrix& mover, uint32_t mask, const CMatrix& base, float radius,
                      float* distanceOut, CVector* path, int32_t pathLength, int32_t* step,
                      float* boxCentreOut, float* normalOut, int32_t mode, int32_t* groundOut,
                      int32_t push, CMatrix** groundMatrixOut, int16_t* nodeList,
                      int32_t nodeListCapacity);

    // --- Tree draw (cmodelnode_draw.cpp) ----------------------------------------------------------
    // Draws the tree brought to the current time by the update: the flat
    // form over the root's drawable list when it has one, else this node and
    // its children. Nodes pass by `mask` (against m_flags, -1 every node);
    // deferred nodes go to the model draw list with the layer of their group.
    // Null colours are (1, 1, 1, 1) and (0, 0, 0, 0); `addOverride` replaces
    // the add of render types 9, 44, 45, 51, 52. A root named "fogset..."
    // applies its fog first. 1; 0 when no display list is open. The first
    // matrix is not read.
    int Draw(const CMatrix& placement, const CMatrix& view, const CMatrix& projection,
             CDrawEnv* env, int32_t mask, const CVector* colour, const CVector* add,
             int32_t blend, int32_t cull, const CVector* addOverride);
    // A combined update and draw of the subtree at `time` (an integer time):
    // see DrawNode.
    int DrawAtTime(const CMatrix& parent, const CMatrix& view, const CMatrix& projection,
                   CDrawEnv* env, int32_t mask, int32_t time, const CVector* colour,
                   const CVector* add, int32_t blend, int32_t cull);
    // Sets each node's time (through its FrameController plugs without a
    // plug hook) and world matrix from `parent`, marks it updated and, unless
    // it is kept out of the reflection pass (0x20000), draws it: cells of a
    // tree with a table, "CDL" nodes of unmarked cells left out with their
    // subtree, a "fogset" root's fog, qualifying nodes with 0x40 drawn or
    // deferred (without matrices), then children, then the draw hook. 1; 0
    // when no display list is open.
    int DrawNode(const CMatrix& parent, const CMatrix& view, const CMatrix& projection,
                 CDrawEnv* env, int32_t mask, float time, const CVector* colour,
                 const CVector* add, int32_t blend, int32_t cull);

    // A projected-texture pass over the tree: the projector looks from
    // `position` along `direction`, its matrix is scaled into texture space
    // by a factor that shrinks with `distance` past 80; nodes with 0x10 and
    // 0x40 draw with CMeshPart::DrawProjected under clamped addressing and
    // blend mode 2, "CDL" nodes of unmarked cells left out with their
    // subtree. 1; 0 when no display list is open.
    int DrawProjectedPass(const CMatrix& view, const CMatrix& projection, const CVector& position,
                          const CVector& direction, float distance, const CVector light[3],
                          float fade, int32_t texture);
    // The pass over this node and its subtree, then the second draw hook.
    void DrawProjectedNode(const stProjectedPass& pass);

    // --- Nearest key and render-type swap (cmodelnode_nearest.cpp) -----------------------------
    // The squared distance from `point` to the nearest frame of the matrix
    // animation, else to the nearest segment of the position track (at least
    // two keys), with its index and the animation time there (interpolated
    // along the segment); else to the node's world position with index and
    // time -1. Outputs may be null.
    float NearestKeySq(const CVector& point, int32_t* indexOut, float* timeOut);
    // The same as a distance.
    float NearestKey(const CVector& point, int32_t* indexOut, float* timeOut);
    // The same with the point taken relative to the parent's world position.
    float NearestKeyInParent(const CVector& point, int32_t* indexOut, float* timeOut);
    float NearestKeyInParent2(const CVector& point, int32_t* indexOut, float* timeOut);
    // The time on the position track nearest to `point` (a single key's
    // time, else interpolated along the nearest segment) with the position,
    // rotation quaternion and scale of the controller there. Without keys 0,
    // with the local matrix's translation, rotation and scale (w 1). Outputs
    // may be null.
    float GetPoseNearPoint(const CVector& point, CVector* position, CVector* rotation,
                           CVector* scale);
    // Every node of the subtree of render type `from` gets `to`. 0.
    int ReplaceRenderType(int32_t from, int32_t to);

    // --- Library services (cmodelnode_services.cpp) ------------------------------------------
    // Every node of the subtree not among the `count` listed loses its
    // matrix animation. 1.
    int ReleaseMatrixAnimeExcept(CModelNode* const* list, int32_t count);
    // Plug slot 6 or 7 holding a FrameController: the first that does, else
    // the first empty one, which receives a fresh controller block. 0 when
    // both hold other types or the arena has no room.
    int32_t AddFrameControllerPlug();
    // `n` default materials in place of the node's own (white, alpha the
    // integer 255, texts empty). 0; n = 0 (or no room, logged) changes
    // nothing.
    int CreateMaterials(int32_t n);
    // Rebuilds the node lists as BuildNodeLists does, each node keeping
    // its m_flags2 bits 0x40 and 0x20.
    int RebuildNodeLists(CModelNode* owner, int32_t a, int32_t b, int32_t c);
    // Nodes of the subtree.
    int32_t CountNodes() const;

    // --- Copies (cmodelnode_copy.cpp) ------------------------------------------------------------
    // Releases this node and makes it a deep copy of `source`'s tree: names,
    // matrices, flags, light, camera, bounds, IK joint, plugs, motion
    // (shared unless private), geometry (shared through the vertex-pack
    // registry unless the pack options ask for own packs), bone set and
    // children ("dup" nodes). 1; 0 for no source or a source inside this
    // tree (which the release would free).
    int DuplicateTree(CModelNode* source, int32_t privateMotions, int32_t packOptions);
    // Shares or copies the source's packs with a mesh part of their own,
    // copies its collision lists, box tree and materials. 1; 0 for no source.
    int CopyGeometryFrom(CModelNode* source, int32_t packOptions);
    // Replaces this node's plugs, controller, matrix animation and glow
    // track by the source's (plugs and matrix animation are dropped for no
    // source); the pose the node had goes to pose-table entry 15. 0.
    int CopyMotionFrom(CModelNode* source, int32_t privateMotions, int32_t setAnimated);
    // CopyMotionFrom on every node of the subtree from the node of the same
    // name in `other`, where there is one. 1.
    int CopyMotionTree(CModelNode* other, int32_t privateMotions, int32_t setAnimated);

    // --- The model cache (cmodelnode_cache.cpp) -----------------------------------------------------
    // Releases this node, then copies the cached tree of `fileName` into it
    // (unless `noCopy`): 1 when the cache held it; otherwise the file is
    // loaded into the cache entry first (the held tree released) and the
    // entry index (0) answers.
    int LoadIt3Cached(const char* fileName, int32_t noCopy, int32_t privateMotions,
                      int32_t packOptions, int32_t meshOption, int32_t unused, int32_t onMemory);
    // Copies the motion of the cached tree of `fileName` onto this tree's
    // nodes of the same names (setting their animated bit): 1 when the
    // cache held it; otherwise the file is loaded into the cache entry and
    // applied to it as a motion file first, and the entry index answers.
    int LoadTempMotion(const char* fileName, int32_t privateMotions);
    // Holds a copy of this tree in the free cache entry under `fileName`:
    // the entry index; 1 when the cache already holds the name; 0 when the
    // entry is taken.
    int CacheTreeCopy(const char* fileName, int32_t privateMotions, int32_t packOptions);

    // --- Motion files (cmodelnode_motion_file.cpp) -------------------------------------------------
    // Reads the motion chunks of an open ".it3" file into the nodes of this
    // tree: each "INFO" names a node ("root" none; with `prefixRetry` a
    // missing "Bone_", "Mesh_" or "Null_" name also finds the node under the
    // other two prefixes) whose plugs, controller and matrix animation the
    // following chunks replace; nodes the file does not name lose their
    // matrix animation. 1; 0 when a chunk is refused (logged; the node being
    // read loses its controller and matrix animation).
    int ApplyMotionFile(CSafeFile* file, int32_t privateMotions, int32_t prefixRetry);
    // ApplyMotionFile on "<model directory>/<fileName>" (lower-cased). 0
    // when the file does not open.
    int LoadMotion(const char* fileName, int32_t privateMotions, int32_t prefixRetry);

    // --- Segment queries on special nodes (cmodelnode_named_query.cpp) ----------------------------
    // The nearest crossing (from a) of segment a-b with the collision
    // triangles of this node, or with `useLists` of every list-0 node of the
    // tree, each node picked by name and flags: the two letters after its
    // cell prefix match `pattern1` ('*' any letter), or its first letter
    // and then both match `pattern2`; its m_flags then need a bit of that
    // pattern's include mask (when not 0) and none of its exclude mask.
    // Nodes of a group, and nodes of hidden cells while the cell test is on
    // (a node with a cell table turns it on for the query), are left out.
    // 1 with the world point in `hitOut` (when given); the first hit ends
    // the query with `stopAtFirst`. 0 when none.
    int QuerySegmentNamed(const char* pattern1, uint32_t include1, uint32_t exclude1,
                          const char* pattern2, uint32_t include2, uint32_t exclude2,
                          const CVector& a, const CVector& b, CVector* hitOut,
                          int32_t stopAtFirst, int32_t useLists);
    // 1 when the segment crosses the box of a list-0 node with a box or
    // sphere shape, unless it ends at least 1 inside that box on every side.
    int HitKindBoxes(const CVector& start, const CVector& end);

    // --- Collision shapes (cmodelnode_shapes.cpp) -------------------------------------------------
    // The sphere shapes of the subtree (those with m_flags2 bit 0x1; bone
    // nodes only while the window allows them) against a sphere. A touching
    // shape node answers 1 and, with a list, is appended to it (*count
    // counts). A node without a sphere shape answers the first nonzero
    // answer of its children when no list is given, else 0.
    int HitShapeSphere(const CVector& centre, float radius, CModelNode** list, int32_t* count);
    // The same against the segment a-b widened by `radius`, measured from
    // each node's position; `closest` receives the segment's point nearest
    // to the last node tested. `segmentBox` (minimum, maximum) is the
    // segment's box, made from a and b when null.
    int HitShapeSegment(const CVector& a, const CVector& b, float radius, CModelNode** list,
                        int32_t* count, CVector* closest, const CVector* segmentBox);
    // Pushes the shapes of this model, placed at positions[*index] and the
    // base's translation, out of the shapes of `other`, advancing *index
    // while a pair cannot be pushed apart (at most 64 pushes per pair and
    // position). -1 on a ground contact (with `groundOut` and
    // `groundMatrix` set) or when the positions are used up, -2 when the
    // index advanced, else the index reached.
    int CollideShapes(const CMatrix& base, CModelNode* other, CVector* positions,
                      int32_t positionCount, int32_t* index, int32_t mode, int32_t* groundOut,
                      int32_t respond, CMatrix** groundMatrix, uint32_t exclude);
    // -1 on the first pair of shapes of this model (placed at base +
    // offset) and of `other` whose world boxes overlap, reported to the hit
    // callback unless `mode` is 0; 0 when none does or `position` lies
    // outside the coarse window around `base`.
    int TouchShapes(const CVector& base, CModelNode* other, const CVector& position,
                    const CVector& offset, int32_t mode);

    // The local matrix the node's motion gives at its time, else m_matrix.
    CMatrix CurrentLocal();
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
    ProjectedDrawFunc m_drawfunc2;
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
    // The node's alpha (0 to 1) and visible byte (0 or 1) the scenario's
    // node routines set; a new node has 1 and 1. The draw reads neither.
    float m_alpha;
    uint8_t m_visible;
    CModelNode* m_parent;
    CModelNode** m_child;
    char (*m_childname)[kNameBytes];
    CModelNode** m_list0;
    CModelNode** m_list1;
    CModelNode** m_list2;

private:
    // The local matrix the motion gives at `time` (controller, matrix
    // frame, blend from the saved pose, pose table); false when none does.
    // `length` is the blend's length argument; with `needLength` the blend
    // runs only when the low five bits of m_blendframes are set.
    bool AnimatedLocal(float time, int32_t length, int32_t mode, bool needLength, CMatrix* out);
    // Plug slots 6 and 7 map the time; `nodeTime` follows where the
    // controller asks for it.
    float MapPlugTime(float time, float* nodeTime) const;
    void UpdateColors(float time, bool clamp);
    void InheritColors(bool always);
    CMatrix BoneLocal(float time, bool flatForm, bool* usesParent);
    void ApplyBillboard(const CMatrix& parent, const CMatrix& view);
    void UpdateFlatStep(stUpdateArgs& args);
    void PalettePass(const stUpdateArgs* args, const CMatrix& parent, const CMatrix* view,
                     const CMatrix* camera2);
    void WritePalette();
    void SpringStep();
    float BoneStretch(float animated, bool differenceTest) const;
    bool SolveSwing(const CMatrix& parent);
    void SolveLimbRoot(const CMatrix& parent);
    void SolveLimbMiddle(const CMatrix& parent);
    void SolveLookAt(const CMatrix& parent, float time);
    void AimAt(const CVector& goal, const CMatrix& parent);
    void ListStep(CModelNode* owner, int32_t a, int32_t b, int32_t c);
    void TakeUniqueName(const char* wanted, int32_t firstSuffix);
    void DuplicateBones(const CModelNode& source);
    void CopyPacks(const CModelNode& source, int32_t packOptions);
    void CopySplitLists(const CModelNode& source);
    void CopyController(const CNodeAnime& from, int32_t privateMotions);
    void CopyMatrixAnime(const CModelNode& source, int32_t privateMotions);
    void AppendToList(CModelNode** list, int32_t* count);
    void ReleaseTextureRefs();
    // Tree draw steps (cmodelnode_draw.cpp).
    bool PassesDrawTest(int32_t mask) const;
    void NodeColours(const CVector& colour, const CVector& add, const CVector* addOverride,
                     CVector* colourOut, CVector* addOut) const;
    void DrawDirect(const CMatrix& view, const CMatrix& projection, CDrawEnv* env,
                    const CVector& colour, const CVector& add, int32_t blend, int32_t cull,
                    const CVector* addOverride, int32_t savedRef, int32_t savedRef2);
    void Defer(const CMatrix& view, const CMatrix& projection, const CVector& colour,
               const CVector& add, const CVector* addOverride, bool fade);
    void DrawFlat(const CMatrix& view, const CMatrix& projection, CDrawEnv* env, int32_t mask,
                  const CVector& colour, const CVector& add, int32_t blend, int32_t cull,
                  const CVector* addOverride);
    void DrawRecursive(const CMatrix& view, const CMatrix& projection, CDrawEnv* env,
                       int32_t mask, const CVector& colour, const CVector& add, int32_t blend,
                       int32_t cull, const CVector* addOverride);
    void DrawShapeMarker(const CMatrix& view, const CMatrix& projection, const CModelNode& root);
    // The draw hook with the caller's colours, combined with the node's where
    // its controller inherits them.
    void CallDrawHook(const CMatrix& view, const CMatrix& projection, CDrawEnv* env,
                      int32_t mask, const CVector& colour, const CVector& add);
    // Applies the fog of a "fogset..." root; true when its range is empty and
    // fog is to be off for the tree's draw.
    bool ApplyRootFog();
    // Whether the node is a "CDL" cell node whose cell is not marked while
    // the cell marks apply.
    bool InHiddenCell() const;
};

// A node block from the arena (tagged `tag`, at most 15 characters kept),
// zero-filled and initialised; null when the arena has no room.
CModelNode* NewModelNode(const char* tag);
// Destroys a released node and frees its block.
void DeleteModelNode(CModelNode* node);

// Fills `count` matrices that turn the rotation of `start` into that of
// `end` (axis scales dropped); the translations blend too with
// `blendTranslation`, else every matrix takes the end's.
void BuildBlendMatrices(CMatrix* out, const CMatrix& start, const CMatrix& end, int32_t count,
                        int32_t blendTranslation);

// Circles as (x, y, radius): -1 when they do not meet or share their
// centre, 1 when they touch (one point), else 2 points.
int CircleIntersect2D(const CVector& c1, const CVector& c2, CVector* points);

// The plug slot's controller block set to its initial state (trailing
// words 0): 1; for an empty slot the block size a new one needs (3,356).
int InitFrameControllerPlug(uint8_t** slot);

// Copies at most `size` - 1 bytes of a name field of `fieldBytes` bytes
// into `out`, terminated.
void CopyNodeName(char* out, int32_t size, const char* field, int32_t fieldBytes);

// Skips tabs, line feeds, carriage returns and blanks from `*position`,
// then copies the token up to the next such character (at most 127,
// terminated) and advances the position. 1 when a token was read; 0 at the
// end of the text or when the token fills 127 characters.
int ReadToken(char* output, const char* text, int32_t* position);
