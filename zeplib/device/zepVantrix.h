// zepVantrix: the profile of a phone that runs the navigation app Vantrix,
// read from the app's DeviceProfile.xml and BrindleInfo.xml.
//
// Element names match in any case; a later element of the same name wins.
// The map folder is kept as an absolute path under the drive root; a map
// element that leads outside the drive is ignored. A file that is not well
// formed before its closing element counts as not read, and so does one
// longer than its bound or refused by zepXmlGuard (which reads a document
// type that declares nothing as if it were absent).
#pragma once

#include <QObject>
#include <QString>

class QXmlStreamReader;

class zepVantrix : public QObject
{
    Q_OBJECT
public:
    explicit zepVantrix(QObject *parent = nullptr);

    void clear();
    // False when the file is missing, cannot be opened or is damaged;
    // otherwise empties every text first and reads the profile.
    bool readDeviceProfile(const QString &path, const QString &driveRoot);
    // Reads only the device id; other texts stay as they are.
    bool readBrindleInfo(const QString &path);
    // Why the last read answered false: the file's error, its size past
    // its bound, the guard's refusal, the parser's error.
    QString errorText() const { return m_Error; }

    QString modelName() const { return m_ModelName; }
    QString modelNumber() const { return m_ModelNumber; }
    QString serialNumber() const { return m_SerialNumber; }
    QString versionName() const { return m_VersionName; }
    QString mapFolder() const { return m_MapFolder; }
    QString deviceId() const { return m_DeviceId; }
    void setDeviceId(const QString &id) { m_DeviceId = id; }

private:
    bool readUntil(const QString &path, const QString &endElement, bool profile,
                   const QString &driveRoot);

    QString m_ModelName;
    QString m_ModelNumber;
    QString m_SerialNumber;
    QString m_VersionName;
    QString m_MapFolder;
    QString m_DeviceId;
    QString m_Error;
};
