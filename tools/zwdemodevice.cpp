// zwdemodevice [--entries N] <unit folder> [<phone folder>]: writes a demo
// car unit, and optionally a demo phone, for the program to find as attached
// devices. With --entries the unit also gets its device database
// (uds/UDS-Test32.edb with uds/uds-test.bin) holding N address-book entries.
#include "ZWDemoAddressBook.h"
#include "ZWDemoDevice.h"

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
    if (!args.isEmpty() && args.first() == "--entries") {
        bool ok = false;
        entries = args.size() > 1 ? args.at(1).toInt(&ok) : -1;
        if (!ok || entries < 0) {
            err << "zwdemodevice: --entries takes a number of entries (0 or more)\n";
            return 2;
        }
        args = args.mid(2);
    }
    if (args.isEmpty() || args.size() > 2) {
        err << "usage: zwdemodevice [--entries N] <unit folder> [<phone folder>]\n";
        return 2;
    }
    QString error;
    if (!ZWDemoDevice::writeUnit(args.at(0), &error) || !ZWDemoDevice::writeUnitUserFiles(args.at(0), &error)
        || (args.size() == 2 && !ZWDemoDevice::writePhone(args.at(1), &error))) {
        err << "zwdemodevice: " << error << "\n";
        return 1;
    }
    if (entries >= 0) {
        if (!QDir(args.at(0)).mkpath("uds")) {
            err << "zwdemodevice: cannot create " << args.at(0) << "/uds\n";
            return 1;
        }
        std::string dbError;
        if (ZWDemoAddressBook::write(QFile::encodeName(args.at(0)).toStdString(), entries, &dbError) != 0) {
            err << "zwdemodevice: " << QString::fromStdString(dbError) << "\n";
            return 1;
        }
    }
    return 0;
}
