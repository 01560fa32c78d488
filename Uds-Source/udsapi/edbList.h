// Generic doubly linked list of 8-byte items, as the memory-file registry of
// the file-system layer uses it. The owner supplies three routines: copy
// (makes the item to store from a value; may refuse), compare (node item, key,
// mode; 0 means a match) and destroy (releases an item). Nodes come from
// edbMalloc. No lock of its own (the provider's callers hold the storage
// interface's lock).
#pragma once

struct edbListNode {
    void *item;
    edbListNode *next;
    edbListNode *prev;
};

struct edbList {
    edbListNode *first = nullptr;
    edbListNode *last = nullptr;
    bool (*copy)(const void *value, void **item) = nullptr;
    int (*compare)(const void *item, const void *key, int mode) = nullptr;
    void (*destroy)(void *item) = nullptr;
};

// A new node holding item at the end; false only when allocation fails.
bool edbListAppend(edbList *list, void *item);
// Copies value with the list's copy routine into a new item and appends it;
// false when the copy is refused or allocation fails (the copy is destroyed).
bool edbListAdd(edbList *list, const void *value);
// The first node from start (or the first node) towards the end whose item
// the compare routine matches with key in mode; null when none, or when list
// or key is missing.
edbListNode *edbListFind(const edbList *list, edbListNode *start, const void *key, int mode);
// Unlinks node, destroys its item and frees it.
void edbListRemove(edbList *list, edbListNode *node);
// Destroys and frees every node; the list is left empty.
void edbListClear(edbList *list);
