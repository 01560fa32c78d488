// zepMapItems: one entry of the device map list, the values of the "name"
// and "type" attributes of a "mapfile" element (see zepMapLoad).
#pragma once

#include <QObject>
#include <QString>

class zepMapItems : public QObject
{
    Q_OBJECT
public:
    explicit zepMapItems(QObject *parent = nullptr);

    QString name() const { return m_Name; }
    QString type() const { return m_Type; }
    void setName(const QString &name) { m_Name = name; }
    void setType(const QString &type) { m_Type = type; }
    // Both values empty again.
    void clear();

private:
    QString m_Name;
    QString m_Type;
};
