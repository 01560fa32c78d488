// bench_zeplib_abxInsert: one insert into an .abx address book of 10,000
// items against copying the file with cp and checking it with
// `xmllint --stream --noout` (the least any change must do: read it all and
// write it all), best of three each; goal: ratio at most 3. Then the peak
// memory of one insert into a 10,000- and into a 100,000-item book, each in
// a child process of its own: the insert streams, so the two peaks must
// stay within a few MiB of each other.
#include "BenchAbxBook.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

#include <sys/resource.h>

namespace {

zepAddressRecord newRecord()
{
    zepAddressRecord record;
    record.name = QStringLiteral("Bench");
    record.address1 = QStringLiteral("1 Main Street");
    record.latitude = 12.5;
    record.longitude = 45.25;
    return record;
}

long peakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Child: "insert <book>" prints its peak resident size in KiB.
int childInsert(const QString &path)
{
    zepAddressBook ab;
    zepAddressRecord record = newRecord();
    if (!ab.insertXMLAddress(path, &record))
        return 1;
    QTextStream(stdout) << peakKiB() << "\n";
    return 0;
}

double bestOf(int rounds, const std::function<bool()> &step)
{
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!step())
            return -1;
        best = qMin(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    // Changes write their new book below the private temporary folder.
    qputenv("TMPDIR", dir.path().toUtf8());
    QDir().mkpath(dir.filePath(QStringLiteral("Stashwell/pnd")));
    if (app.arguments().value(1) == QLatin1String("insert"))
        return childInsert(app.arguments().value(2));

    const QString small = dir.filePath(QStringLiteral("small.abx"));
    const QString large = dir.filePath(QStringLiteral("large.abx"));
    if (!makeAbxBook(small, 10000) || !makeAbxBook(large, 100000)) {
        out << "cannot write the books\n";
        return 1;
    }
    const QString copy = dir.filePath(QStringLiteral("copy.abx"));
    const double tool = bestOf(3, [&] {
        return QProcess::execute(QStringLiteral("cp"), {small, copy}) == 0
               && QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--stream"), QStringLiteral("--noout"), copy}) == 0;
    });
    const double ours = bestOf(3, [&] {
        zepAddressBook ab;
        zepAddressRecord record = newRecord();
        return ab.insertXMLAddress(small, &record);
    });
    out << "cp + xmllint --stream  " << QString::number(tool, 'f', 3) << " s\n";
    out << "insert (10,000 items)  " << QString::number(ours, 'f', 3) << " s\n";
    out << "ratio insert/tools " << QString::number(ours / tool, 'f', 2) << " (goal <= 3.00)\n";

    long peaks[2] = {0, 0};
    const QString books[2] = {small, large};
    for (int i = 0; i < 2; ++i) {
        QProcess child;
        child.start(app.applicationFilePath(), {QStringLiteral("insert"), books[i]});
        child.waitForFinished(-1);
        peaks[i] = QString::fromLatin1(child.readAllStandardOutput()).trimmed().toLong();
        if (child.exitCode() != 0 || peaks[i] <= 0) {
            out << "insert child failed\n";
            return 1;
        }
    }
    out << "peak of an insert: 10,000 items " << peaks[0] / 1024.0 << " MiB, 100,000 items " << peaks[1] / 1024.0
        << " MiB, difference " << (peaks[1] - peaks[0]) / 1024.0 << " MiB (goal <= 8)\n";
    return ours >= 0 && tool >= 0 ? 0 : 1;
}
