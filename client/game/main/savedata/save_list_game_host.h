#pragma once

#include "game/main/savedata/save_list_screen.h"

// The list screen on the global object: its closing flag, its input latch,
// its yes/no question, its texture manager and 2D drawing.
class CGameSaveListHost : public SaveListHost {
public:
    bool IsClosing() override;
    const CPadState& GetPad() override;
    bool IsCarryOverChoice() override;
    bool Ask(const char* question) override;
    int32_t LoadPicture(const char* path, const char* name) override;
    void ReleasePicture(int32_t texture) override;
    void Draw(const std::vector<stSaveListDraw>& items) override;
};

// The game's one list screen, on the global object.
CSaveListScreen& GetGameSaveList();
