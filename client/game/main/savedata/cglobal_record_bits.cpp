/*
 * ORs a game record's record bits into the global ones, so merging sets bits but never clears one.
 */
#include "game/main/cglobal.h"
#include "game/main/savedata/save_records.h"

void CGlobal::MergeRecordBits(const stGameRecord* record)
{
    for (int i = 0; i < kRecordBitBytes; ++i) {
        m_abRecordBits[i] = static_cast<uint8_t>(m_abRecordBits[i] | record->m_abRecordBits[i]);
    }
}
