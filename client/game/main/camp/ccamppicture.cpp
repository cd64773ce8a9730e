/*
 * Loads, fades and draws one large picture for a camp or shop page. Load picks the file by kind
 * and selected member and resets the state; corvane sheets are loaded there at once, while the
 * other kinds wait for RequestTexture, which has to be called repeatedly until the read-ahead
 * buffer yields a texture. Show and Hide just start a transition. Update advances it by the
 * clock's step and releases the texture once a fade-out ends, and Draw uses the resulting alpha
 * and slide.
 */
#include "game/main/camp/ccamppicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/main/camp/ccampmenu.h"
#include "game/main/camp/corvane_links.h"
#include "game/main/cglobal.h"
#include "game/main/shop/cshopmenu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"

namespace {

// The field-menu read-ahead buffer (CGlobal::m_aAsync).
constexpr int kPictureBuffer = 1;
// A quarter of a full turn in radians, the range over which the sine rises from 0 to 1.
constexpr float kQuarterTurn = 1.5707965f;
constexpr float kSheet = 1.0f / 256.0f;
// The caption pictures of flag 768 on: characters 0-3 each have one more
// picture behind a flag of their own.
constexpr uint16_t kFlagCaptions = 768;
constexpr uint16_t kFlagSecondCaption[4] = {1925, 1926, 1927, 1928};
constexpr int kSecondCaptionBase = 20;
constexpr int kEarlyCaption = 9;

// Where the slot circles of slots 0-6 stand (top-left of a 32 x 32 cell).
constexpr int32_t kSlotPoint[corvane::kSlots][2] = {
    {375, 117}, {316, 153}, {316, 84}, {375, 53}, {435, 84}, {435, 153}, {375, 181},
};
// The sheet is 256 wide with cells of 32, so a row holds eight cells, 0 to 7.
constexpr int32_t kMaxElement = 7;

// A 32 x 32 cell of the 256 x 256 icon sheet at texel (u, v).
void Cell(int32_t tex, int32_t x, int32_t y, int32_t u, int32_t v, uint32_t colour)
{
    CYr6Calc::DrawTexRect(tex, x, y, x + 32, y + 32, static_cast<float>(u) * kSheet,
                          static_cast<float>(v) * kSheet, static_cast<float>(u + 32) * kSheet,
                          static_cast<float>(v + 32) * kSheet, colour, 0, 0.0f);
}

} // namespace

void CCampPicture::InitForCamp(CCampMenu* camp, int32_t kind)
{
    *this = CCampPicture();
    m_pCamp = camp;
    m_nKind = static_cast<int16_t>(kind);
}

void CCampPicture::InitForShop(CShopMenu* shop, int32_t kind)
{
    *this = CCampPicture();
    m_pShop = shop;
    m_nKind = static_cast<int16_t>(kind);
}

// The camp menu wins over the shop menu; with neither set the result is null, which callers must
// allow for.
CCampBase* CCampPicture::Owner() const
{
    if (m_pCamp != nullptr) {
        return m_pCamp;
    }
    return m_pShop;
}

void CCampPicture::ChooseFile(char (&name)[kNameBytes]) const
{
    const CCampBase* owner = Owner();
    const int chr = owner != nullptr ? owner->SelectedChrId() : 0;
    switch (m_nKind) {
    case kCharacter:
        std::snprintf(name, sizeof(name), "etc/chrimg%02d.itp", chr);
        return;
    case kCorvane:
    case kShopCorvane:
        std::snprintf(name, sizeof(name), "etc/orbimg00.itp");
        return;
    case kCaption: {
        const CSSaveData& save = g_pGlobal->m_SaveData;
        int number = chr;
        // With flag 768 clear every member gets picture 09. Once it is set, member 2 gets 02, or
        // 22 if flag 1927 is set too.
        if (save.TestFlag(kFlagCaptions) == 0) {
            number = kEarlyCaption;
        } else if (chr >= 0 && chr < 4 && save.TestFlag(kFlagSecondCaption[chr]) != 0) {
            number = kSecondCaptionBase + chr;
        }
        std::snprintf(name, sizeof(name), "etc/capimg%02d.itp", number);
        return;
    }
    default:
        // An empty name tells RequestTexture that there is nothing to load.
        name[0] = '\0';
        return;
    }
}

void CCampPicture::Load()
{
    CGlobal& g = *g_pGlobal;
    char name[kNameBytes];
    ChooseFile(name);
    // Sets alpha to 0 and the state to idle, so the picture stays unseen until Show is called.
    Clear();
    std::memcpy(m_szName, name, sizeof(m_szName));
    if (m_nTexture >= 0) {
        g.ReleaseTextureDeferred(m_nTexture);
    }
    m_nTexture = -1;
    // A failure belongs to the former file; clearing it gives the new one its own attempt.
    m_bFailed = 0;
    // After this a corvane sheet has either a texture or the failed mark, and RequestTexture
    // returns at once for it.
    if (m_nKind == kCorvane || m_nKind == kShopCorvane) {
        m_nTexture = g.LoadDataSheet(m_szName);
        if (m_nTexture < 0) {
            DebugPrint("CCampPicture: \"%s\" could not be loaded; the corvane is not drawn\n",
                       m_szName);
            m_bFailed = 1;
        }
    }
}

// Returns true just on the call that obtains the texture; later calls give false because
// m_nTexture is then set. A failed file is not tried again until Load.
bool CCampPicture::RequestTexture()
{
    if (m_szName[0] == '\0' || m_nTexture >= 0 || m_bFailed != 0) {
        return false;
    }
    CGlobal& g = *g_pGlobal;
    const std::string data = g.m_Window.MakeDataPath(m_szName);
    const char* path = data.c_str();
    CAsyncMgr& buffer = g.m_aAsync[kPictureBuffer];
    // State and ownership are read before Request, which may start a read and change both. The
    // tests after it need to know how things stood on entry.
    const int32_t state = buffer.GetState();
    const bool ours = buffer.IsPrefetched(path);
    // A read in progress, or a finished one of this very file, needs no size check.
    if (state != CAsyncMgr::kReading && !(state == CAsyncMgr::kRead && ours)) {
        // A read of this file is about to start: it must fit the buffer.
        const int32_t size = CSafeFile::GetFileSize(path);
        if (size <= 0 || static_cast<uint32_t>(size) > kReadAheadBytes) {
            DebugPrint("CCampPicture: \"%s\" %s; the picture is not shown\n", m_szName,
                       size <= 0 ? "cannot be read"
                                 : "is larger than the read-ahead buffer of 40960 bytes");
            m_bFailed = 1;
            return false;
        }
    }
    int32_t slot = buffer.Request(kReadAheadBytes, path);
    // True when this file's read had already finished or failed on entry. If Request still gives
    // no slot, waiting longer would not help.
    bool ended = ours && (state == CAsyncMgr::kRead || state == CAsyncMgr::kFailed);
    if (slot < 0 && !ended && buffer.IsPrefetched(path) &&
        buffer.GetState() != CAsyncMgr::kReading) {
        // The read ended within this step: its block is taken now, before
        // the end-of-frame pass frees every buffer that is not reading.
        ended = true;
        if (buffer.GetState() == CAsyncMgr::kRead) {
            slot = buffer.Request(kReadAheadBytes, path);
        }
    }
    if (slot >= 0) {
        m_nTexture = static_cast<int16_t>(slot);
        return true;
    }
    // Marking the failure ends the polling, so the message is logged once and not on every step.
    if (ended) {
        DebugPrint("CCampPicture: \"%s\" did not load; the picture is not shown\n", m_szName);
        m_bFailed = 1;
    }
    return false;
}

void CCampPicture::Show()
{
    // Called during a fade-out, Show finishes the removal at once: the texture is released and no
    // fade-in starts.
    if (m_wState == kFadingOut) {
        m_wState = kIdle;
        Release();
        return;
    }
    m_fDuration = kDurationMs;
    m_fTimer = 0.0f;
    // Kinds kCorvane and kCaption are opaque from the first step and merely slide in; the others,
    // kShopCorvane among them, start transparent.
    m_nAlpha = m_nKind == kCorvane || m_nKind == kCaption ? 255 : 0;
    m_wState = kFadingIn;
}

// The texture is kept here, because the fade still draws it; Update releases it at the end.
void CCampPicture::Hide()
{
    m_fDuration = kDurationMs;
    m_fTimer = 0.0f;
    m_wState = kFadingOut;
}

void CCampPicture::Clear()
{
    m_nAlpha = 0;
    m_wState = kIdle;
}

void CCampPicture::Release()
{
    CGlobal& g = *g_pGlobal;
    g.m_aAsync[kPictureBuffer].MarkRelease();
    if (m_nTexture >= 0) {
        g.ReleaseTextureDeferred(m_nTexture);
    }
    m_nTexture = -1;
    // Without a name RequestTexture does nothing, so a released picture is not read again before
    // the next Load.
    m_szName[0] = '\0';
}

float CCampPicture::Advance(float step)
{
    m_fTimer += step;
    // The movement starts fast and slows down: at half the duration the result is about 0.71. The
    // cap at 1 keeps the sine from falling again, and Show or Hide must have set the duration
    // first.
    return std::sin(std::min(m_fTimer / m_fDuration, 1.0f) * kQuarterTurn);
}

void CCampPicture::Update()
{
    const auto step = static_cast<float>(g_pGlobal->m_Clock.m_wStep);
    const bool fades = m_nKind != kCorvane && m_nKind != kCaption;
    if (m_wState == kFadingOut) {
        // Kinds that do not fade vanish on the first step after Hide.
        if (!fades) {
            m_wState = kIdle;
            Release();
            return;
        }
        float p = Advance(step);
        if (p >= 1.0f) {
            m_wState = kIdle;
            Release();
            p = 1.0f;
        }
        // At p = 0.5 the alpha is 255 - 127 = 128; at p = 1 it is 0, and Draw then skips the
        // released picture.
        m_nAlpha = static_cast<int16_t>(255 - static_cast<int32_t>(255.0f * p));
        m_nSlide = static_cast<int16_t>(static_cast<float>(kSlide) * p);
    } else if (m_wState == kFadingIn) {
        float p = Advance(step);
        if (p >= 1.0f) {
            m_wState = kShown;
            p = 1.0f;
        }
        if (fades) {
            m_nAlpha = static_cast<int16_t>(255.0f * p);
        }
        // Runs from kSlide down to 0, the reverse of the fade-out, and applies to every kind.
        m_nSlide = static_cast<int16_t>(kSlide - static_cast<int32_t>(kSlide * p));
    }
}

void CCampPicture::Draw()
{
    if (m_nAlpha == 0) {
        return;
    }
    // White with the picture's alpha on top: 128 gives 0x80FFFFFF.
    const uint32_t colour = static_cast<uint32_t>(m_nAlpha & 0xFF) << 24 | 0x00FFFFFFu;
    const int32_t s = m_nSlide;
    switch (m_nKind) {
    case kCharacter:
        CYr6Calc::DrawTexRect(m_nTexture, 160 + s, 16, 672 + s, 272, 0.0f, 0.0f, 1.0f, 1.0f, colour,
                              0, 0.0f);
        break;
    case kCorvane:
    case kShopCorvane:
        CYr6Calc::DrawTexRect(m_nTexture, 7 + s, 16, 519 + s, 272, 0.0f, 0.0f, 1.0f, 1.0f, colour,
                              0, 0.0f);
        // Without the sheet the links and slots are left out too.
        if (m_nTexture >= 0) {
            DrawCorvane(colour);
        }
        break;
    case kCaption:
        // While the caption animation runs it draws the part right of x = 303 itself. The left
        // strip, 80 of 256 texels or 0.3125, is a still picture either way.
        if (m_pCamp != nullptr && m_pCamp->m_CapAnime.m_bRunning != 0) {
            m_pCamp->m_CapAnime.Redraw();
        } else {
            CYr6Calc::DrawTexRect(m_nTexture, 303 + s, 15, 479 + s, 255, 0.3125f, 0.0f, 1.0f,
                                  0.9375f, colour, 0, 0.0f);
        }
        CYr6Calc::DrawTexRect(m_nTexture, 223 + s, 14, 303 + s, 270, 0.0f, 0.0f, 0.3125f, 1.0f,
                              colour, 0, 0.0f);
        break;
    default:
        break;
    }
}

void CCampPicture::DrawCorvane(uint32_t colour)
{
    CCampBase* owner = Owner();
    if (owner == nullptr) {
        return;
    }
    const uint16_t chr = owner->SelectedChrId();
    CGlobal& g = *g_pGlobal;
    // The id is checked before the tree lookup; a missing tree draws nothing.
    const uint8_t* tree = chr < CCorvaneMenu::kCharacters ? g.GetCorvaneTreeData(chr) : nullptr;
    if (tree == nullptr) {
        return;
    }
    const int32_t tex = owner->m_nIconTex;
    const int32_t s = m_nSlide;
    CCorvaneMenu& menu = owner->m_CorvaneMenu;
    // The links are drawn before the slot circles, so the circles cover their ends.
    for (int32_t j = 0; j < corvane::LineCount(tree); ++j) {
        menu.DrawLinks(j, colour, tree, chr, tex, s);
        menu.DrawLinkGlow(j, colour, tree, chr, tex, s);
    }
    menu.DrawLevelMarks(colour, chr, s);
    for (int32_t n = 0; n < corvane::kSlots; ++n) {
        const int32_t x = kSlotPoint[n][0] + s;
        const int32_t y = kSlotPoint[n][1];
        // The tree's first bytes hold one attribute for each slot. A value of 9 is held to 7 and
        // takes the cell at texel (224, 128).
        const int32_t attribute = std::min<int32_t>(tree[n], kMaxElement);
        Cell(tex, x, y, 32 * attribute, 128, colour);
        const stQuartzSlot& slot = g.m_SaveData.m_Quartz[chr][n];
        // A slot of level 0 gets the cell at (0, 0) over its circle, whatever it holds. An open,
        // empty slot keeps the bare circle.
        if (g.GetQuartzSlotLevel(chr, n) == 0) {
            Cell(tex, x, y, 0, 0, colour);
        } else if (slot.m_wId != 0) {
            QuartzData quartz{};
            // Quartz data is indexed from the first quartz id, so that id is subtracted. Element 3
            // then takes the cell at (96, 0).
            g.m_ItemProc.CopyQuartzData(&quartz, slot.m_wId - CItemProc::kFirstQuartzId);
            const int32_t element = std::min<int32_t>(quartz.element, kMaxElement);
            Cell(tex, x, y, 32 * element, 0, colour);
        }
    }
    // The corvane is also drawn when its menu has no window work, and then there is no cursor to
    // mark.
    if (menu.m_ != nullptr) {
        menu.DrawCursorMark(colour, chr, tex, s);
    }
}
