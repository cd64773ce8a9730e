// The camp menu's entry and exit, its optional pack and its textures.
#include <cstdio>

#include "game/main/camp/camp_loop_state.h"
#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"

namespace {

constexpr uint32_t kPackModeCampPack = 0x2000;
constexpr char kCampPack[] = "cclm/system/dt0000.dat";
constexpr int kCampPackSlot = 2;
constexpr int32_t kFacesBuffer = 0;   // read-ahead buffer of the camp faces
constexpr int32_t kPictureBuffer = 1; // read-ahead buffer of the page pictures
constexpr uint8_t kRecordCampOpened = 4;
constexpr uint32_t kReleaseWaitUs = 1000;

// Loads one face sheet per party entry; character id 3 reads etc/cface03.itp. The count grows as
// slots are filled, and ReleaseCampTextures uses it to visit just the slots set here.
void LoadFaces(CGlobal& g, CCampMenu& camp)
{
    camp.m_nFacesLoaded = 0;
    for (int i = 0; i < camp.m_nEntryCount; ++i) {
        camp.m_afFaceFade[i] = 0.0f;
        camp.m_anFaceTex[i] = -1;
        char name[32];
        std::snprintf(name, sizeof(name), "etc/cface%02d.itp", camp.GetChrIdAt(i));
        camp.m_anFaceTex[i] = g.LoadDataSheet(name);
        ++camp.m_nFacesLoaded;
    }
}

// A negative slot holds no texture. Writing -1 back means a second call on the same slot releases
// nothing.
void ReleaseSlot(CGlobal& g, int16_t& slot)
{
    if (slot >= 0) {
        g.m_TexMgr.Release(slot, 0);
    }
    slot = -1;
}

} // namespace

// Opens the camp, runs its loop and takes everything down again. It returns the loop's result, or
// 0 when the camp could not be opened. Once the windows are added, every path goes through the
// release steps at the end.
int CGlobal::CampMenu()
{
    if (m_pCampMenu == nullptr) {
        DebugPrint("CGlobal::CampMenu: no camp block, not opened\n");
        return 0;
    }
    CCampMenu& camp = *m_pCampMenu;
    camp.m_pGlobal = this;
    if (camp.m_ == nullptr && camp.Init(&m_Window) == 0) {
        DebugPrint("CGlobal::CampMenu: no work block for the camp menu, not opened\n");
        return 0;
    }
    StopCampParty(*this);
    camp.m_bPreviewIdle = 1;
    camp.m_wPage = CCampMenu::kTopPage;
    camp.m_wSubPage = 0;
    camp.m_wPrevSubPage = 0;
    camp.m_->m_nOuterWidth = 480;
    camp.m_->m_nOuterHeight = 272;
    DebugPrint("CampSize %zu %zu %zu\n", sizeof(CCampMenu), sizeof(CCampTopMenu),
               sizeof(CCampMiniStatusWindow));
    // LoadFaces goes through the party entries, so the list is cleared and rebuilt before it.
    camp.ClearPartyList();
    camp.BuildPartyList();
    LoadFaces(*this, camp);
    for (int i = 0; i < CCampMenu::kPages; ++i) {
        camp.m_awPageTable[i] = static_cast<uint16_t>(i);
    }
    AddWindow(&camp, 1, 1);
    SetupHelpWindow();
    AddWindow(&m_InfoWindow, 0, 0);
    m_InfoWindow.Open(0);
    camp.Open(0);
    camp.m_->m_nCursor = 0;
    StartCampPackLoad();
    int result = 0;
    // This list lives just as long as the loop. If there is no room for it the loop is skipped,
    // but the pack, windows and textures set up above are still released.
    m_pCampArtsList = CPU::NewBack(kCampArtsListBytes, "anItemList2");
    if (m_pCampArtsList == nullptr) {
        DebugPrint("CGlobal::CampMenu: no room for the arts work list (%d bytes), closed\n",
                   kCampArtsListBytes);
    } else {
        m_ItemProc.SortInventory();
        for (int i = 0; i < CCampMenu::kPictures; ++i) {
            camp.m_aPicture[i].InitForCamp(&camp, i);
        }
        camp.ResetWindows();
        camp.m_TopMenu.m_bFirstOpen = 1;
        camp.OpenTopPage();
        CountRecordCondition(kRecordCampOpened);
        result = CampMenuLoop(camp);
        CPU::Del(m_pCampArtsList);
        m_pCampArtsList = nullptr;
    }
    ReleaseCampPack();
    m_aAsync[kFacesBuffer].MarkRelease();
    // A loop ended by a quit request leaves windows listed; they live in
    // the camp's block, which the field frees next.
    camp.DestroyWindows();
    // Has to stay last, because it ends with camp.Destroy().
    ReleaseCampTextures();
    return result;
}

// Resets the pack state and makes room for the file if the pack mode asks for it. The reading
// itself is done by repeated calls of ASynckLoadCampPack.
void CGlobal::StartCampPackLoad()
{
    m_pCampMenu->m_pPackImage = nullptr;
    m_pCampMenu->m_bPackRefused = 0;
    if ((m_dwPackMode & kPackModeCampPack) == 0) {
        return;
    }
    const int32_t size = CSafeFile::GetFileSize(m_Window.MakeDataPath(kCampPack));
    m_CCC.MakeRoom(static_cast<uint32_t>(size), 0, 0);
}

// Called again until it returns true, which means there is nothing left to wait for: the pack is
// in place, was refused or is not wanted. The image pointer and the refused flag record the
// outcome, so later calls return at once.
bool CGlobal::ASynckLoadCampPack()
{
    CCampMenu* camp = m_pCampMenu;
    if ((m_dwPackMode & kPackModeCampPack) == 0 || camp == nullptr ||
        camp->m_pPackImage != nullptr || camp->m_bPackRefused != 0) {
        return true;
    }
    const char* path = m_Window.MakeDataPath(kCampPack);
    // 0 means there is no such file and 2 that it is ready to use; with any other value the caller
    // has to try again later.
    const int pooled = m_FilePool.LoadAsync(path);
    if (pooled == 0) {
        DebugPrint("ASynckLoadCampPack( %s ): no such file, files are read from their places\n",
                   path);
        camp->m_bPackRefused = 1;
        return true;
    }
    if (pooled != 2) {
        return false;
    }
    DebugPrint("ASynckLoadCampPack( %s ):LoadEnd.\n", path);
    CCLmImage* image = nullptr;
    // The pooled file is borrowed for LoadCCLm, given back, and then removed from the pool whether
    // or not an image came out of it.
    if (m_FilePool.Use(path)) {
        image = CSafeFile::LoadCCLm(path, 1, "CAMPPACK");
        m_FilePool.ReleaseLent();
    }
    m_FilePool.Remove(path);
    if (image == nullptr) {
        DebugPrint("ASynckLoadCampPack( %s ): not a pack, files are read from their places\n",
                   path);
        camp->m_bPackRefused = 1;
        return true;
    }
    CSafeFile::SetCCLm(image, kCampPackSlot);
    camp->m_pPackImage = image;
    return true;
}

void CGlobal::ReleaseCampPack()
{
    CCampMenu& camp = *m_pCampMenu;
    if (camp.m_pPackImage != nullptr) {
        const char* path = m_Window.MakeDataPath(kCampPack);
        // If the pack is no longer in the pool, the pool is stepped until it has no read under
        // way, with a 1 ms sleep between steps.
        if (m_FilePool.Find(path) < 0) {
            while (m_FilePool.Step() == CFilePool::kReading) {
                DebugPrint("ReleaseCampPack():CFILEPOOL_ASYNC_LOADING...\n");
                SleepMicro(kReleaseWaitUs);
            }
        }
        m_FilePool.Remove(path);
        // The pack slot is emptied before the image is deleted, as it would otherwise still hold a
        // pointer to freed memory.
        CSafeFile::SetCCLm(nullptr, kCampPackSlot);
        CSafeFile::DeleteCCLm(camp.m_pPackImage);
        DebugPrint("ASynckLoadCampPack( %s )\n", path);
    }
    camp.m_pPackImage = nullptr;
}

void CGlobal::ReleaseCampTextures()
{
    CCampMenu& camp = *m_pCampMenu;
    ReleaseSlot(*this, camp.m_nCampTex);
    // Faces past the loaded count were not set by LoadFaces in this run, so they are left alone;
    // the second bound keeps the index inside the array.
    for (int i = 0; i < camp.m_nFacesLoaded && i < CCampBase::kEntries; ++i) {
        ReleaseSlot(*this, camp.m_anFaceTex[i]);
    }
    ReleaseSlot(*this, camp.m_nStatusTex);
    ReleaseSlot(*this, camp.m_nIconTex);
    // A page picture still shown or fading when the loop ended.
    for (CCampPicture& picture : camp.m_aPicture) {
        ReleaseSlot(*this, picture.m_nTexture);
    }
    m_aAsync[kPictureBuffer].MarkRelease();
    camp.Destroy();
}
