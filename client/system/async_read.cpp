/*
 * Performs file reads synchronously behind an asynchronous-looking interface, drawing ids for both
 * entry points from one unlocked counter.
 */
#include "system/async_read.h"

#include "system/cpu.h"
#include "system/csafefile.h"

namespace {

int g_nextId = 0;

int TakeReadId()
{
    int id = g_nextId;
    // After 1023 comes 0, so an id is unique only among the last 1024 requests.
    g_nextId = (g_nextId + 1) % kAsyncReadIds;
    return id;
}

} // namespace

int AsyncRead(const char* path, void* buffer, int32_t size, int32_t* status,
              AsyncReadCallback callback, void* user)
{
    int id = TakeReadId();
    CSafeFile file;
    int ok = file.Open(path, "rb");
    int32_t bytes = 0;
    if (ok) {
        bytes = file.Read(buffer, 1, size);
        file.Close();
    }
    // The callback runs even when the open failed, with ok 0 and 0 bytes, and before *status is
    // written, so it must not rely on *status.
    if (callback != nullptr) {
        callback(ok, bytes, id, user);
    }
    if (status != nullptr) {
        *status = ok ? 1 : -1;
    }
    return id;
}

int ReadAhead(const char* path, int32_t size, AsyncReadCallback callback, void* user)
{
    CPU::Print("ReadAhead %s : read = %08X\n", path != nullptr ? path : "",
               static_cast<unsigned>(size));
    // An id is used up even when there is no callback to receive it.
    int id = TakeReadId();
    if (callback == nullptr) {
        return 1;
    }
    CSafeFile file;
    int ok = file.Open(path, "rb");
    if (ok) {
        file.Close();
    }
    callback(ok, size, id, user);
    return 1;
}
