/*
 * Holds four fixed arrays, each with a count that marks how much of it is in use. The add
 * functions drop duplicates and whatever comes after the list is full, without telling the caller.
 * Clearing only sets the count to 0, so old entries stay in memory but the checked getters no
 * longer reach them.
 */
#include "tools/pack_used_lists.h"

#include <cstring>

namespace {

uint16_t s_awSeId[kUsedSeIdCapacity];
int s_nSeId;
char s_aszName[kUsedNameCapacity][kUsedNameLength];
int s_nName;
int32_t s_anIdleFace[kIdleFaceCapacity];
int s_nIdleFace;
int32_t s_anUsedFace[kUsedFaceCapacity];
int s_nUsedFace;

bool Holds(const int32_t* list, int count, int32_t face)
{
    for (int i = 0; i < count; ++i) {
        if (list[i] == face) {
            return true;
        }
    }
    return false;
}

void AddFace(int32_t* list, int& count, int capacity, int32_t face)
{
    if (count < capacity && !Holds(list, count, face)) {
        list[count++] = face;
    }
}

} // namespace

void AddIdleFace(int32_t face)
{
    AddFace(s_anIdleFace, s_nIdleFace, kIdleFaceCapacity, face);
}

void AddUsedFace(int32_t face)
{
    AddFace(s_anUsedFace, s_nUsedFace, kUsedFaceCapacity, face);
}

bool IsIdleFace(int32_t face)
{
    return Holds(s_anIdleFace, s_nIdleFace, face);
}

void ClearIdleFaces()
{
    s_nIdleFace = 0;
}

void ClearUsedFaces()
{
    s_nUsedFace = 0;
}

int IdleFaceCount()
{
    return s_nIdleFace;
}

int32_t IdleFace(int index)
{
    return index >= 0 && index < s_nIdleFace ? s_anIdleFace[index] : -1;
}

int UsedFaceCount()
{
    return s_nUsedFace;
}

int32_t UsedFace(int index)
{
    return index >= 0 && index < s_nUsedFace ? s_anUsedFace[index] : -1;
}

void AddUsedSeId(uint32_t number)
{
    // Cut to 16 bits before the comparison, so 0x10005 counts as a repeat of 5.
    const auto id = static_cast<uint16_t>(number);
    for (int i = 0; i < s_nSeId; ++i) {
        if (s_awSeId[i] == id) {
            return;
        }
    }
    if (s_nSeId < kUsedSeIdCapacity) {
        s_awSeId[s_nSeId++] = id;
    }
}

void AddUsedName(const char* name)
{
    if (name == nullptr || s_nName >= kUsedNameCapacity) {
        return;
    }
    // The name is cut before it is compared, so a long name is matched in the form it would be
    // stored in. The zeroed slot keeps its last byte as terminator after at most 15 copied
    // characters.
    char slot[kUsedNameLength] = {};
    std::strncpy(slot, name, kUsedNameLength - 1);
    for (int i = 0; i < s_nName; ++i) {
        // The test works one way: after "face01" the name "face" is dropped, but after "face" the
        // name "face01" is still added.
        if (std::strstr(s_aszName[i], slot) != nullptr) {
            return;
        }
    }
    std::memcpy(s_aszName[s_nName++], slot, kUsedNameLength);
}

void ClearUsedSeIds()
{
    s_nSeId = 0;
}

void ClearUsedNames()
{
    s_nName = 0;
}

int UsedSeIdCount()
{
    return s_nSeId;
}

uint16_t UsedSeId(int index)
{
    return index >= 0 && index < s_nSeId ? s_awSeId[index] : 0;
}

int UsedNameCount()
{
    return s_nName;
}

const char* UsedName(int index)
{
    return index >= 0 && index < s_nName ? s_aszName[index] : "";
}
