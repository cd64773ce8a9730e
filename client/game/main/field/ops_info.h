#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "system/cmatrix.h"
#include "system/cvector.h"

class CModelNode;

// One placed point light. The ".op2" file stores the same 36 bytes.
struct stLight {
    static constexpr uint16_t kFlagNormal = 0x1; // weighed by the surface normal
    static constexpr uint16_t kFlagOff = 0x2;

    float m_afPos[3];
    float m_fUnused;
    uint8_t m_byAlpha;    // not used
    uint8_t m_abColor[3]; // red, green, blue
    uint8_t m_abUnused[4];
    float m_fIntensity;
    float m_fRadius; // 0 or less gives no light
    uint16_t m_wFlags;
    uint8_t m_abPad[2];
};
static_assert(sizeof(stLight) == 36);
static_assert(std::is_trivially_copyable_v<stLight>);
static_assert(offsetof(stLight, m_byAlpha) == 16);
static_assert(offsetof(stLight, m_abColor) == 17);
static_assert(offsetof(stLight, m_fIntensity) == 24);
static_assert(offsetof(stLight, m_fRadius) == 28);
static_assert(offsetof(stLight, m_wFlags) == 32);

// One placed object: its model, place, flags and animation state. Kept in
// the placement's "stObject" block, never written anywhere.
struct stObject {
    // Bits of m_dwFlags.
    static constexpr uint32_t kViewMatrix = 0x1; // tree flag 1; the update passes the view
    static constexpr uint32_t kPlayedBack = 0x2;
    static constexpr uint32_t kDisabled = 0x4;
    static constexpr uint32_t kPlaying = 0x8;
    static constexpr uint32_t kDoor = 0x10; // plays forward when run into, returns by itself
    static constexpr uint32_t kLoop = 0x20;
    static constexpr uint32_t kOwnSpecial = 0x40 | 0x400; // special nodes get node flag 0x40
    static constexpr uint32_t kSound = 0x800;
    static constexpr uint32_t kNeverFade = 0x1000;
    static constexpr uint32_t kAmbient = 0x2000;
    static constexpr uint32_t kOwnVertices = 0x4000;
    static constexpr uint32_t kTurnRiders = 0x8000;
    static constexpr uint32_t kFollowCamera = 0x10000;
    static constexpr uint32_t kNoCarry = 0x400000;
    static constexpr uint32_t kOffScreen = 0x1000000;
    static constexpr uint32_t kScriptHidden = 0x2000000;
    static constexpr int kNameBytes = 16;

    // The largest bounding radius of any node of the tree under `node`,
    // starting from `radius`.
    static float GrowRadius(const CModelNode* node, float radius);

    CMatrix m_mWorld;
    CVector m_vPos;
    CVector m_vRot; // radians about x, y, z
    CVector m_vScale;
    char m_szName[kNameBytes];
    CModelNode* m_pModel;  // an "ops_frm" node, or null
    uint32_t m_dwDuration; // ms of the running animation
    uint32_t m_dwElapsed;
    uint32_t m_dwFlags;
    uint16_t m_wFrame;
    uint16_t m_wStart;
    uint16_t m_wEnd;
    uint16_t m_wRest;
    uint16_t m_wOpen;
    uint16_t m_wSound;
    uint8_t m_bySpeed; // 30 = normal
    uint8_t m_bHasBones;
    float m_fFrame;          // the pose shown
    int32_t m_nBlend;        // steps of a pose cross-fade left
    int32_t m_nFadeDuration; // ms; > 0 fading out, < 0 fading in
    int32_t m_nFadeElapsed;
    float m_fAlpha;
    float m_fRadius;
    uint16_t m_wLinkChr; // the work index of the character a script linked to it
};
static_assert(std::is_trivially_copyable_v<stObject>);

// The unread 16 header bytes of the placement file.
struct stOPSHeader {
    int16_t m_nWord;
    uint8_t m_abByte[2];
    float m_afValue[3];
};

// The shadow of the scene: the direction along which characters cast
// shadows, a colour and the shadows' alpha.
struct stShadowRecord {
    float m_afDir[4];
    uint32_t m_dwColor;
    uint8_t m_byAlpha;
    uint8_t m_abPad[3];
};

// The placement of a map: header, scene light settings, fog, placed objects
// and lights, as the ".op2" file gives them.
struct OPSInfo {
    static constexpr int kMaxObjects = 127;
    static constexpr int kLightSettingsBytes = 48; // m_dwLightWord to m_Shadow

    stOPSHeader m_Header;
    uint32_t m_dwLightWord;
    float m_afAmbient[4]; // r, g, b, w
    float m_fOverflow;
    stShadowRecord m_Shadow;
    float m_afFogColor[4];
    float m_fFogStart;
    float m_fFogEnd;
    float m_fFogDensity;
    stObject* m_pObject; // "stObject" block of m_nObject records
    stLight* m_pLight;   // "stLight" block of m_nLight records
    uint32_t m_dwMode;   // ORed into the save data's mode word at load
    uint8_t m_nObject;
    uint8_t m_nLight;
};
static_assert(std::is_trivially_copyable_v<OPSInfo>);
