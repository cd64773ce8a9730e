#pragma once

#include <cstdint>

class CCampBase;

// A picture of a camp page: the member's picture on the status page and
// the two pictures of the arts page. The pictures themselves are not built
// yet (logged once): no picture is ever requested, so none arrives and
// none is drawn.
class CCampPicture {
public:
    // Binds the picture to its camp; `kind` 0 is the member's picture, 1
    // and 2 the arts page's.
    void InitForCamp(CCampBase* owner, int32_t kind);
    // Chooses the selected member's picture; none is loaded yet.
    void Load();
    // Starts the fade-out; nothing without a picture.
    void Hide() {}
    // Alpha and state back to 0.
    void Clear() {}
    // The picture's texture slot; -1 while none is loaded.
    int32_t GetTexture() const { return -1; }
    // Whether a requested texture has just arrived; false while nothing
    // was requested.
    bool RequestTexture() { return false; }
    // Starts the fade-in of an arrived picture; nothing without one.
    void Show() {}
    // The fade step; nothing without a picture.
    void Update() {}
    // Nothing without a picture.
    void Draw() {}

    CCampBase* m_pOwner = nullptr;
    int32_t m_nKind = 0;
};
