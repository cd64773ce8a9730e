#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/main/cpadstate.h"
#include "game/main/savedata/save_file.h"

// The save/load list: a vertical strip of slot pictures, five visible, the
// middle one the current slot, with that slot's info.txt texts beside it.
// It has no window of its own: the save-file layer opens it when a save or
// load through the list starts and steps it from SaveFileUpdate until the
// player chooses or backs out; it draws over the save screen's dimmed
// picture.

// One thing the list draws, on the 480 x 272 screen.
struct stSaveListDraw {
    enum Kind { kRect, kPicture, kText };
    Kind kind = kRect;
    int x = 0;
    int y = 0;
    int width = 0; // rectangles and pictures
    int height = 0;
    uint32_t colour = 0;  // ARGB
    int32_t texture = -1; // pictures
    std::string text;     // texts (CP932)
    float scale = 1.0f;   // texts
};

// What the list needs of the game; the game's own is in
// save_list_game_host.h.
class SaveListHost {
public:
    virtual ~SaveListHost() = default;
    // True while the game is closing.
    virtual bool IsClosing() = 0;
    // The game's input latch of this logic step.
    virtual const CPadState& GetPad() = 0;
    // True while the title scene offers the carry-over of clear data.
    virtual bool IsCarryOverChoice() = 0;
    // Asks a yes/no question; true for yes.
    virtual bool Ask(const char* question) = 0;
    // The PNG at `path` as a texture named `name`; -1 when it cannot be
    // loaded.
    virtual int32_t LoadPicture(const char* path, const char* name) = 0;
    virtual void ReleasePicture(int32_t texture) = 0;
    // Draws the list's pieces in order with the 2D pass's render states.
    virtual void Draw(const std::vector<stSaveListDraw>& items) = 0;
};

// One visible slot: picture (-1 none), whether its info.txt opened, its
// name and texts.
struct stSaveListSlot {
    int32_t picture = -1;
    bool hasInfo = false;
    char name[kSaveSlotNameBytes] = {};
    stSaveInfo info = {};
};

class CSaveListScreen : public SaveListScreen {
public:
    static constexpr int kVisible = 5;
    static constexpr int kMiddle = 2;
    static constexpr int kDetailLines = 8;
    static constexpr const char* kOverwriteQuestion = "Overwrite Save?";
    // Full-width "．．．" in CP932: the detail goes on past its last line.
    static constexpr const char* kMoreText = "\x81\x44\x81\x44\x81\x44";
    static constexpr const char* kNewPictureFile = "savefile/icon_new.png";
    static constexpr const char* kNewPictureName = "newicon0";

    // Scroll directions.
    static constexpr int kNoScroll = 0;
    static constexpr int kScrollDown = 1;
    static constexpr int kScrollUp = 2;

    explicit CSaveListScreen(SaveListHost& host) : m_host(host) {}
    ~CSaveListScreen() override = default;
    CSaveListScreen(const CSaveListScreen&) = delete;
    CSaveListScreen& operator=(const CSaveListScreen&) = delete;

    // Mode 0 saving, 1 loading; `kinds` 1 ordinary slots, 2 clear data, 3
    // both. Starts on the slot last.txt names, loads the new-slot picture
    // and the five visible slots. 1.
    int Open(int mode, int kinds) override;
    // Up to `steps` input steps and one draw: 0 while choosing, 1 when a
    // slot was chosen or the player backed out, -1 when the game is
    // closing.
    int Update(int steps) override;
    // The chosen slot's name, empty when the player backed out.
    void GetSelectedName(char* out) override;
    // Releases the five slot pictures and the new-slot picture.
    void ReleaseIcons();

    // What one draw shows, in order.
    std::vector<stSaveListDraw> LayOut() const;

    int m_mode = 0;
    int m_selection = 0;
    int m_hold = 0;
    int m_scrollFrames = 0;
    int m_direction = kNoScroll;
    bool m_chose = false; // the answer is the selection, else "none"
    stSaveListSlot m_slots[kVisible];
    int32_t m_newPicture = -1;
    CPadState m_pad; // the latch as the previous step copied it

private:
    // One input step: 0 go on, 1 decided or backed out, -1 stop the steps
    // of this call.
    int Step();
    bool DownHeld() const;
    bool UpHeld() const;
    bool CannotGoDown() const;
    void Move(int direction);
    void FinishScroll();
    void FillSlot(int k, int entry);
    void ClearSlot(int k);
    static stSaveLast ReadLast();
    int StartEntry(int kinds, const stSaveLast& last) const;
    int OffsetY() const;
    void LayOutMiddle(std::vector<stSaveListDraw>& items) const;

    SaveListHost& m_host;
};
