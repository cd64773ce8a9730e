/*
 * Holds one effect file in a block taken at construction and freed at destruction. A failed
 * allocation shows only when Read is called.
 */
#include "game/main/effect/eff_file_buffer.h"

#include "game/main/effect/eff_file.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"

namespace {
constexpr int32_t kBufferSize = static_cast<int32_t>(EffFile::kMaxSize + 1);
}

EffFileBuffer::EffFileBuffer()
    : m_bytes(static_cast<uint8_t*>(CPU::NewBack(kBufferSize, "eff_read")))
{
}

EffFileBuffer::~EffFileBuffer()
{
    if (m_bytes != nullptr) {
        CPU::Del(m_bytes);
    }
}

bool EffFileBuffer::Read(const char* path)
{
    m_size = 0;
    if (m_bytes == nullptr) {
        DebugPrint("EFF \"%s\": no memory for the read buffer\n", path);
        return false;
    }
    CSafeFile file;
    if (file.Open(path, "rb") == 0) {
        return false;
    }
    const int32_t read = file.Read(m_bytes, 1, kBufferSize);
    // A failed or empty read gives size 0 but still returns true; ScanEffFile then refuses it for
    // having no header.
    m_size = read > 0 ? static_cast<size_t>(read) : 0;
    return true;
}
