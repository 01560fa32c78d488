// The mileage reports: the unit's scrambled log book is turned into XML,
// the log-book reader keeps the items of the chosen days, and one CSV report
// per driver is written to MileageReport in the user's documents folder.
//
// Reports are written beside their name and renamed over it: a report is
// the old file or the complete new one, a link at its name is replaced and
// never written through, and one that cannot be written is not counted.
#include "ZWCtrlMgr.h"

#include "LogBooktXML.h"
#include "WriteLog.h"
#include "ZWLogFile.h"
#include "ZWMileageCsv.h"
#include "zepAbxReader.h"
#include "zepDevicePath.h"
#include "zepReplacingFile.h"
#include "zwUrlOpener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringConverter>
#include <QTextStream>

namespace {
QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// Six significant digits, not six decimals: 12345.678 becomes "12345.7" and 1234567 becomes
// "1.23457e+06".
QString mileageNumber(double value)
{
    // QString::number formats in the C locale: "." and no grouping.
    return QString::number(value, 'g', 6);
}

// The sum of the distance texts that match; text that is no finite number
// adds 0.
template <typename Entry, typename Match>
double sumDistances(const QList<LogItemInfo> &items, const QVector<Entry> LogItemInfo::*vector, Match match)
{
    // The member pointer chooses which list of each log item is walked, so one loop serves both
    // the event totals (vEvents) and the state totals (vStates). With no matching entry the sum is
    // 0.
    double sum = 0;
    for (const LogItemInfo &item : items) {
        for (const Entry &entry : item.*vector) {
            if (match(entry))
                sum += XMLParserBase::toCoordinate(entry.sDistance);
        }
    }
    return sum;
}

// Writes one driver's report: the driver, the numbered events, the totals, then one line per
// state. The texts off, bk and on are printed as given; the state figures are fetched through mgr
// while writing. False means that the report could not be opened, filled or put in place.
bool writeReport(const QString &path, const QString &driver, const QList<LogItemInfo> &items,
                 const QString &off, const QString &bk, const QString &on, double total, ZWCtrlMgr *mgr)
{
    zepReplacingFile report(path);
    report.sweepFirst();
    if (!report.open())
        return false;
    QTextStream out(&report.file());
    out.setEncoding(QStringConverter::Utf8);
    // Has to be set before the first output, because the stream puts the mark at the very start.
    // Spreadsheet programs use it to recognise UTF-8.
    out.setGenerateByteOrderMark(true);

    out << "Driver Data\n" << "ID\n" << ZWMileageCsv::textField(driver) << "\n\n";
    out << "Event Data\n"
        << "Event # ,Event Code ,Event Date ,Event Time ,Latitude ,Longitude ,Nearest Place ,Vehicle meters\n";
    QStringList states;
    // Counts this driver's events only, across all items. If the log holds events of A, B, A, then
    // A's report numbers them 1 and 2.
    int counter = 1;
    for (const LogItemInfo &item : items) {
        for (const LogAddressInfo &event : item.vAddresses) {
            if (event.sDriverName != driver)
                continue;
            QDate date;
            QTime time;
            LogBooktXML::reportDateTime(event.sTime, date, time);
            // Collects the states in the order this driver's events first name them. The state
            // table below is built from this list, so a state found only in vStates gets no line.
            if (!states.contains(event.sState))
                states.append(event.sState);
            // The eight values must stay in the order of the header line above. An invalid date or
            // time prints as empty text, which keeps the later columns in place.
            out << counter << ',' << ZWMileageCsv::textField(event.sEvent) << ','
                << date.toString(QStringLiteral("yyyy-MM-dd")) << ','
                << time.toString(QStringLiteral("HH:mm:ss")) << ',' << ZWMileageCsv::numberField(event.sLat)
                << ',' << ZWMileageCsv::numberField(event.sLon) << ','
                << ZWMileageCsv::textField(event.sPlace, true) << ',' << ZWMileageCsv::numberField(event.sDistance)
                << '\n';
            ++counter;
        }
    }
    const QString overall = mileageNumber(total);
    out << '\n';
    out << "TOTAL meters ," << overall << '\n';
    out << "TOTAL OFF ," << off << '\n';
    out << "TOTAL BK ," << bk << '\n';
    out << "TOTAL ON ," << on << '\n';
    out << "\n\n" << "IFTA meters \n";
    int number = 1;
    for (const QString &state : states) {
        out << number++ << ',' << ZWMileageCsv::textField(state) << ','
            << mgr->GetDriverStateMileage(items, driver, state) << '\n';
    }
    out << '\n' << "TOTAL" << ',' << overall << '\n' << "\n\n";
    // Pushes the text still buffered in the stream into the file, so that the status check covers
    // it too. Without this, a full disk might show up only after the report had been accepted.
    out.flush();
    if (out.status() != QTextStream::Ok) {
        report.cancel();
        return false;
    }
    return report.commit(true);
}
} // namespace

// Creates the folder on demand and falls back to the documents folder itself when that fails.
// Writing and opening both ask here, so they agree on the place.
QString ZWCtrlMgr::mileageReportFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = documents + QStringLiteral("/MileageReport");
    return QDir().mkpath(folder) ? folder : documents;
}

void ZWCtrlMgr::setUrlOpener(zwUrlOpener *opener)
{
    m_pUrlOpener = opener;
}

// Gives the opener that was set, or a shared desktop opener made on first use. Only the pointer is
// kept, so an opener that was set must outlive its use here; setting null returns to the desktop
// one.
zwUrlOpener &ZWCtrlMgr::urlOpener()
{
    static zwDesktopUrlOpener desktop;
    return m_pUrlOpener ? *m_pUrlOpener : desktop;
}

// Turns the scrambled log book into reports and tells by its result what stopped it: a reversed
// range, an unreadable or malformed log book, no items in the range, or a report not written. The
// checks run in that order, so a reversed range is reported even when the file is missing too. A
// range whose first and last day are equal is accepted.
int ZWCtrlMgr::UnEncryptLoogbook(const QString &sLogBookPath, QDate from, QDate to)
{
    const QString copyPath = m_appDir + QStringLiteral("/LogBook.xml");
    WriteLog(1, "[ZWCtrlMgr][UnEncryptLoogbook]filename = %s", utf8(sLogBookPath).constData());
    // No day lies in such a range: that is the dates' fault, not the data's.
    if (from > to) {
        WriteLog(1, "[ZWCtrlMgr][UnEncryptLoogbook]the first day %s is after the last day %s",
                 utf8(from.toString(QStringLiteral("MM/dd/yyyy"))).constData(),
                 utf8(to.toString(QStringLiteral("MM/dd/yyyy"))).constData());
        return MileageReversedRange;
    }

    QFile logBook(sLogBookPath);
    if (!QFileInfo(sLogBookPath).isFile() || !logBook.open(QIODevice::ReadOnly)) {
        WriteLog(1, "[ZWCtrlMgr][UnEncryptLoogbook]can not find the %s", utf8(sLogBookPath).constData());
        return MileageNoLogBook;
    }
    QByteArray bytes = logBook.readAll();
    // readAll returns whatever it got before an error, so a short read shows only here. It is
    // asked before close(), which can reset the error.
    const bool readFailed = logBook.error() != QFileDevice::NoError;
    logBook.close();
    if (readFailed) {
        WriteLog(1, "[ZWCtrlMgr][UnEncryptLoogbook]can not read the %s", utf8(sLogBookPath).constData());
        return MileageNoLogBook;
    }
    // XOR with a fixed byte is its own inverse, so this same step would scramble the data again.
    // It works in place, and bytes is plain text from here on.
    for (char &byte : bytes)
        byte = char(quint8(byte) ^ zepAbxReader::kScrambleByte);

    // The plain copy is a debugging aid, kept only while the log is on.
    if (logSwitchPresent()) {
        if (QFileInfo::exists(copyPath))
            WriteLog(1, "[ZWCtrlMgr][UnEncryptLoogbook]the .xml exist need delete it first");
        // Committed only when all bytes were written. A failure here does not change the result,
        // since the reader below works on the bytes in memory.
        zepReplacingFile copy(copyPath);
        copy.sweepFirst();
        if (copy.open() && copy.file().write(bytes) == bytes.size())
            copy.commit();
    }

    // The text ends at the first zero byte, and what follows is dropped: the bytes a, b, 0, c give
    // "ab". Without a zero byte the whole content is used.
    const qsizetype end = bytes.indexOf('\0');
    const QString text = QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
    LogBooktXML reader(from, to);
    if (!reader.Open(text)) {
        WriteLog(1, "[ZWCtrlMgr][UnEncryptLoogbook]logbook: couldn't get normal formated XML");
        return MileageNoLogBook;
    }
    if (reader.m_lstItems.isEmpty()) {
        WriteLog(1, "[ZWCtrlMgr][UnEncryptLoogbook]No data between %s to %s",
                 utf8(from.toString(QStringLiteral("MM/dd/yyyy"))).constData(),
                 utf8(to.toString(QStringLiteral("MM/dd/yyyy"))).constData());
        return MileageNoData;
    }
    return CreateMileageReportCSSfile(reader.m_lstItems, reader.m_lstDrivers) ? MileageWritten : MileageNotWritten;
}

// Writes one report per driver and goes on after a failure, so the other drivers still get theirs.
// The result is true when no write failed, which includes an empty driver list.
bool ZWCtrlMgr::CreateMileageReportCSSfile(QList<LogItemInfo> items, QStringList drivers)
{
    WriteLog(1, "[ZWCtrlMgr][CreateMileageReportCSSfile]");
    const QString folder = mileageReportFolder();
    // Used by index alongside drivers, so names must keep the same order and length.
    const QStringList names = ZWMileageCsv::reportFileNames(drivers);
    bool all = true;
    for (qsizetype i = 0; i < drivers.size(); ++i) {
        const QString &driver = drivers.at(i);
        WriteLog(1, "[ZWCtrlMgr][CreateMileageReportCSSfile]driverName is %s", utf8(driver).constData());
        const QString path = folder + QLatin1Char('/') + names.at(i);
        if (QFileInfo::exists(path))
            WriteLog(1, "[ZWCtrlMgr][CreateMileageReportCSSfile]the .csv exist need delete it first");

        const QString off = GetDriverModelMileage(items, driver, QStringLiteral("OFF"));
        const QString bk = GetDriverModelMileage(items, driver, QStringLiteral("BK"));
        const QString on = GetDriverModelMileage(items, driver, QStringLiteral("ON"));
        // Adds the rounded texts, not the raw sums, so the total follows from the figures printed
        // in the report. An OFF sum of 1234567 is printed as "1.23457e+06" and enters here as
        // 1234570. The result is rounded to six digits once more when printed.
        const double total = (off.toDouble() + bk.toDouble()) + on.toDouble();
        if (!writeReport(path, driver, items, off, bk, on, total, this)) {
            WriteLog(1, "[ZWCtrlMgr][CreateMileageReportCSSfile]can not write %s", utf8(path).constData());
            all = false;
        }
    }
    return all;
}

// Sums the distances of the vEvents entries whose driver and event code both match exactly, case
// included. The caller turns the returned text back into a number for the overall total.
QString ZWCtrlMgr::GetDriverModelMileage(QList<LogItemInfo> items, QString sDriver, QString sModel)
{
    const double sum = sumDistances(items, &LogItemInfo::vEvents, [&](const DriverEventInfo &e) {
        return e.sDriverName == sDriver && e.sEvent == sModel;
    });
    WriteLog(1, "[ZWCtrlMgr][GetDriverModelMileage]driverModel =%s meter = %f", utf8(sModel).constData(), sum);
    const QString text = mileageNumber(sum);
    WriteLog(1, "[ZWCtrlMgr][GetDriverModelMileage]sMielage =%s ", utf8(text).constData());
    return text;
}

// The counterpart for states: it reads vStates instead of vEvents, so its figures come from
// different entries than the OFF, BK and ON totals.
QString ZWCtrlMgr::GetDriverStateMileage(QList<LogItemInfo> items, QString sDriver, QString sState)
{
    return mileageNumber(sumDistances(items, &LogItemInfo::vStates, [&](const DriverStateInfo &e) {
        return e.sDriverName == sDriver && e.sState == sState;
    }));
}

void ZWCtrlMgr::OpenMielageReportFolder()
{
    WriteLog(1, "[ZWCtrlMgr][OpenMielageReportFolder]");
    const QString folder = mileageReportFolder();
    WriteLog(1, "[ZWCtrlMgr][OpenMielageReportFolder]paht: %s", utf8(QDir::toNativeSeparators(folder)).constData());
    urlOpener().openFolder(folder);
}

QString ZWCtrlMgr::GetLogBookPath(const QString &sDrv) const
{
    // With an empty drive the path below would start at "/" and point into the computer's own file
    // system.
    if (sDrv.isEmpty())
        return QString();
    return zepDevicePath::resolveOnDrive(sDrv, sDrv + QStringLiteral("/AddressBook/LogBook.abx"));
}
