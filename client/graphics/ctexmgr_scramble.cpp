/*
 * Scrambles and restores a byte buffer in place, using a key made from a fixed text and a name.
 * Both directions run the same byte transform, so they need the same name. The sum and xor are
 * taken over the plain bytes each time, which lets the restoring side report whether it got the
 * original data back.
 */
#include <cstring>

#include "graphics/ctexmgr.h"

namespace {

// The scrambler's own key, table and seed. Characters 8 to 15 of the key
// are replaced by the upper-cased name.
constexpr char kKey[65] = "Varnel.tex:slot#name;pixels~palette^index@levels&refs|purge%keys";
constexpr char kTable[16] = "QmZ3vK8pWx2JrT7";
constexpr int32_t kSeed = 0x5A3C;

// Only the first eight characters of the name count. A null or shorter name leaves zero key bytes,
// and where the key byte is 0 Transform merely inverts the data byte.
void BuildKey(uint8_t (&key)[64], const char* name)
{
    std::memcpy(key, kKey, sizeof(key));
    int32_t i = 0;
    for (; i < 8 && name != nullptr && name[i] != '\0'; ++i) {
        const char c = name[i];
        key[8 + i] = static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    for (; i < 8; ++i) {
        key[8 + i] = 0;
    }
}

uint8_t Transform(const uint8_t (&key)[64], int32_t i, uint8_t byte)
{
    // The modulus is 15, not 16, so the table's terminator is never used.
    const int32_t factor = static_cast<uint8_t>(kTable[i % 15]) + i % 8;
    // Its own inverse: with k as the masked product, ~(~b ^ k) ^ k gives b again.
    return static_cast<uint8_t>(~byte ^ ((key[i % 64] * factor) & 0xFF));
}

} // namespace

int CTexMgr::ScrambleBytes(uint8_t* buffer, int32_t length, const char* name, int32_t* sum,
                           int32_t* xorValue)
{
    uint8_t key[64];
    BuildKey(key, name);
    int32_t total = 0;
    int32_t mixed = kSeed;
    for (int32_t i = 0; i < length; ++i) {
        // Both checks must read the byte before it is overwritten below.
        total += buffer[i];
        mixed ^= buffer[i];
        buffer[i] = Transform(key, i, buffer[i]);
    }
    if (sum != nullptr) {
        *sum = total;
    }
    if (xorValue != nullptr) {
        *xorValue = mixed;
    }
    return 1;
}

int CTexMgr::UnscrambleBytes(uint8_t* buffer, int32_t length, const char* name, int32_t sum,
                             int32_t xorValue)
{
    uint8_t key[64];
    BuildKey(key, name);
    int32_t total = 0;
    int32_t mixed = kSeed;
    for (int32_t i = 0; i < length; ++i) {
        // The buffer stays transformed even when the checks then fail.
        buffer[i] = Transform(key, i, buffer[i]);
        total += buffer[i];
        mixed ^= buffer[i];
    }
    return total == sum && mixed == xorValue ? 1 : 0;
}
