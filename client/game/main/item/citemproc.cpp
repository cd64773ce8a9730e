#include "game/main/item/citemproc.h"

#include <cstdio>

#include "game/main/whole_file.h"
#include "platform/cwindow.h"
#include "system/cpu.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

const char* const CItemProc::kTableNames[kTables] = {
    "t_item",   "t_item2",  "t_ittxt", "t_ittxt2", "t_quartz", "t_magic",
    "t_crfget", "t_magqrt", "t_town",  "t_cook",   "t_trade",
};

int CItemProc::Init(CWindow& window)
{
    m_pWindow = &window;
    m_nRegenTimer = kRegenStartMs;
    for (int i = 0; i < kTables; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "text/%s._dt", kTableNames[i]);
        const char* path = window.MakeDataPath(name);
        DebugPrint("CItemProc::Init TextLoad %s\n", path);
        LoadTable(i, path);
    }
    return 1;
}

bool CItemProc::LoadTable(int table, const char* path)
{
    if (m_apTable[table] != nullptr) {
        CPU::Del(m_apTable[table]);
    }
    m_apTable[table] = nullptr;
    m_anTableBytes[table] = 0;
    m_aShape[table] = {};
    int32_t bytes = 0;
    auto* data = static_cast<uint8_t*>(LoadWholeFile(path, kTableNames[table], &bytes));
    if (data == nullptr) {
        DebugPrintLv(1, "%s %s._dt open failed.\n", path, kTableNames[table]);
        return false;
    }
    const char* why = "";
    if (!CheckItemTable(table, data, static_cast<size_t>(bytes), &m_aShape[table], &why)) {
        DebugPrintLv(1, "%s %s._dt refused: %s (%d bytes).\n", path, kTableNames[table], why,
                     bytes);
        CPU::Del(data);
        m_aShape[table] = {};
        return false;
    }
    m_apTable[table] = data;
    m_anTableBytes[table] = bytes;
    return true;
}

void CItemProc::Release()
{
    for (int i = 0; i < kTables; ++i) {
        if (m_apTable[i] != nullptr) {
            CPU::Del(m_apTable[i]);
            m_apTable[i] = nullptr;
        }
        m_anTableBytes[i] = 0;
        m_aShape[i] = {};
    }
}

const uint8_t* CItemProc::Indexed(int table, size_t at, int32_t index, int32_t count) const
{
    const uint8_t* data = m_apTable[table];
    if (data == nullptr || index < 0 || index >= count) {
        return nullptr;
    }
    return data + ReadLE16(data + at + static_cast<size_t>(index) * 2);
}

const uint8_t* CItemProc::TwoLevel(int table, int32_t local) const
{
    const uint8_t* data = m_apTable[table];
    if (data == nullptr || local < 0 || local >= m_aShape[table].count) {
        return nullptr;
    }
    size_t group = ReadLE16(data + static_cast<size_t>(local / kIdsPerGroup) * 2);
    return data + ReadLE16(data + group + static_cast<size_t>(local % kIdsPerGroup) * 2);
}

int CItemProc::TableOfId(int32_t id, int first, int second, int32_t* local)
{
    if (id < kSecondTableId) {
        *local = id;
        return first;
    }
    *local = id - kSecondTableId;
    return second;
}

const char* CItemProc::TextAt(int table, const uint8_t* record, size_t offsetAt) const
{
    if (record == nullptr) {
        return "";
    }
    return reinterpret_cast<const char*>(m_apTable[table] + ReadLE16(record + offsetAt));
}
