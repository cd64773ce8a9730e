#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/scenario/script_thread.h"
#include "system/cmatrix.h"
#include "system/cvector.h"

class CModelNode;

// The work of one scene character, moved, animated and drawn by the field.
// It lives in memory only: the save record is built from it field by field,
// so its layout is free.
struct ChrWork {
    // Bits of m_wFlags.
    static constexpr uint16_t kFlagNoGround = 0x4;
    static constexpr uint16_t kFlagHidden = 0x8;
    static constexpr uint16_t kFlagAnimeHeld = 0x20;
    static constexpr uint16_t kFlagNoCollision = 0x40;
    static constexpr uint16_t kFlagOff = 0x80; // slot not in use: no battle character, no balloon
    static constexpr uint16_t kFlagAnimeFixed = 0x1000;
    static constexpr uint16_t kFlagPartySide = 0x4000;
    static constexpr uint16_t kFlagNeverCulled = 0x8000; // always in view: never faded or frozen
    static constexpr uint16_t kFlagsPlaced = 0xC101;
    static constexpr uint16_t kNoCharacter = 255;
    static constexpr int kMove2Words = 11;
    static constexpr int kNameBytes = 32;
    // The angle of m_afRot that turns the figure about the height axis (the
    // facing). The drawing rotates a figure lying in the world about z by
    // it, then tilts it about x by m_afRot[1] (20 degrees, leaning back, on
    // a new figure); m_afRot[0] turns it about the world's y, which lays it
    // on its side.
    static constexpr int kRotYaw = 2;

    // The position as a vector.
    CVector Position() const { return CVector(m_afPos[0], m_afPos[1], m_afPos[2], m_afPos[3]); }

    CMatrix m_mWorld;         // built by the field's drawing
    float m_afGroundQuery[4]; // ground cache: the last queried position
    float m_afGroundPoint[4]; // and the ground point found for it
    float m_afPos[4];         // x, y, z of the feet (saved), w
    float m_afDispOffset[4];  // added to the position when drawn
    float m_afScale[4];
    float m_afRot[4]; // degrees: the drawing's angles about y, x and z (kRotYaw), and w
    uint32_t m_adwDraw[8];
    char m_szName[kNameBytes];
    float m_fFramePos;   // animation timer: 10 units per entry of the frame list
    float m_fAnimeSpeed; // animation rate (1.1, 1.2 or 1.3 while walking or running)
    uint32_t m_dwColor;  // ARGB; saved
    uint32_t m_dwColor2;
    uint8_t m_abLevelA[8];    // light levels read by the drawing
    uint8_t m_abLevelB[8];
    float m_fFacing;     // yaw in degrees; saved
    float m_fDrawFacing; // degrees; the yaw the character is drawn with
    float m_fTalkValue;  // 0 keeps the character out of the talk search
    float m_fRadius;     // body radius, 0.5 by default
    float m_fTouchRadius;
    int32_t m_nIndex; // the record's own index, also its ObjectWork's
    // The field's second movement block, with the two values the script
    // commands touch at its head: the drawing cache word (cleared by the
    // field drawing and the model commands) and the visibility factor (1.0
    // fully shown, faded by the field's visibility pass).
    uint32_t m_dwDrawCache;
    float m_fVisibility;
    uint32_t m_adwMove2[kMove2Words];
    // The character-pack index the preloader reads (255 none); it sits in
    // the last word of the field's second movement block.
    uint16_t m_wChrPack;
    uint16_t m_wMove2Spare;
    uint16_t m_wFlags;      // saved
    uint16_t m_wAnime;      // animation number: 0 walk, 1 run
    uint16_t m_wFrame;      // current sprite frame; saved
    uint16_t m_wChr;        // 0-11 playable, above 11 guests and others, 255 none
    uint16_t m_wSpriteSlot; // saved
    int16_t m_nStandObject; // index of the placed object owning m_pStandNode
    // m_afDraw3[0] holds kGroundUnknown while the character's ground is not
    // known (set at scene entry).
    static constexpr float kGroundUnknown = -200000.0f;
    float m_afDraw3[2];
    int16_t m_anDraw3[2];
    float m_fField2; // the culling radius
    uint8_t m_btVisibilityStep;
    // The two bytes scene entry sets: 1 while a ground snap is pending, and
    // the second byte.
    uint8_t m_btField0;
    uint8_t m_btSpriteKind;
    uint8_t m_btField1;
    // A party character's two walking-sprite textures: character texture
    // id and kind of each (set by LoadPartyChipPat, turned by a leader
    // change).
    uint32_t m_adwSpriteTex[2];
    uint16_t m_awSpriteKind[2];
    // The placed object the character stands on, behind the saved bytes
    // and never saved (m_nStandObject is its index): the node under the
    // character, or null, and that node's world matrix and yaw (radians)
    // when the character last moved with it.
    CModelNode* m_pStandNode;
    CMatrix m_mStandNode;
    float m_fStandNodeYaw;
    // Fades and after-images (effect/cchrfade.*, effect/cchrafterimage.*).
    float m_fFadeValue;        // 0-255
    float m_fFadeStep;         // per ms; 0 = no fade running
    uint32_t m_dwSavedColor;   // ARGB; its alpha starts an after-image's life
    uint8_t m_btFadeMode;      // 0 alpha, 0x1 through grey, 0x2 through red
    float m_fAfterCountdown;   // ms to the next after-image
    uint16_t m_wAfterInterval; // ms between after-images; 0 = off
    uint16_t m_wAfterDivisor;  // an after-image's life falls by elapsed / divisor
    int32_t m_nAfterDepth;     // drawn in after-image pass 1 or 2
    uint32_t m_dwChipId;       // the sprite texture id and sheet drawn
    int32_t m_nChipKind;
    // The field's visibility pass and chip draw (field/cglobal_chr_visibility.cpp,
    // cglobal_game_draw3d.cpp).
    uint32_t m_dwLitColor;  // 0x00RRGGBB lit by the map colour and lights, base alpha on top
    uint32_t m_dwLitColor2; // ARGB; 0 = none
    float m_fShadowSize;    // blob shadow diameter
    uint8_t m_bShown;       // 1: draw the chip and its shadow this frame
    uint8_t m_abTexHint[8]; // GetChrTex's cache hint, one per pattern row modulo 8
};
static_assert(std::is_trivially_copyable_v<ChrWork>);

// The behaviour of one scene character, same index as its ChrWork: its four
// script threads and the link back to its character work.
struct ObjectWork {
    static constexpr int kThreads = 4;
    static constexpr uint8_t kNone = 0xFF; // no placed object, no talk script
    // Bits of m_wFlags.
    static constexpr uint16_t kFlagNotInUse = 0x8000;
    static constexpr uint16_t kFlagPlaced = 0x4020;
    static constexpr uint16_t kFlagChase = 0x4000;
    static constexpr uint16_t kFlagGuest = 0x2000; // a party guest; on scene characters an NPC
    static constexpr uint16_t kFlagNpc = 0x2000;
    static constexpr uint16_t kFlagMonster = 0x1000;
    static constexpr uint16_t kFlagInAir = 0x800;
    static constexpr uint16_t kFlagLanded = 0x100;
    static constexpr uint16_t kFlagOnObject =
        0x20; // may stand on or is attached to a placed object
    static constexpr uint16_t kFlagReserve = 0x10;

    // The placed-object link and talk script bytes set to none.
    void ClearLinks()
    {
        m_btMapObject = kNone;
        m_btTalkSlot = kNone;
        m_btTalkFunc = kNone;
    }

    uint16_t m_wBehaviour; // first flag word (0x2 chasing); saved
    uint16_t m_wSymbolFlags;
    uint16_t m_wBlinkTime;            // ms
    uint16_t m_wHitCooldown;          // ms until the actor can be hit again
    ChrWork* m_pChrWork;              // never saved: rebuilt after every copy and load
    float m_fSpeed;                   // units per 10 ms
    float m_fMoveYaw;                 // heading in degrees
    float m_fTargetYaw;               // degrees
    float m_fYawCopy;                 // degrees
    ScriptThread m_aThread[kThreads]; // saved
    int32_t m_nStuckCount;
    int32_t m_nBlockedSteps;
    float m_afTarget[4]; // target point, w = radius
    float m_afHome[4];   // home point, w = radius
    float m_fTurnRate;
    uint32_t m_dwTimer; // ms
    float m_afProgress[4];
    uint32_t m_dwNoticeInterval; // ms
    uint32_t m_dwNoticeTime;     // ms
    uint32_t m_dwJumpTimer;      // ms since the fall or jump began
    float m_fJumpStartHeight;
    uint8_t m_abMonster[24]; // the monster behaviour block
    uint16_t m_wFlags;       // saved
    uint8_t m_btSymbolState; // saved
    uint8_t m_btMapObject;   // attached placed object, kNone for none
    uint8_t m_btTalkSlot;    // talk script slot, kNone for none
    uint8_t m_btTalkFunc;    // talk script function, kNone for none
};
static_assert(std::is_trivially_copyable_v<ObjectWork>);

// The parameters of one playable character (also a battle actor's copy).
// 52 bytes, byte for byte as the game record and the battle block hold them.
struct PartyParameter {
    static constexpr uint32_t kKnockedOut = 0x80000000u; // in m_dwValueB

    uint32_t m_dwMaxHP;
    uint32_t m_dwHP;
    uint16_t m_wLevel;
    uint16_t m_wMaxEP;
    uint16_t m_wEP;
    uint16_t m_wCP;
    int32_t m_nExp;
    int16_t m_nSTR;
    int16_t m_nDEF;
    int16_t m_nATS;
    int16_t m_nADF;
    int16_t m_nDEX;
    int16_t m_nAGL;
    int16_t m_nMOV;
    int16_t m_nSPD;
    int16_t m_nMod1;
    int16_t m_nMod2;
    int16_t m_nMaxCP;
    uint16_t m_wAfterMaxCP;
    int16_t m_nMod3;
    int16_t m_nValueA;
    uint32_t m_dwValueB; // status word; the top bit marks a knocked-out member
};
static_assert(sizeof(PartyParameter) == 52);
static_assert(std::is_trivially_copyable_v<PartyParameter>);
static_assert(offsetof(PartyParameter, m_dwHP) == 4);
static_assert(offsetof(PartyParameter, m_wLevel) == 8);
static_assert(offsetof(PartyParameter, m_wEP) == 12);
static_assert(offsetof(PartyParameter, m_wCP) == 14);
static_assert(offsetof(PartyParameter, m_nExp) == 16);
static_assert(offsetof(PartyParameter, m_nSTR) == 20);
static_assert(offsetof(PartyParameter, m_nMOV) == 32);
static_assert(offsetof(PartyParameter, m_nMod1) == 36);
static_assert(offsetof(PartyParameter, m_nMod2) == 38);
static_assert(offsetof(PartyParameter, m_nMaxCP) == 40);
static_assert(offsetof(PartyParameter, m_nMod3) == 44);
static_assert(offsetof(PartyParameter, m_dwValueB) == 48);
