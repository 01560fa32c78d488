// Doubly linked list (see edbList.h).
#include "edbList.h"

#include "edbAlloc.h"

// The list takes over the item only when this succeeds; on false the item still belongs to the
// caller, which is why edbListAdd destroys its copy then.
bool edbListAppend(edbList *list, void *item)
{
    auto *node = static_cast<edbListNode *>(edbMalloc(sizeof(edbListNode)));
    if (!node)
        return false;
    node->item = item;
    node->next = nullptr;
    node->prev = list->last;
    // A null last means the list is empty, so the new node becomes first as well.
    if (list->last)
        list->last->next = node;
    else
        list->first = node;
    list->last = node;
    return true;
}

bool edbListAdd(edbList *list, const void *value)
{
    void *item = nullptr;
    if (!list->copy || !list->copy(value, &item))
        return false;
    if (!edbListAppend(list, item)) {
        if (list->destroy)
            list->destroy(item);
        return false;
    }
    return true;
}

edbListNode *edbListFind(const edbList *list, edbListNode *start, const void *key, int mode)
{
    if (!list || !key || !list->compare)
        return nullptr;
    // A null start means the head. A caller resuming after the last node must not pass that node's
    // null next, or the search starts over.
    for (edbListNode *node = start ? start : list->first; node; node = node->next) {
        if (list->compare(node->item, key, mode) == 0)
            return node;
    }
    return nullptr;
}

void edbListRemove(edbList *list, edbListNode *node)
{
    if (!node)
        return;
    if (node->prev)
        node->prev->next = node->next;
    else
        list->first = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        list->last = node->prev;
    // The item goes before the node, since the node holds the only pointer to it used here.
    if (list->destroy)
        list->destroy(node->item);
    edbFree(node);
}

void edbListClear(edbList *list)
{
    edbListNode *node = list->first;
    while (node) {
        // The successor is read first because the node is freed before the loop moves on.
        edbListNode *next = node->next;
        if (list->destroy)
            list->destroy(node->item);
        edbFree(node);
        node = next;
    }
    list->first = nullptr;
    list->last = nullptr;
}
