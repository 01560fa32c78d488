// Base of every shared object of the object store: an interlocked reference
// count and a fixed set of virtual operations. Owners hold these objects only
// through zepCUDSObjectPtr<T>; the last Release first tells the object
// (OnFinalRelease) and then deletes it.
#pragma once

#include <atomic>

class zepCUDSObject
{
public:
    zepCUDSObject() : m_refCount(0) {}
    // A copy is a new object: it starts without references. The store copies
    // objects only by value for short-lived use and never hands such a copy
    // to a smart pointer.
    zepCUDSObject(const zepCUDSObject &) : m_refCount(0) {}
    // Assignment copies the other object's members but never its count: the
    // count belongs to this object's holders.
    zepCUDSObject &operator=(const zepCUDSObject &) { return *this; }

    virtual ~zepCUDSObject();
    // The count after the increment.
    virtual int AddRef();
    // The count after the decrement while it stays above 0; otherwise runs
    // OnFinalRelease, deletes the object and returns 0.
    virtual int Release();
    // 0 for plain objects, 2 for every rowset, the table id for a record.
    virtual int GetTypeId() const;
    // The current count; only meaningful for a held object.
    virtual int GetRefCount() const;
    // Called once, with the object still whole, when the last reference goes.
    virtual void OnFinalRelease();

private:
    std::atomic<int> m_refCount;
};

// Type id that every rowset answers.
constexpr int UDS_ROWSET_TYPE_ID = 2;

inline bool UdsIsRowsetType(int typeId)
{
    return typeId == UDS_ROWSET_TYPE_ID;
}
