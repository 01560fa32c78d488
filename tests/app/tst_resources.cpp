// The program's compiled-in resources as a whole: every layer's .qrc file
// of the source tree is read, and one resource path listed in two of them
// fails (Qt would show whichever was registered first). The running program,
// which registers every layer's resources, shows each listed file's own bytes.
#include "zwtest.h"

#include "ZWAppResources.h"
#include "ZWDeviceResources.h"
#include "ZWDialogsResources.h"
#include "ZWTreeResources.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {
struct Entry
{
    QString qrc;  // the .qrc file, relative to the source tree
    QString file; // the listed file, absolute
};

// Every .qrc file of the source tree, skipping build folders and hidden ones.
QStringList qrcFiles()
{
    const QDir source(zwtest::path("ZW_SOURCE_DIR"));
    const QString binary = QDir::cleanPath(zwtest::path("ZW_BINARY_DIR")) + QLatin1Char('/');
    QStringList found;
    QDirIterator it(source.path(), {QStringLiteral("*.qrc")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir::cleanPath(it.next());
        const QString relative = source.relativeFilePath(path);
        if (path.startsWith(binary) || relative.startsWith(QLatin1String("build/"))
            || relative.startsWith(QLatin1Char('.')) || relative.contains(QLatin1String("/.")))
            continue;
        found.append(relative);
    }
    found.sort();
    return found;
}

// The resource paths a .qrc file lists (prefix plus alias or file name),
// each with the file behind it; an unreadable or malformed file sets error.
QList<QPair<QString, Entry>> listed(const QString &relative, QString *error)
{
    QList<QPair<QString, Entry>> out;
    const QString path = zwtest::path("ZW_SOURCE_DIR", "/") + relative;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = relative + QStringLiteral(": ") + file.errorString();
        return out;
    }
    const QString dir = QFileInfo(path).absolutePath();
    QXmlStreamReader xml(&file);
    QString prefix;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("qresource")) {
            prefix = xml.attributes().value(QLatin1String("prefix")).toString();
        } else if (xml.name() == QLatin1String("file")) {
            const QString alias = xml.attributes().value(QLatin1String("alias")).toString();
            const QString name = xml.readElementText().trimmed();
            const QString resource = QDir::cleanPath(QLatin1Char('/') + prefix + QLatin1Char('/')
                                                     + (alias.isEmpty() ? name : alias));
            out.append({resource, Entry{relative, QDir(dir).absoluteFilePath(name)}});
        }
    }
    if (xml.hasError())
        *error = QStringLiteral("%1 line %2: %3").arg(relative).arg(xml.lineNumber()).arg(xml.errorString());
    return out;
}

QMultiMap<QString, Entry> allListed(QString *error)
{
    QMultiMap<QString, Entry> all;
    for (const QString &qrc : qrcFiles())
        for (const auto &[resource, entry] : listed(qrc, error))
            all.insert(resource, entry);
    return all;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class ResourceTreeTest : public QObject
{
    Q_OBJECT

private slots:
    void everyLayerHasItsQrcFile()
    {
        // The walk itself: it must find the layers' files, or the next test
        // would pass on nothing.
        const QStringList found = qrcFiles();
        for (const char *qrc : {"gui/kit/kit.qrc", "gui/addressbook/tree.qrc", "gui/dialogs/dialogs.qrc",
                                "gui/device/device.qrc", "app/app.qrc"})
            QVERIFY2(found.contains(QLatin1String(qrc)), qrc);
    }

    void noResourcePathIsListedTwice()
    {
        QString error;
        const QMultiMap<QString, Entry> all = allListed(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList twice;
        for (const QString &resource : all.uniqueKeys()) {
            const QList<Entry> entries = all.values(resource);
            if (entries.size() < 2)
                continue;
            QStringList where;
            for (const Entry &entry : entries)
                where.append(entry.qrc);
            where.sort();
            twice.append(QStringLiteral("%1 in %2").arg(resource, where.join(QStringLiteral(", "))));
        }
        QVERIFY2(twice.isEmpty(), qPrintable(twice.join(QLatin1Char('\n'))));
    }

    void theProgramShowsEachListedFile()
    {
        initAppResources();
        initTreeResources();
        initDialogsResources();
        initDeviceResources();
        QString error;
        const QMultiMap<QString, Entry> all = allListed(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList wrong;
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            const QByteArray own = contents(it.value().file);
            if (own.isEmpty())
                wrong.append(QStringLiteral("%1: %2 is missing").arg(it.value().qrc, it.value().file));
            else if (contents(QLatin1Char(':') + it.key()) != own)
                wrong.append(QStringLiteral("%1: %2 shows other bytes or nothing").arg(it.value().qrc, it.key()));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // A misspelt picture in the style sheet only shows as a blank button.
    void theStyleSheetNamesOnlyCompiledPictures()
    {
        initAppResources();
        initTreeResources();
        initDialogsResources();
        initDeviceResources();
        const QString css = QString::fromUtf8(contents(zwtest::path("ZW_SOURCE_DIR", "/app/skins/stylesheet.css")));
        QVERIFY(!css.isEmpty());
        const QRegularExpression url(QStringLiteral("url\\((:/[^)]+)\\)"));
        QStringList missing;
        int named = 0;
        for (auto it = url.globalMatch(css); it.hasNext(); ++named) {
            const QString resource = it.next().captured(1);
            if (!QFile::exists(resource))
                missing.append(resource);
        }
        QVERIFY(named > 0);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }
};

ZW_TEST(ResourceTreeTest)
#include "tst_resources.moc"
