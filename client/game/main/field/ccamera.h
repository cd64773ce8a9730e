#pragma once

#include <cstdint>

#include "game/main/field/camera_node_preset.h"
#include "game/main/field/camera_param.h"
#include "system/cmatrix.h"
#include "system/cvector.h"

class CBattle;
class CConfig;
class CModelNode;
class CGameClock;
class CGlobal;
class CSSaveData;
class CWindow;
struct BtChrObj;

// One timed move of camera parameters. Which components a kind uses: pitch
// and field of view x, roll y, yaw and distance z, the look-at point and the
// base vector x, y, z (w at the end), the angle move pitch, roll, yaw.
struct CameraMoveChannel {
    float m_afFrom[4];
    float m_afTo[4];
    uint32_t m_dwStart; // clock ms
    uint32_t m_dwTime;  // ms
    uint16_t m_wKind;   // 0 idle
    uint16_t m_wOption; // kinds 1, 4, 5: non-zero linear, 0 cosine ease
};

// Something the battle wants kept in view: a battle actor (key 0-22) or a
// named frame of its model.
struct LookTarget {
    static constexpr int kNameBytes = 40;
    CMatrix m_mWorld; // the frame's world matrix, refreshed each step
    char m_szName[kNameBytes]; // frame name; empty for the actor itself
    CModelNode* m_pNode;       // the frame found by name, or null
    float m_fSize;             // half-size of the box kept on screen around a frame
    uint16_t m_wKey;           // battle actor
    uint16_t m_wSpare;
};

// The camera region of the field map: its camera meshes and a segment query
// over them that answers the first crossing, the crossed polygon's normal
// and the number its mesh carries. The map hands one to the camera while it
// is loaded; without one the map has no camera meshes.
class CameraRegion {
public:
    struct Hit {
        CVector point;
        CVector normal;
        int32_t number = 0;
    };
    virtual ~CameraRegion() = default;
    virtual int32_t MeshCount() const = 0;
    virtual bool Query(const CVector& start, const CVector& end, Hit* hit) const = 0;
};

// The game's one camera: turns the parameter record of the save data
// (look-at, angles in degrees, distance, field of view, clip planes) into an
// eye, a view and projections once per logic step, and runs timed moves of
// those parameters on eight channels. Engine coordinates: z up, yaw 0 looks
// along +y, yaw 90 along +x.
class CCamera {
public:
    // Move kinds.
    static constexpr uint16_t kMoveTarget = 1;
    static constexpr uint16_t kMoveYaw = 2;
    static constexpr uint16_t kMoveRotate = 4;
    static constexpr uint16_t kMoveDistance = 5;
    static constexpr uint16_t kMoveEyeOffset = 6;
    static constexpr uint16_t kMoveRoll = 7;
    static constexpr uint16_t kMoveShake = 10;
    static constexpr uint16_t kMoveFov = 11;
    static constexpr uint16_t kMoveLookChr = 12;
    static constexpr uint16_t kMovePitch = 17;
    static constexpr uint16_t kMoveLookFrame = 14;
    // The look-target kinds never hold a waiter.
    static constexpr uint16_t kLookBoxCentre = 15;
    static constexpr uint16_t kLookTargetsFit = 16;

    static constexpr int kChannels = 8;
    static constexpr int kShakeChannel = 7;
    static constexpr uint16_t kAllChannels = 0xFFFF;
    static constexpr uint8_t kAnyChannel = 255;
    static constexpr uint8_t kNoNode = 255;
    static constexpr uint16_t kNoActor = 0xFFFF;

    // Bits of the record's flags.
    static constexpr uint16_t kFlagFixedEye = 0x1;
    static constexpr uint16_t kFlagShake = 0x2;
    static constexpr uint16_t kFlagLookPast = 0x4;
    // Bit of the update flags: distance and angles come from eye and look-at.
    static constexpr uint16_t kUpdateFromEye = 0x2;
    // Mode bits of the save data: the event bit (scripts, the battle and the
    // modal menus hold the player's control) and the free-follow bit of the
    // second mode word.
    static constexpr uint32_t kModeEvent = 0x20;
    static constexpr uint32_t kMode2NoRegion = 0x40;

    static constexpr float kDefaultFov = 0.2617994f;
    static constexpr float kDefaultNear = 10.0f;
    static constexpr float kDefaultFar = 400.0f;

    CCamera()
    {
        m_mSpare.SetIdentity();
        m_mProjection.SetIdentity();
        m_mView.SetIdentity();
        m_mFixedProjection.SetIdentity();
        m_mViewProj.SetIdentity();
        m_mEyeTrans.SetIdentity();
        m_mHeading.SetIdentity();
    }

    // Binds the record, sets the defaults and links to the global object's
    // clock, window, settings and save data.
    void Init(CameraParam* param);
    void SetDefaults();
    void SetTopView();

    void SetEyeOffset(float x, float y, float z);
    void SetEyeOffsetVec(const CVector& v) { SetEyeOffset(v.x, v.y, v.z); }
    void SetBaseAndTarget(float bx, float by, float bz, float tx, float ty, float tz);
    void SetTarget(float x, float y, float z);
    void SetTargetVec(const CVector& v);
    void SetEye(const CVector& v);
    CVector GetEye() const;
    CVector GetTarget() const;
    CVector GetEyeOffset() const;
    // Wrapped to [0, 360).
    void SetYaw(float degrees);
    void SetAngles(float yaw, float pitch, float roll);
    void SetPitch(float degrees);
    void SetRoll(float degrees);
    float GetRoll() const;
    float GetYaw() const;
    void SetDistance(float distance);
    float GetDistance() const;
    void AddDistance(float delta);
    // Never below 0.01.
    void SubDistance(float delta);
    void SetFov(float radians);
    float GetFov() const;
    // A value <= 0 becomes 10 (near) or 400 (far).
    void SetNearClip(float value);
    void SetFarClip(float value);
    void SetParamFlag(uint16_t bits);
    void ClearParamFlag(uint16_t bits);
    // The eye modes of SetEyeMode.
    static constexpr uint16_t kEyeFixed = 0; // the eye stays where it stands
    static constexpr uint16_t kEyeOrbit = 1; // the eye circles the look-at point
    // kEyeFixed: from the orbit to a fixed eye where it stands; kEyeOrbit:
    // from a fixed eye back to the orbit. Stops every move, then updates.
    void SetEyeMode(uint16_t mode);
    bool IsFixedEye() const
    {
        return m_pParam != nullptr && (m_pParam->m_wFlags & kFlagFixedEye) != 0;
    }
    void SetFollowChr(uint16_t chr);
    void ClearFollowChr();
    // Yaw input: with 45-degree snapping a turn to the next multiple of 45.
    void AddYaw(float degrees);
    void SetPendingYaw(float degrees) { m_fPendingYaw = degrees; }
    CVector GetViewVector() const;
    void SetFocusPoint(float x, float y, float z) { m_vFocus.Set3(x, y, z); }
    // The focus point := the battle actor's position plus its offset.
    void SetFocusFromActor(const BtChrObj* body);
    // `point` turned about z by the record's roll (the other way during a
    // battle), scaled by the distance and moved by the look-at.
    void TransformByRoll(CVector* out, const CVector& point) const;
    static CVector CalcOrbitOffset(const CVector& base, float pitch, float yaw, float distance);

    // Eye and look-at for a record: the debug free camera, the follow rules
    // and the orbit.
    void CalcEyeAndTarget(CameraParam* record, CVector* eye, CVector* target, uint8_t search);
    // The per-step calculation of eye, matrices and view values.
    void Update(int32_t value, uint8_t noYaw);
    // Turns the pending yaw by at most 200 degrees a second.
    void ApplyYawDelta();

    // Timed moves; a channel outside 0-7 is refused with a log.
    void MoveTarget(const CVector& goal, uint32_t time, uint16_t channel, uint16_t option);
    void MoveYaw(float yaw, uint32_t time, uint16_t channel);
    void MoveRotate(float yaw, float pitch, float roll, uint32_t time, uint16_t channel,
                    uint16_t option);
    void MoveDistance(float distance, uint32_t time, uint16_t channel, uint8_t unused,
                      uint16_t option);
    void MoveEyeOffset(const CVector& base, uint32_t time, uint16_t channel);
    void MoveRoll(float roll, uint32_t time, uint16_t channel);
    void MovePitch(float pitch, uint32_t time, uint16_t channel);
    void MoveFov(float fov, uint32_t time, uint16_t channel);
    void StartShake(float horizontal, float vertical, float countdown, uint32_t time,
                    uint16_t channel);
    // The look-at chases a battle actor (index below 23; 246 the acting
    // actor and its targets) or, outside a battle, a character.
    void MoveLookChr(uint16_t chr, uint32_t time, uint16_t channel);
    void UpdateMoves();
    // 0xffff: every channel. The shake offset and flag stay.
    void StopMove(uint16_t channel);
    void StopAllMoves();
    // 1 when the channel is not busy; 255: when none is.
    int IsMoveDone(uint8_t channel) const;
    // 0 when a selected channel is busy: 0x01 channel 0, 0x40 channel 1,
    // 0x10 channel 2, 0x20 channel 4.
    int AreMovesDone(uint32_t mask) const;
    bool IsChannelBusy(int channel) const;
    void ShakeOff();

    // Camera nodes. The node count is clamped to the table's eight.
    void SetNodeTable(CameraNodePreset* table, uint8_t count);
    void SetRegion(const CameraRegion* region) { m_pRegion = region; }
    bool HasCameraMeshes() const { return m_pRegion != nullptr && m_pRegion->MeshCount() > 0; }
    // 1 when the point lies in the camera region; selects the node under it.
    int TestCameraMesh(float x, float y, float z);
    // Puts the look-at onto the camera region (the nearest ring and
    // direction that lies in it), then settles it towards the leader.
    void FixTargetOnCameraMesh();
    // Moves `cur` towards `want`, kept inside the camera region.
    void ClampToCameraMesh(CameraParam* record, const CVector& want, CVector* cur, float zref,
                           float speed, uint8_t search);
    void SetCameraNode(uint8_t node, uint16_t time);
    void ApplyNodeSetting();

    // Look targets: at most 16, one per key; names shorter than 40
    // characters.
    static constexpr int kLookTargets = 16;
    static constexpr uint16_t kNoKey = 255;
    void LookingTgt_Add(uint16_t key, const char* name, float size);
    // The first target with the key; the later ones move up.
    void LookingTgt_Remove(uint16_t key);
    void LookingTgt_Clear();
    // Finds the frame of record `index` (-1: all 16) in its actor's model.
    void LookingTgt_Rebuild(int32_t index);
    // While a battle exists, refreshes the world matrices of the frame
    // targets (bit 1) and of the look frame (bit 2).
    void LookingTgt_Update(uint32_t bits);
    // The centre of the box around the targets, 1.5 lower; the origin
    // without targets.
    void CalcLookBoxCentre(CVector* out) const;
    // Where the ray through the centre of the targets' screen box meets the
    // plane at their average height; the origin without targets.
    void CalcLookPoint(CVector* out) const;
    // The first distance min, min + 2, ... below max at which every target
    // is on screen (max or more when none is); (min + max) / 2 without a
    // battle. The distance is left as it was.
    float FitDistanceToTargets(float min, float max);
    // Stops channels 0 and 2 and, with targets, frames them on channel 2.
    void LookingTgt_MoveTo(uint32_t time, float min, float max);
    // Kind 16 on the channel: the look-at and distance close in on the
    // targets' look point and fitted distance; one step runs at once.
    void StartLookTargetsFit(uint32_t time, float min, float max, uint16_t channel);
    // Kind 14 on the channel: the look-at closes in on a named frame of a
    // battle actor's model.
    void MoveLookFrameInit(uint16_t actor, const char* name, uint32_t time, uint16_t channel);

    // Distance, pitch and yaw (not wrapped) of an eye seen from a look-at.
    static void AnglesFromEye(const CVector& eye, const CVector& target, float* distance,
                              float* pitch, float* yaw);
    // The orbit eye of a record around the look-at t.
    static CVector OrbitEye(const CameraParam& record, const CVector& t);

    CMatrix m_mSpare;
    CMatrix m_mProjection;      // perspective with the current field of view
    CMatrix m_mView;            // from eye, look-at, up and roll
    CMatrix m_mFixedProjection; // perspective with the default field of view
    CMatrix m_mViewProj;        // view x projection
    CMatrix m_mEyeTrans;        // translation to the eye
    CMatrix m_mHeading;         // rotation about y by the view heading
    CVector m_vFocus;           // set by the battle; the camera does not read it
    LookTarget m_aLookTarget[kLookTargets] = {};
    CMatrix m_mFrame = MakeIdentityMatrix(); // world matrix of the look frame
    CVector m_vViewDir;         // unit vector from the eye to the look-at
    CVector m_vView;            // look-at minus eye
    CVector m_vEyeOffset;       // unit vector from the look-at towards the eye, times 0.35
    CVector m_vShake;
    CVector m_vEye;    // eye of the last update
    CVector m_vLookAt; // look-at the last update viewed (shaken while a shake runs)
    float m_fDistance = 0.0f;  // the record's distance as of the last update
    float m_fYaw = 0.0f;       // the record's yaw (degrees) as of the last update
    float m_fViewAngle = 0.0f; // heading of the view vector, radians

    CGameClock* m_pClock = nullptr;
    CGlobal* m_pGlobal = nullptr;
    CWindow* m_pWindow = nullptr;
    CConfig* m_pConfig = nullptr;
    CSSaveData* m_pSaveData = nullptr;
    uint16_t m_wFollowChr = 0;
    CModelNode* m_pLookFrame = nullptr;
    uint16_t m_wLookFrameActor = kNoActor;
    uint16_t m_wUpdateFlags = 0;
    CameraMoveChannel m_aChannel[kChannels] = {};
    int32_t m_nLastValue = 0;
    CameraParam* m_pParam = nullptr;
    CameraNodePreset* m_pPresets = nullptr;
    const CameraRegion* m_pRegion = nullptr;
    float m_fPendingYaw = 0.0f;
    float m_fShakeCountdown = 0.0f; // ms
    float m_fViewLength = 0.0f;
    CameraParam m_BlendStart = {};
    CameraParam m_BlendEnd = {};
    uint32_t m_dwBlendStart = 0;
    uint32_t m_dwBlendTime = 0; // 0: no blend
    uint8_t m_nNodeCount = 0;
    uint8_t m_nNode = 0;
    uint8_t m_nRequestedNode = kNoNode;
    uint8_t m_nLookTargets = 0;
    float m_fLastFit = 0.0f; // the fitted distance kind 16 holds while new fits stay within 2

private:
    bool TestMode(uint32_t mask) const;
    bool TestMode2(uint32_t mask) const;
    bool InBattle() const;
    uint32_t Now() const;
    float StepMs() const;
    // The channel, or null with a log for numbers outside 0-7.
    CameraMoveChannel* ChannelFor(uint16_t channel, const char* what);
    // Starts a move of `kind` on `ch` from `from` to `to`.
    void StartMove(CameraMoveChannel* ch, uint16_t kind, const float* from, const float* to,
                   uint32_t time, uint16_t option);
    // A move of one parameter kept in `component` of from and to: a
    // duration of 0 (or an equal goal, where `equalSetsAtOnce`) sets it at
    // once.
    void MoveValue(CameraMoveChannel* ch, uint16_t kind, int component, float* value, float goal,
                   uint32_t time, bool equalSetsAtOnce);
    void StepChannel(CameraMoveChannel& ch);
    void StepShake(CameraMoveChannel& ch, float t);
    void StepLookChr(CameraMoveChannel& ch);
    void StepLookFrame(const CameraMoveChannel& ch);
    void StepLookTargetsFit(const CameraMoveChannel& ch);
    const CBattle* Battle() const;
    // The body of battle actor `key`, or null.
    const BtChrObj* ActorBody(uint16_t key) const;
    // The world matrix of a frame of an actor's model; false (with a
    // message when the frame is hidden) when it was not computed.
    bool CalcFrameMatrix(CModelNode* node, uint16_t actor, CMatrix* out);
    // Posts a line formatted with one string to the debug message list.
    void PostDebugMessage(const char* format, const char* text) const;
    // The drawing area's width and height, the screen's while it has none.
    void ScreenSize(float* width, float* height) const;
    // Where a look-at chase aims: a battle actor's position (y and z
    // exchanged) or, outside a battle, a character's; false for an index
    // that names none.
    bool LookChrPosition(uint16_t chr, CVector* out);
    // The Control key held while the developer switches are on.
    bool RegionAidHeld() const;
    void ApplyShake(CVector* target) const;
    void MakeMatrices(const CVector& eye, const CVector& target);
};
