#pragma once

#include <cstdint>

// The drawing-state kinds of CWindow::SetGuState that the game shell sets.
enum GuKind : int32_t {
    kGuBlendMode = 0,
    kGuAddressing = 2,
    kGuAlphaTest = 3,
    kGuClear = 4, // target and depth, to the colour value
    kGuFilter = 7, // a GuFilter
    kGuDepthWrite = 9,
    kGuCulling = 10,
    kGuDepthTest = 12,
    kGuDepthFunc = 14, // 0 less or equal, 4 always
    kGuFog = 15,
    kGuOpenList0 = 17,
    kGuOpenList1 = 18,
    kGuDepthTestAlt = 19,
    kGuSubmitList1 = 20,
    kGuWaitList0 = 21,
    kGuWaitList1 = 22,
    kGuSubmitList0 = 23,
    kGuSceneLayer = 33, // set around a scene hook's own 2D pictures
};

// Texture filters of kGuFilter.
enum GuFilter : int32_t {
    kGuFilterPoint = 0,
    kGuFilterLinear = 1,
    kGuFilterAnisotropic = 2,
};

// The alpha-test reference of the frame's display lists.
constexpr int32_t kFrameAlphaRef = 15;
