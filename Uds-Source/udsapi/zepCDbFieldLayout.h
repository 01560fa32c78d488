// One field (column) of a table layout: name, 1-based ordinal, EDB property
// type, flags, default value and the notify mark.
#pragma once

#include "zepCStdVariantT.h"
#include "zepCUDSObject.h"
#include "zepCUDSObjectPtr.h"
#include "zepstring_t.h"

#include <cstdint>

class zepCDbTableLayout;
class zepCLayoutReader;
class zepCSeqStream;

class zepCDbFieldLayout : public zepCUDSObject
{
public:
    // Field flag bits the store tests.
    enum : std::uint32_t {
        FlagQuickSpell = 0x2, // its text is indexed in the QuickSpell table
        FlagRootLink = 0x10   // the table's link to its Root row
    };

    zepCDbFieldLayout();
    zepCDbFieldLayout(const char16_t *name, std::int16_t ordinal, std::uint16_t type,
                      std::uint32_t flags);
    ~zepCDbFieldLayout() override;

    const zepstring_t &GetName() const { return m_Name; }
    std::int16_t GetOrdinal() const { return m_Ordinal; }
    std::uint16_t GetType() const { return m_Type; }
    std::uint32_t GetFlags() const { return m_Flags; }
    // The owning table, without a new reference.
    zepCDbTableLayout *GetTable() const { return m_Table; }
    // Empty unless the layout gives one.
    const zepCStdVariantT<zepCEdbVarData> &GetDefaultValue() const { return m_DefaultValue; }
    void SetDefaultValue(const zepCStdVariantT<zepCEdbVarData> &value);
    // Non-zero: the table's write hook computes this field (NotifyFields).
    std::uint8_t GetNotify() const { return m_Notify; }
    void SetNotify(std::uint8_t notify) { m_Notify = notify; }

    void SetTable(zepCDbTableLayout *table);
    void ReleaseTable();

    // The field record of the layout file at the newest version; false at the
    // first short write.
    bool Save(zepCSeqStream *stream) const;
    // Reads the field record of a file of the given version; false on a short
    // read. The default value's own result is not tested (an unknown variant
    // code leaves it empty and reading goes on).
    bool Load(int version, zepCLayoutReader &in);

private:
    zepstring_t m_Name;
    std::int16_t m_Ordinal;
    std::uint16_t m_Type;
    std::uint32_t m_Flags;
    zepCUDSObjectPtr<zepCDbTableLayout> m_Table;
    zepCStdVariantT<zepCEdbVarData> m_DefaultValue;
    std::uint8_t m_Notify;
};
