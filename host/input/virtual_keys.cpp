#include "host/input/virtual_keys.h"

#include <SDL_scancode.h>

#include <array>

static_assert(kHostKeyCount == SDL_NUM_SCANCODES, "keyboard states are indexed by SDL scancode");

namespace {

struct KeyEntry {
    int vk;
    SDL_Scancode keys[2];
};

constexpr SDL_Scancode kNone = SDL_SCANCODE_UNKNOWN;

// Every virtual-key code the settings may name that has a key. The keys are
// physical positions: 186 and 246 are the ':' and '@' keys of a Japanese
// keyboard, which sit where a US keyboard has the apostrophe and '['. Shift
// and Control (16, 17) test either key: the default keyboard settings put
// the menus' cancel on Control.
// clang-format off
constexpr KeyEntry kFixedKeys[] = {
    {16, {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT}},
    {17, {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL}},
    {8, {SDL_SCANCODE_BACKSPACE, kNone}},
    {13, {SDL_SCANCODE_RETURN, kNone}},
    {27, {SDL_SCANCODE_ESCAPE, kNone}},
    {32, {SDL_SCANCODE_SPACE, kNone}},
    {33, {SDL_SCANCODE_PAGEUP, kNone}},
    {34, {SDL_SCANCODE_PAGEDOWN, kNone}},
    {35, {SDL_SCANCODE_END, kNone}},
    {36, {SDL_SCANCODE_HOME, kNone}},
    {37, {SDL_SCANCODE_LEFT, kNone}},
    {38, {SDL_SCANCODE_UP, kNone}},
    {39, {SDL_SCANCODE_RIGHT, kNone}},
    {40, {SDL_SCANCODE_DOWN, kNone}},
    {45, {SDL_SCANCODE_INSERT, kNone}},
    {46, {SDL_SCANCODE_DELETE, kNone}},
    {59, {SDL_SCANCODE_SEMICOLON, kNone}},
    {93, {SDL_SCANCODE_RIGHTBRACKET, kNone}},
    {106, {SDL_SCANCODE_KP_MULTIPLY, kNone}},
    {107, {SDL_SCANCODE_KP_PLUS, kNone}},
    {109, {SDL_SCANCODE_KP_MINUS, kNone}},
    {110, {SDL_SCANCODE_KP_PERIOD, kNone}},
    {111, {SDL_SCANCODE_KP_DIVIDE, kNone}},
    {161, {SDL_SCANCODE_RSHIFT, kNone}},
    {162, {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL}},
    {163, {SDL_SCANCODE_RCTRL, kNone}},
    {186, {SDL_SCANCODE_APOSTROPHE, kNone}},
    {188, {SDL_SCANCODE_COMMA, kNone}},
    {189, {SDL_SCANCODE_MINUS, kNone}},
    {190, {SDL_SCANCODE_PERIOD, kNone}},
    {191, {SDL_SCANCODE_SLASH, kNone}},
    {219, {SDL_SCANCODE_LEFTBRACKET, kNone}},
    {220, {SDL_SCANCODE_BACKSLASH, kNone}},
    {246, {SDL_SCANCODE_LEFTBRACKET, kNone}},
};
// clang-format on

struct Tables {
    std::array<std::array<SDL_Scancode, 2>, 256> forward{};
    std::array<int, kHostKeyCount> backward{};
    std::array<bool, kHostKeyCount> backwardAlone{};

    void Add(int vk, SDL_Scancode first, SDL_Scancode second)
    {
        forward[vk] = {first, second};
        bool alone = second == kNone;
        for (SDL_Scancode key : {first, second}) {
            if (key == kNone) {
                continue;
            }
            // The first code added wins, unless a later code tests the key
            // alone where the earlier one tested it beside another key.
            if (backward[key] == 0 || (alone && !backwardAlone[key])) {
                backward[key] = vk;
                backwardAlone[key] = alone;
            }
        }
    }

    Tables()
    {
        for (const KeyEntry& entry : kFixedKeys) {
            Add(entry.vk, entry.keys[0], entry.keys[1]);
        }
        // '0' ... '9' and the keypad digits: SDL numbers both rows 1 ... 9, 0.
        Add('0', SDL_SCANCODE_0, kNone);
        Add(kVkNumpad0, SDL_SCANCODE_KP_0, kNone);
        for (int digit = 1; digit <= 9; ++digit) {
            Add('0' + digit, static_cast<SDL_Scancode>(SDL_SCANCODE_1 + digit - 1), kNone);
            Add(kVkNumpad0 + digit, static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + digit - 1),
                kNone);
        }
        for (int letter = 0; letter < 26; ++letter) {
            Add('A' + letter, static_cast<SDL_Scancode>(SDL_SCANCODE_A + letter), kNone);
        }
        for (int f = 0; f < 12; ++f) {
            Add(kVkF1 + f, static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + f), kNone);
        }
    }
};

const Tables& GetTables()
{
    static const Tables tables;
    return tables;
}

} // namespace

int HostVirtualKeyToKeys(int vk, int keys[2])
{
    if (vk < 0 || vk > 255) {
        return 0;
    }
    const auto& entry = GetTables().forward[vk];
    int count = 0;
    for (SDL_Scancode key : entry) {
        if (key != kNone) {
            keys[count++] = key;
        }
    }
    return count;
}

int HostKeyToVirtualKey(int key)
{
    if (key <= 0 || key >= kHostKeyCount) {
        return 0;
    }
    return GetTables().backward[key];
}
