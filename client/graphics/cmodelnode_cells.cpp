/*
 * Marks which of 64 cells count as visible from the current point, then fades or hides nodes by
 * those marks. UpdateVisibleCells rebuilds one byte per cell in the window, while StepCellFade and
 * InHiddenCell only read them, so it has to run first whenever the point moves. CellMarks picks
 * the array for the writer and both readers, which keeps them on the same one.
 */
#include <cstring>

#include "graphics/cmodelnode.h"
#include "platform/cwindow.h"

namespace {

constexpr int32_t kCells = 64;
constexpr int32_t kCellRecordBytes = 64;
// The boxes follow the 64 records of 64 bytes, at 4096; the box of cell 2 starts at 4096 + 2 * 32
// = 4160.
constexpr int32_t kBoxesOffset = kCells * kCellRecordBytes;
constexpr int32_t kBoxBytes = 32;
constexpr uint8_t kFadeFull = 30;

uint8_t* CellMarks(CWindow& window)
{
    return window.m_cellVisibleExt != nullptr ? window.m_cellVisibleExt : window.m_cellVisible;
}

} // namespace

int CModelNode::UpdateVisibleCells()
{
    CWindow* window = CWindow::Device();
    if (m_cdlo == nullptr || window == nullptr) {
        return 0;
    }
    const CVector point = window->m_reflectPass != 0 ? window->m_envVector : window->m_lookAt;
    uint8_t* marks = CellMarks(*window);
    std::memset(marks, 0, kCells);
    for (int32_t c = 0; c < kCells; ++c) {
        const uint8_t* record = m_cdlo + c * kCellRecordBytes;
        // The list fills the rest of the record: at most 63 numbers.
        const int32_t count = record[0] < kCellRecordBytes ? record[0] : kCellRecordBytes - 1;
        if (count == 0) {
            continue;
        }
        float box[8];
        std::memcpy(box, m_cdlo + kBoxesOffset + c * kBoxBytes, sizeof(box));
        const CVector min(box[0], box[1], box[2]);
        const CVector max(box[4], box[5], box[6]);
        if (!point.InBox(min, max)) {
            continue;
        }
        marks[c] = 1;
        for (int32_t k = 1; k <= count; ++k) {
            // A listed number of 64 or more would write past the marks.
            if (record[k] < kCells) {
                marks[record[k]] = 1;
            }
        }
    }
    return 1;
}

bool CModelNode::StepCellFade()
{
    CWindow* window = CWindow::Device();
    if (m_cell == kCellUnknown) {
        m_cellfade = kFadeFull;
        return true;
    }
    if (window == nullptr || window->m_cellsValid == 0 || m_cell >= kCells) {
        return true;
    }
    if (CellMarks(*window)[m_cell] != 0) {
        if (m_cellfade < kFadeFull) {
            ++m_cellfade;
        }
        return true;
    }
    if (m_cellfade == 0) {
        return false;
    }
    // A fade of 1 drops to 0 here and still answers true; the next call finds 0 and answers false.
    --m_cellfade;
    return true;
}

bool CModelNode::InHiddenCell() const
{
    CWindow* window = CWindow::Device();
    if (window == nullptr || window->m_cellsValid == 0 || std::strncmp(m_name, "CDL", 3) != 0 ||
        m_cell >= kCells) {
        return false;
    }
    return CellMarks(*window)[m_cell] == 0;
}
