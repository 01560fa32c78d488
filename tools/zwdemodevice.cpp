// zwdemodevice <unit folder> [<phone folder>]: writes a demo car unit, and
// optionally a demo phone, for the program to find as attached devices.
#include "ZWDemoDevice.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    if (args.isEmpty() || args.size() > 2) {
        err << "usage: zwdemodevice <unit folder> [<phone folder>]\n";
        return 2;
    }
    QString error;
    if (!ZWDemoDevice::writeUnit(args.at(0), &error)
        || (args.size() == 2 && !ZWDemoDevice::writePhone(args.at(1), &error))) {
        err << "zwdemodevice: " << error << "\n";
        return 1;
    }
    return 0;
}
