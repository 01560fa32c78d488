// A reference an entity's row holds to another entity, handed out by the
// entity's getter: the owner record, the reference id and, once loaded, the
// entity at the other end, which it keeps. Assigning an entity links it (the
// entity's row becomes the owner's parent through the reference); assigning
// an unbound entity clears the link. Nothing is stored before the owner
// entity is saved.
//
// T is an entity class constructible from a zepCUDSRecord*.
#pragma once

#include "UdsResult.h"
#include "zepCUDSException.h"
#include "zepCUDSObjectPtr.h"

class zepCUDSRecord;

// What the accessor asks of the record layer. UdsRefFieldLoad: 0 with
// target holding the record reached through the reference (empty when there
// is none), or a negative code. UdsRefFieldSet: target null clears the
// owner's reference, else makes target the owner's parent through it.
int UdsRefFieldLoad(zepCUDSRecord *owner, int referenceId, zepCUDSObjectPtr<zepCUDSRecord> &target);
int UdsRefFieldSet(zepCUDSRecord *owner, int referenceId, zepCUDSRecord *target);

template <class T>
class zepCUdsRefField
{
public:
    zepCUdsRefField(zepCUDSRecord *owner, int referenceId) : Owner(owner), ReferenceId(referenceId), Cached(nullptr) {}
    // A copy names the same reference and loads on its own.
    zepCUdsRefField(const zepCUdsRefField &other) : Owner(other.Owner), ReferenceId(other.ReferenceId), Cached(nullptr) {}
    zepCUdsRefField &operator=(const zepCUdsRefField &) = delete;
    ~zepCUdsRefField() { DropCached(); }

    // 0 with out bound like the loaded entity (unbound when the reference
    // has no target); -65557 without an owner; negative load codes.
    int Get(T &out)
    {
        if (!Cached) {
            if (!Owner)
                return UDS_TRACE_ERROR(UDS_E_NOT_OBJECT);
            zepCUDSObjectPtr<zepCUDSRecord> target;
            const int rc = UdsRefFieldLoad(Owner, ReferenceId, target);
            if (rc < 0)
                return rc;
            Cached = new T(target);
        }
        out = *Cached;
        return 0;
    }
    // The loaded entity; throws Get's negative codes.
    operator T()
    {
        T out;
        const int rc = Get(out);
        if (rc < 0)
            UdsThrow(rc);
        return out;
    }
    T *operator->()
    {
        if (!Cached) {
            T loaded;
            const int rc = Get(loaded);
            if (rc < 0)
                UdsThrow(rc);
        }
        return Cached;
    }

    // -65557 without an owner; else the record layer's code. The loaded
    // entity is dropped, so the next Get reads the new link.
    int Set(const T &entity)
    {
        if (!Owner)
            return UDS_TRACE_ERROR(UDS_E_NOT_OBJECT);
        DropCached();
        return UdsRefFieldSet(Owner, ReferenceId, entity.GetRecord());
    }
    zepCUdsRefField &operator=(const T &entity)
    {
        const int rc = Set(entity);
        if (rc < 0)
            UdsThrow(rc);
        return *this;
    }

    int GetReferenceId() const { return ReferenceId; }

protected:
    zepCUDSObjectPtr<zepCUDSRecord> Owner;
    int ReferenceId;
    T *Cached;

    void DropCached()
    {
        delete Cached;
        Cached = nullptr;
    }
};
