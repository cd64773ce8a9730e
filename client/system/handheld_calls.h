#pragma once

#include <cstdint>

// Stand-ins for the handheld's system services that the game still calls:
// the loading-busy flag, the volatile-memory mode word and the sound
// library's management of the extra memory, which does not exist here.
// Game thread only.

int32_t GetLoadBusy();
int32_t SetLoadBusy();   // flag = 1; answers 1
int32_t ClearLoadBusy(); // flag = 0; answers 1

int32_t SetVolatileMode0(); // answers 1
int32_t SetVolatileMode1();
int32_t SetVolatileMode2();
int32_t GetVolatileMode();

// Nothing to manage: each answers 0.
int32_t VolatileListUsage(uint8_t selector);
int32_t VolatileListReset();
int32_t VolatileListRemove(const char* name, int32_t value);
int32_t VolatileSuspend(int32_t size1, int32_t size2, int32_t wait);
int32_t VolatileRestore(int32_t flag1, int32_t flag2);
