#pragma once

struct EffPartWork;

// One depth-sorted layer of display objects of the effects. Until the
// layers are built they hold nothing: AddOne and Draw say once that they
// did nothing.
class CDispObjList {
public:
    void AddOne(EffPartWork* part);
    void Draw();
};
