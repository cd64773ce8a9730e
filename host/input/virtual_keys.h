#pragma once

// Windows virtual-key codes, as "config.ini" and "config.bin" store them,
// and their mapping onto the host's physical keys (SDL scancodes).

enum : int {
    kVkBack = 8,
    kVkReturn = 13,
    kVkEscape = 27,
    kVkSpace = 32,
    kVkPrior = 33,
    kVkNext = 34,
    kVkEnd = 35,
    kVkHome = 36,
    kVkLeft = 37,
    kVkUp = 38,
    kVkRight = 39,
    kVkDown = 40,
    kVkInsert = 45,
    kVkDelete = 46,
    kVkNumpad0 = 96,
    kVkF1 = 112,
    kVkF12 = 123,
    kVkShift = 16,
    kVkControl = 17,
    kVkRShift = 161,
    kVkLControl = 162,
    kVkRControl = 163,
};

// Size of a keyboard state indexed by host key: one byte per key, bit 7 set
// while the key is down.
constexpr int kHostKeyCount = 512;

// The host keys a virtual-key code tests (either one counts as the key):
// answers how many (0 for a code no key answers to, else 1 or 2) and writes
// them to `keys`.
int HostVirtualKeyToKeys(int vk, int keys[2]);

// The virtual-key code a host key stands for, 0 when it stands for none.
// Where two codes share a key, a code that tests that key alone wins over
// one that accepts another key too, and the lower code over a higher one.
int HostKeyToVirtualKey(int key);
