// bench_zeplib_abxRead [items...]: reading a whole .abx address book into
// address records (zepAddressBook::readXMLAddresBook, what a sync does)
// against `xmllint --noout` parsing the same book, at 10,000 and 100,000
// items unless given: a book as this library writes it (read from its
// bytes), and the same book in a layout only the XML parser (libxml2's
// SAX2 push parser) takes: its declaration in single quotes, as some
// devices write it. Five passes, the two sides taking turns (each going
// first in turn); the fastest pass of each counts, and the median is shown
// beside it. Goal: at most 1.3.
#include "BenchAbxBook.h"
#include "BenchFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kPasses = 5;

double xmllint(const QString &book)
{
    QElapsedTimer timer;
    timer.start();
    if (QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), book}) != 0)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

double ours(const QString &book, int items)
{
    QElapsedTimer timer;
    timer.start();
    zepAddressBook ab;
    QList<zepAddressRecord *> records;
    const bool read = ab.readXMLAddresBook(book, records);
    const double seconds = timer.nsecsElapsed() / 1e9;
    const bool whole = records.size() == items;
    qDeleteAll(records);
    return read && whole ? seconds : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::vector<int> sizes;
    for (int a = 1; a < argc; ++a)
        sizes.push_back(std::atoi(argv[a]));
    if (sizes.empty())
        sizes = {10000, 100000};
    for (int items : sizes) {
        const QString book = dir.filePath(QStringLiteral("book%1.abx").arg(items));
        if (!makeAbxBook(book, items)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(book));
            return 1;
        }
        const QString other = dir.filePath(QStringLiteral("other%1.abx").arg(items));
        {
            QFile in(book);
            QFile out(other);
            if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
                return 1;
            QByteArray bytes = in.readAll();
            bytes.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version='1.0' encoding='UTF-8'?>");
            out.write(bytes);
        }
        for (const auto &[path, form] : {std::pair{book, "own layout"}, std::pair{other, "other layout"}}) {
            std::vector<double> tool, read;
            for (int pass = 0; pass < kPasses; ++pass) {
                double t = 0, o = 0;
                if (pass % 2 == 0) {
                    t = xmllint(path);
                    o = ours(path, items);
                } else {
                    o = ours(path, items);
                    t = xmllint(path);
                }
                if (t < 0 || o < 0) {
                    std::fprintf(stderr, "a read failed\n");
                    return 1;
                }
                tool.push_back(t);
                read.push_back(o);
            }
            const double bestTool = *std::min_element(tool.begin(), tool.end());
            const double bestOurs = *std::min_element(read.begin(), read.end());
            std::printf("%6d items (%.1f MB, %s): xmllint --noout %.3f s, readXMLAddresBook %.3f s: %.2f x "
                        "(median of passes %.2f x; goal <= 1.3)\n",
                        items, QFileInfo(path).size() / 1e6, form, bestTool, bestOurs, bestOurs / bestTool,
                        benchMedian(read) / benchMedian(tool));
            std::fflush(stdout);
        }
    }
    return 0;
}
