#pragma once

#include <cstdint>

// Reads in the shape of asynchronous ones: each completes on the calling
// thread and calls its completion callback before it returns, so a caller
// that waits for the callback finds it done.

// callback(ok, bytes, id, user): ok 1 when the file opened; bytes read; the
// read id; the caller's value. The result is not used.
using AsyncReadCallback = int (*)(int ok, int bytes, int id, void* user);

// Read ids run from 0 to 1023 and wrap.
constexpr int kAsyncReadIds = 1024;

// Reads up to `size` bytes of the file at `path` into `buffer`, then calls the
// callback (when given) and sets *status (when given) to 1, or -1 when the
// file did not open. Answers the read id.
int AsyncRead(const char* path, void* buffer, int32_t size, int32_t* status,
              AsyncReadCallback callback, void* user);

// Tests that `path` opens (only when a callback is given) and calls the
// callback with the size passed. Answers 1.
int ReadAhead(const char* path, int32_t size, AsyncReadCallback callback, void* user);
