/*
 * Keeps the head and tail arrays of a list set in step with the links inside the nodes, so
 * appending and removing need no walk. InitIndexLists must clear the arrays first, and Link and
 * Unlink must then be given that same pair.
 */
#include "graphics/index_list.h"

int32_t InitIndexLists(int32_t n, IndexListNode** heads, IndexListNode** tails)
{
    for (int32_t k = 0; k < n; ++k) {
        heads[k] = nullptr;
        tails[k] = nullptr;
    }
    return n;
}

// A node still in a list must go through Unlink first, or its old neighbours keep pointing at it.
IndexListNode* IndexListNode::Link(int32_t k, IndexListNode** heads, IndexListNode** tails,
                                   int32_t newValue)
{
    if (tails[k] == nullptr) {
        heads[k] = this;
        prev = nullptr;
    } else {
        tails[k]->next = this;
        prev = tails[k];
    }
    tails[k] = this;
    if (newValue >= 0) {
        value = newValue;
    }
    next = nullptr;
    list = k;
    return this;
}

IndexListNode* IndexListNode::Unlink(IndexListNode** heads, IndexListNode** tails)
{
    if (list < 0) {
        return this;
    }
    if (prev != nullptr) {
        prev->next = next;
    } else {
        heads[list] = next;
    }
    if (next != nullptr) {
        next->prev = prev;
    } else {
        tails[list] = prev;
    }
    list = -1;
    prev = nullptr;
    next = nullptr;
    return this;
}
