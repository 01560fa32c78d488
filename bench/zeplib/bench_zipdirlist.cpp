// bench_zeplib_zipdirlist [folder]: zepUnzip::zipDirList of a device-sized
// tree (the folders a backup takes: APP, UDS, USR, SYS/USBTRANS; about
// 300 MiB in 1,500 files) against zip -r -6 of the same tree, best of three
// each in this run (goal: at most 1.5 times zip's time). The tree is made
// in the folder given, or in the temporary folder, and removed afterwards.
#include "zepUnzip.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTextStream>

namespace {

QByteArray block(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    const int half = size / 2;
    gen.fillRange(reinterpret_cast<quint32 *>(bytes.data()), half / 4);
    const QByteArray text("poi 1234 Main Street Springfield category fuel ");
    for (int i = half; i < size; ++i)
        bytes[i] = text.at(i % text.size());
    return bytes;
}

bool writeFile(const QString &path, int size, quint32 seed)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(block(size, seed)) == size;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QString base = app.arguments().value(1);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const QString work = base + QStringLiteral("/zw_bench_zipdirlist");
    const QString unit = work + QStringLiteral("/UNIT");
    QDir(work).removeRecursively();

    bool ok = true;
    quint32 seed = 1;
    // A few large databases, many mid-sized user files, small settings.
    for (int i = 0; i < 6; ++i)
        ok = ok && writeFile(unit + QStringLiteral("/UDS/db%1.edb").arg(i), 24 << 20, seed++);
    for (int i = 0; i < 1200; ++i)
        ok = ok && writeFile(unit + QStringLiteral("/USR/d%1/u%2.dat").arg(i % 30).arg(i), 100 << 10, seed++);
    for (int i = 0; i < 300; ++i)
        ok = ok && writeFile(unit + QStringLiteral("/APP/s%1.set").arg(i), 2048 + i, seed++);
    ok = ok && writeFile(unit + QStringLiteral("/SYS/USBTRANS/Unit_ID.dat"), 300, seed++);
    if (!ok) {
        out << "cannot write the tree in " << work << "\n";
        return 1;
    }

    const QStringList sets{unit + QStringLiteral("/APP|*.set|*.tmp|*.pin"), unit + QStringLiteral("/UDS|*.*"),
                            unit + QStringLiteral("/USR|*.*"), unit + QStringLiteral("/SYS/USBTRANS|*.dat")};
    double tool = 1e300;
    double ours = 1e300;
    for (int round = 0; round < 3; ++round) {
        QFile::remove(work + QStringLiteral("/zip.zip"));
        QElapsedTimer timer;
        timer.start();
        QProcess zip;
        zip.setWorkingDirectory(unit);
        zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-6"),
                                          work + QStringLiteral("/zip.zip"), QStringLiteral("APP"), QStringLiteral("UDS"),
                                          QStringLiteral("USR"), QStringLiteral("SYS/USBTRANS")});
        if (!zip.waitForFinished(-1) || zip.exitCode() != 0) {
            out << "zip failed\n";
            return 1;
        }
        tool = qMin(tool, timer.nsecsElapsed() / 1e9);

        timer.restart();
        zepUnzip unzip;
        if (!unzip.zipDirList(work + QStringLiteral("/ours.zip"), sets, unit + QStringLiteral("/"), QString())) {
            out << "zipDirList failed\n";
            return 1;
        }
        ours = qMin(ours, timer.nsecsElapsed() / 1e9);
    }
    const qint64 zipSize = QFileInfo(work + QStringLiteral("/zip.zip")).size();
    const qint64 ourSize = QFileInfo(work + QStringLiteral("/ours.zip")).size();
    QDir(work).removeRecursively();

    out << "zip -r -6   " << QString::number(tool, 'f', 3) << " s, " << zipSize << " bytes\n";
    out << "zipDirList  " << QString::number(ours, 'f', 3) << " s, " << ourSize << " bytes\n";
    out << "ratio zipDirList/zip " << QString::number(ours / tool, 'f', 2) << " (goal <= 1.50)\n";
    return 0;
}
