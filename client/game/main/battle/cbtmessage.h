#pragma once

#include "game/main/menu/cmessagewindow.h"
#include "game/main/savedata/chrwork.h"

struct BtChrObj;

// A battle message: a speech balloon of the message window framework whose
// anchor record follows the speaking unit. The battle holds 20; a slot is
// free while its window has no work block.
class CBtMessage : public CMessageWindow {
public:
    static constexpr int kTextBytes = 64;

    // Forgets the speaker and initialises the message window.
    int Init(CWindow* context) override;
    bool InUse() const { return m_ != nullptr; }

    ChrWork m_Anchor;           // read by the window as a field speaker
    const BtChrObj* m_pSpeaker; // null for a message without speaker
    char m_szText[kTextBytes];  // the coded text handed to the window
};
