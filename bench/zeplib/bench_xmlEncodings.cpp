// bench_zeplib_xmlEncodings: outside XML read in time linear in its size,
// whatever encoding it declares. An .abx book of 10,000 items and then one
// carrying 200,000 attributes (about 4.5 MB in one byte a character), in
// EBCDIC (cp037), UTF-7, UTF-16, UTF-32 and Latin-1, read through
// zepAbxReader (libxml2's parser) to its refusal, and a phone profile of
// 1,500 other elements and then a device element with 35,000 attributes
// (under the 1 MB bound) in UTF-7, UTF-16 and windows-1252, read through
// zepPnd::readVantrixInfo (Qt's reader); each against `xmllint --noout
// --stream` reading a plain UTF-8 file of the same size (the baseline does
// only the work itself). Three passes; the fastest of each counts. Goal:
// every hostile file refused in at most 1 x the baseline; before the guard
// knew encodings, the EBCDIC book took 32 s and the UTF-7 one 3.5 s (UTF-7
// with its markup in base64 form, as a hostile file writes it).
#include "BenchFiles.h"
#include "pndfixture.h"

#include "zepAbItem.h"
#include "zepAbxReader.h"
#include "zepPnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kPasses = 3;

bool write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

double xmllint(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--stream"), path});
    return timer.nsecsElapsed() / 1e9;
}

// The book read item by item to its end or its error; `refused` tells
// whether the guard refused it.
double readBook(const QString &path, bool &refused)
{
    QElapsedTimer timer;
    timer.start();
    zepAbxReader reader;
    QString error;
    if (reader.open(path, error, false)) {
        zepAbItem item;
        while (reader.readItem(&item, error) && error.isEmpty()) {
        }
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    refused = error.startsWith(QLatin1String("The book cannot be read: "));
    return seconds;
}

double readProfile(const QString &drive, bool &refused)
{
    QElapsedTimer timer;
    timer.start();
    zepPnd pnd;
    devtest::PndFields fields;
    fields.unitDrive = drive;
    fields.load(pnd);
    refused = !pnd.readVantrixInfo();
    return timer.nsecsElapsed() / 1e9;
}

QByteArray attributes(int count)
{
    QByteArray tag;
    for (int i = 0; i < count; ++i)
        tag += " a" + QByteArray::number(i) + "=\"\"";
    return tag;
}

// A plain UTF-8 file of `size` bytes that xmllint reads through.
QByteArray plainOfSize(qsizetype size)
{
    QByteArray text = "<r>";
    for (int i = 0; text.size() < size - 40; ++i)
        text += "<e" + QByteArray::number(i % 50) + " a=\"" + QByteArray::number(i) + "\">x</e"
                + QByteArray::number(i % 50) + ">";
    return text + "</r>";
}

double best(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    struct Case
    {
        const char *what;
        const char *codec;
        bool book;
    };
    const Case cases[] = {
        {"book, EBCDIC", "IBM037", true},        {"book, UTF-7", "UTF-7", true},
        {"book, UTF-16", "UTF-16LE", true},      {"book, UTF-32", "UTF-32LE", true},
        {"book, Latin-1", "ISO-8859-1", true},   {"phone profile, UTF-7", "UTF-7", false},
        {"phone profile, UTF-16", "UTF-16LE", false}, {"phone profile, windows-1252", "windows-1252", false},
    };
    const QString drive = dir.filePath(QStringLiteral("phone"));
    const QString profile = drive + QStringLiteral("/Android/data/com.dravik.Vantrix/files/DeviceProfile.xml");
    for (const Case &c : cases) {
        const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n")
                                        .arg(QLatin1String(QByteArray(c.codec).startsWith("UTF-") ? QByteArray(c.codec).left(6)
                                                                                                   : QByteArray(c.codec)));
        QByteArray before;
        for (int i = 0; i < (c.book ? 10000 : 1500); ++i) {
            before += c.book ? "<AbItem type=\"Contact\"><name>Entry " + QByteArray::number(i)
                                   + "</name><AbAddress type=\"Home\"><City>Springfield</City><Street>Long Street Name"
                                     "</Street></AbAddress></AbItem>\n"
                             : "<setting" + QByteArray::number(i % 40) + ">value</setting" + QByteArray::number(i % 40)
                                   + ">\n";
        }
        const QByteArray body = c.book ? "<zepAddressBook version=\"1\">" + before + "<AbItem" + attributes(200000)
                                             + "><name>last</name></AbItem></zepAddressBook>\n"
                                       : "<p>" + before + "<device" + attributes(35000)
                                             + "><serialnumber>P1</serialnumber></device></p>\n";
        QStringEncoder encoder(c.codec);
        QByteArray bytes = encoder.encode(declaration + QString::fromLatin1(body));
        // UTF-7 may write markup as itself; a hostile file writes it in the
        // encoding's base64 form, which only a decoder sees.
        if (QByteArray(c.codec) == "UTF-7") {
            QByteArray hidden = body;
            hidden.replace("=", "+AD0-").replace("<", "+ADw-").replace(">", "+AD4-").replace("\"", "+ACI-");
            bytes = declaration.toLatin1() + hidden;
        }
        if (QByteArray(c.codec).startsWith("UTF-16"))
            bytes.prepend("\xFF\xFE");
        const QString path = c.book ? dir.filePath(QStringLiteral("book.abx")) : profile;
        const QString plain = dir.filePath(QStringLiteral("plain.xml"));
        if (!write(path, bytes) || !write(plain, plainOfSize(bytes.size())))
            return 1;
        std::vector<double> tool, ours;
        bool refused = false;
        for (int pass = 0; pass < kPasses; ++pass) {
            tool.push_back(xmllint(plain));
            ours.push_back(c.book ? readBook(path, refused) : readProfile(drive, refused));
        }
        std::printf("%s (%.1f MB): %s in %.3f s, xmllint --stream on a plain file of that size %.3f s: %.2f x\n",
                    c.what, bytes.size() / 1e6, refused ? "refused" : "NOT REFUSED", best(ours), best(tool),
                    best(ours) / best(tool));
        std::fflush(stdout);
    }
    return 0;
}
