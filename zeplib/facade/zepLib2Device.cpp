// Device operations of the facade: thin layers over the device object
// m_Pnd that trace, catch every failure and answer empty, 0 or false; a
// connection also settles what a killed write left of the unit's book.
#include "zepLib2.h"

#include "zepAddressBook.h"
#include "zepPnd.h"
#include "zepTraceFalse.h"

// Calls on the device object m_Pnd become plain return values here, so a caller sees an empty,
// zero or false answer where the device object throws. Connecting comes first: once m_Pnd accepts
// a drive, the drive it reports is used to find the unit's address book and settle a commit left
// half done. Failures go out either as an error or as a mere log line, depending on the call, so
// the two are not interchangeable.
QStringList zepLib2::findUnit()
{
    traceEnter(QStringLiteral("findUnit"), QString());
    QStringList units;
    try {
        units = m_Pnd->findUnits();
    } catch (...) {
        // The listing raises nothing; a failure below it lists no unit.
        writeLog(QStringLiteral("findUnit().Exception : %1").arg(exceptionText()));
        units.clear();
    }
    // The list goes into one log entry, one unit per line: two units "E:" and "F:" give "E:\nF:",
    // and no unit gives an empty text. The result traced next is therefore left blank.
    writeLog(units.join(QLatin1Char('\n')));
    traceReturn(QString());
    return units;
}

bool zepLib2::pndConnect(QString drive)
{
    traceEnter(QStringLiteral("pndConnect"), drive);
    try {
        const bool connected = m_Pnd->pndConnect(drive);
        // Settling needs the drive that a successful connect has set. It runs inside this try, so
        // an exception from it makes the answer false.
        if (connected)
            settleUnitBook();
        traceReturn(QString::number(int(connected)));
        return connected;
    } catch (...) {
        reportError(QStringLiteral("pndConnect().Exception : %1").arg(exceptionText()));
        return traceFalse(*this);
    }
}

// Has no handler of its own and relies on the one in pndConnect. The outcome is only logged: a
// book that could not be settled still leaves the connection answered as true.
void zepLib2::settleUnitBook()
{
    QString volume;
    QString layout;
    // Only kind 1, the device database, goes on; 0 (nothing found) and 2 (an .abx file) return.
    // The order matters, because volume is looked at only after the lookup has answered 1.
    if (zepPnd::addressBookFiles(m_Pnd->getUnitDrive(), &volume, &layout) != 1 || zepAddressBook::stillOnUnit(volume))
        return;
    // A separate book, not the batch's, and its signals are not linked to m_Tracer, so the line
    // logged below reports the outcome.
    zepAddressBook book;
    writeLog(book.settleUDSBook(volume, layout)
                 ? QStringLiteral("Rolled back the unfinished commit of %1").arg(volume)
                 : QStringLiteral("The unfinished commit of %1 stays until the next change").arg(volume));
}

void zepLib2::pndDisconnect(QString drive)
{
    traceEnter(QStringLiteral("pndDisconnect"), drive);
    try {
        // Takes no drive: the argument serves the trace alone, and m_Pnd decides what is
        // disconnected. The "true" traced next means that nothing was thrown.
        m_Pnd->pndDisconnect();
        traceReturn(QStringLiteral("true"));
    } catch (const QString &text) {
        // A thrown QString brings its own message and is reported as an error; anything else falls
        // to the handler below and is only logged.
        reportError(QStringLiteral("pndDisconnect().Exception : %1").arg(text));
        traceReturn(QStringLiteral("false"));
    } catch (...) {
        writeLog(QStringLiteral("pndDisconnect().Exception : unknown"));
        traceReturn(QStringLiteral("false"));
    }
}

bool zepLib2::getDeviceXml(QString &xml)
{
    traceEnter(QStringLiteral("getDeviceXml"), QString());
    try {
        // A plain false is passed on without an error report; only an exception makes one. xml is
        // not cleared here, so its content counts only when the answer is true.
        const bool ok = m_Pnd->readDeviceXml(xml);
        traceReturn(ok ? QStringLiteral("true") : QStringLiteral("false"));
        return ok;
    } catch (...) {
        reportError(QStringLiteral("getDeviceXml().Exception : %1").arg(exceptionText()));
        return traceFalse(*this);
    }
}

bool zepLib2::getContentsXml(QString &xml)
{
    traceEnter(QStringLiteral("getContentsXml"), QString());
    try {
        const bool ok = m_Pnd->getContentsXml(xml);
        // The whole document is logged, but only on success, when xml is known to be filled.
        if (ok)
            writeLog(xml);
        traceReturn(ok ? QStringLiteral("true") : QStringLiteral("false"));
        return ok;
    } catch (...) {
        reportError(QStringLiteral("getContentsXml().Exception : %1").arg(exceptionText()));
        return traceFalse(*this);
    }
}

bool zepLib2::restoreBackup(QString path)
{
    traceEnter(QStringLiteral("restoreBackup"), path);
    // The result is traced before the work: the restore's own trace follows
    // as the facade's next entries.
    traceReturn(QString());
    try {
        // The caller alone learns this result, since the trace entry above was written blank.
        return m_Pnd->restoreBackup(path);
    } catch (...) {
        writeLog(QStringLiteral("restoreBackup().Exception : %1").arg(exceptionText()));
        return traceFalse(*this);
    }
}

// The getters and saveBackup write no entry or result trace; a failure is a
// plain trace line.

bool zepLib2::saveBackup(QString path)
{
    try {
        // False can mean a refusal by m_Pnd or an exception; only the exception leaves a log line
        // here.
        return m_Pnd->saveBackup(path);
    } catch (...) {
        writeLog(QStringLiteral("saveBackup().Exception : %1").arg(exceptionText()));
        return false;
    }
}

QString zepLib2::getSoftwareVersion()
{
    try {
        return m_Pnd->getSoftwareVersion();
    } catch (...) {
        writeLog(QStringLiteral("getSoftwareVersion().Exception : %1").arg(exceptionText()));
        return QString();
    }
}

QString zepLib2::getPndVolume()
{
    try {
        // The same drive that the address-book lookups start from.
        return m_Pnd->getUnitDrive();
    } catch (...) {
        writeLog(QStringLiteral("getPndVolume().Exception : %1").arg(exceptionText()));
        return QString();
    }
}

QString zepLib2::getSDVolume()
{
    try {
        return m_Pnd->getSDDrive();
    } catch (...) {
        writeLog(QStringLiteral("getSDVolume().Exception : %1").arg(exceptionText()));
        return QString();
    }
}

QString zepLib2::getMapVersion()
{
    try {
        return m_Pnd->getMapVersion();
    } catch (...) {
        writeLog(QStringLiteral("getMapVersion().Exception : %1").arg(exceptionText()));
        return QString();
    }
}

QString zepLib2::getPhantomVersion()
{
    try {
        return m_Pnd->getPhantomVersion();
    } catch (...) {
        writeLog(QStringLiteral("getPhantomVersion().Exception : %1").arg(exceptionText()));
        return QString();
    }
}

QString zepLib2::getSerialNumber()
{
    try {
        return m_Pnd->getSerialNumber();
    } catch (...) {
        writeLog(QStringLiteral("getSerialNumber().Exception : %1").arg(exceptionText()));
        return QString();
    }
}

QString zepLib2::getPndModel()
{
    try {
        return m_Pnd->getPndModel();
    } catch (...) {
        writeLog(QStringLiteral("getPndModel().Exception : %1").arg(exceptionText()));
        return QString();
    }
}

int zepLib2::getProductID()
{
    try {
        return m_Pnd->getProductID();
    } catch (...) {
        writeLog(QStringLiteral("getProductID().Exception : %1").arg(exceptionText()));
        // 0 stands for failure, as the empty string does in the text getters.
        return 0;
    }
}

bool zepLib2::isConnected()
{
    try {
        // The address-book calls ask m_Pnd directly instead, so an exception there ends in their
        // own handlers.
        return m_Pnd->isConnected();
    } catch (...) {
        writeLog(QStringLiteral("isConnected().Exception : %1").arg(exceptionText()));
        return false;
    }
}

QString zepLib2::getAdsData()
{
    try {
        return m_Pnd->getAdsData();
    } catch (...) {
        writeLog(QStringLiteral("getAdsData().Exception : %1").arg(exceptionText()));
        return QString();
    }
}
