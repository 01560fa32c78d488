// zepPoiCategoryTable: the built-in dictionary of POI category names and
// their numeric ids, looked up in either direction.
//
// Names are unique, ids are not: for an id carried by several names the
// first name in table order is the one getCategoryName gives. The table
// is read once by the constructor and never changes.
#pragma once

#include <QHash>
#include <QString>

class zepPoiCategoryTable
{
public:
    zepPoiCategoryTable();

    // The id of `name` (exact case); 0 when its id text is not a number (the
    // "Mnemonic" heading row); 1, the id of DEFAULT, for an unknown name.
    int getCategoryId(const QString &name) const;
    // "BRANDED_POI" for a negative id, else the first name with that id, or
    // "UNKNOWN" when no row carries it.
    QString getCategoryName(int id) const;

    // The table as stored: rows "name<TAB>id<TAB>|", sorted by name with
    // letter case ignored.
    static QString tableText();

private:
    QHash<QString, QString> idToName;
    QHash<QString, QString> nameToId;
};
