// zwdemodevice [--entries N] [--abx N] [--logbook] [--phone-abx N] <unit folder> [<phone folder>]:
// writes a demo car unit (serial ZWDemoDevice::kRunUnitSerial, a model with
// the address-book feature) with its advertisement statistics, and
// optionally a demo phone, for the program to find as attached devices. With --entries
// the unit also gets its device database (uds/UDS-Test32.edb with
// uds/uds-test.bin) holding its own address book of N entries in the
// "SimpleAddressBook" group, a few rows of another group and a week of saved
// routes; with --abx an .abx address book of N entries and a log book; with
// --logbook the log book alone; with --phone-abx the phone an .abx address
// book of N entries.
#include "ZWDemoAddressBook.h"
#include "ZWDemoDevice.h"
#include "ZWDemoSavedRoutes.h"
#include "ZWDemoUnitFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    int entries = -1;
    int abxEntries = -1;
    int phoneEntries = -1;
    bool logBook = false;
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        if (args.first() == "--logbook") {
            logBook = true;
            args.removeFirst();
            continue;
        }
        if (args.first() != "--entries" && args.first() != "--abx" && args.first() != "--phone-abx") {
            err << "zwdemodevice: unknown option " << args.first() << "\n";
            return 2;
        }
        bool ok = false;
        const int count = args.size() > 1 ? args.at(1).toInt(&ok) : -1;
        if (!ok || count < 0) {
            err << "zwdemodevice: " << args.first() << " takes a number of entries (0 or more)\n";
            return 2;
        }
        (args.first() == "--abx" ? abxEntries : args.first() == "--phone-abx" ? phoneEntries : entries) = count;
        args = args.mid(2);
    }
    if (args.isEmpty() || args.size() > 2) {
        err << "usage: zwdemodevice [--entries N] [--abx N] [--logbook] [--phone-abx N] <unit folder> [<phone folder>]\n";
        return 2;
    }
    QString error;
    if (!ZWDemoDevice::writeUnit(args.at(0), &error, ZWDemoDevice::kRunUnitSerial)
        || !ZWDemoDevice::writeUnitUserFiles(args.at(0), &error)
        || !ZWDemoUnitFiles::writeAdsData(args.at(0), &error)
        || (abxEntries >= 0 && !ZWDemoUnitFiles::writeAbxBook(args.at(0), abxEntries, &error))
        || (logBook && abxEntries < 0 && !ZWDemoUnitFiles::writeLogBook(args.at(0), &error))
        || (args.size() == 2 && !ZWDemoDevice::writePhone(args.at(1), &error))
        || (args.size() == 2 && phoneEntries >= 0 && !ZWDemoUnitFiles::writePhoneBook(args.at(1), phoneEntries, &error))) {
        err << "zwdemodevice: " << error << "\n";
        return 1;
    }
    if (entries >= 0) {
        if (!QDir(args.at(0)).mkpath("uds")) {
            err << "zwdemodevice: cannot create " << args.at(0) << "/uds\n";
            return 1;
        }
        std::string dbError;
        if (ZWDemoAddressBook::writeUnitBook(QFile::encodeName(args.at(0)).toStdString(), entries, &dbError) != 0) {
            err << "zwdemodevice: " << QString::fromStdString(dbError) << "\n";
            return 1;
        }
        if (ZWDemoSavedRoutes::write(QFile::encodeName(args.at(0)).toStdString(), ZWDemoSavedRoutes::demoRoutes(),
                                     &dbError) != 0) {
            err << "zwdemodevice: " << QString::fromStdString(dbError) << "\n";
            return 1;
        }
    }
    return 0;
}
