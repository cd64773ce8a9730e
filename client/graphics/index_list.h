#pragma once

#include <cstdint>

// Doubly linked lists addressed by list number: a list set is two caller
// arrays of n entries, the head and the tail of every list (null for an
// empty list).
struct IndexListNode {
    int32_t value = 0;
    int32_t list = -1; // -1 while not linked
    IndexListNode* prev = nullptr;
    IndexListNode* next = nullptr;

    // Appends the node to list k; a value of 0 or more is stored. Answers
    // the node.
    IndexListNode* Link(int32_t k, IndexListNode** heads, IndexListNode** tails, int32_t newValue);
    // Takes the node out of its list (nothing when it is in none).
    IndexListNode* Unlink(IndexListNode** heads, IndexListNode** tails);
    // The next node's value, -1 for the last node.
    int32_t NextValue() const { return next != nullptr ? next->value : -1; }
};

// Empties n lists; answers n.
int32_t InitIndexLists(int32_t n, IndexListNode** heads, IndexListNode** tails);
