#pragma once

class CGlobal;

// The save and load screens the camp's system page and the end-of-game
// menu run, by default the save data's own. Tests put a recording fake in
// place while it lives.
class CampSaveScreens {
public:
    virtual ~CampSaveScreens() = default;

    virtual int Save(CGlobal& g, int makeIcon, int kinds, int modal, int capture);
    virtual int Load(CGlobal& g, int kinds, int modal);
    virtual int SaveSystem(CGlobal& g, int modal, int capture);

    // Null: the save data's screens.
    static CampSaveScreens* sm_pScreens;
    static CampSaveScreens& Current();
};

// Whether the game record waiting after a load carries the clear-data mark.
bool IsLoadedRecordClearData(const CGlobal& g);
