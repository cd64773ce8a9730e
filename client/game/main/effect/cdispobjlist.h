#pragma once

// One depth-sorted layer of display objects of the effects. Until the
// effects are built the layer is empty: Draw says once that it drew nothing.
class CDispObjList {
public:
    void Draw();
};
