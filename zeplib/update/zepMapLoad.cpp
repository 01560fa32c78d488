// Reading and rewriting the device map list; the contract is in zepMapLoad.h.
#include "zepMapLoad.h"

#include "zepReplacingFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString kMarker = QStringLiteral("---Paste Here---");
const QString kOpen = QStringLiteral("<mapfilelist>");
const QString kClose = QStringLiteral("</mapfilelist>");
const QString kEightSpaces = QStringLiteral("        ");

// The file's text with the list replaced by the marker; false when the file
// has no list to replace.
bool makeTemplate(const QString &text, QString *tpl)
{
    const qsizetype start = text.indexOf(kOpen, 0, Qt::CaseInsensitive);
    const qsizetype end = text.indexOf(kClose, 0, Qt::CaseInsensitive);
    if (start >= 0 && end >= start) {
        *tpl = text.left(start) + kMarker + text.mid(end + kClose.size());
        return true;
    }
    // The form this class writes for a list without entries.
    static const QRegularExpression empty(QStringLiteral("<mapfilelist\\s*/>"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = empty.match(text);
    if (!match.hasMatch())
        return false;
    *tpl = text.left(match.capturedStart()) + kMarker + text.mid(match.capturedEnd());
    return true;
}

} // namespace

zepMapLoad::zepMapLoad(QObject *parent)
    : QObject(parent)
{
}

void zepMapLoad::clearItems()
{
    for (const QPointer<zepMapItems> &item : std::as_const(m_Items))
        delete item.data();
    m_Items.clear();
}

bool zepMapLoad::readMapList(QString path, QString &error)
{
    m_Path = path;
    m_Loaded = false;
    m_Template.clear();
    clearItems();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("Error opening file: %1").arg(path);
        return false;
    }
    QByteArray bytes = file.readAll();
    file.close();
    bytes.replace("\r\n", "\n");

    QByteArray textBytes = bytes;
    const qsizetype zero = textBytes.indexOf('\0');
    if (zero >= 0)
        textBytes.truncate(zero);
    QString tpl;
    if (!makeTemplate(QString::fromUtf8(textBytes), &tpl)) {
        error = QStringLiteral("Error reading %1: no <mapfilelist> ... </mapfilelist>").arg(path);
        return false;
    }
    tpl.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));

    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name().toString().toLower() != QLatin1String("mapfile"))
            continue;
        auto *item = new zepMapItems(this);
        const QXmlStreamAttributes attributes = reader.attributes();
        item->setName(attributes.value(QLatin1String("name")).toString());
        item->setType(attributes.value(QLatin1String("type")).toString());
        m_Items.append(item);
    }
    if (reader.hasError()) {
        error = reader.errorString();
        return false;
    }
    m_Template = tpl;
    m_Loaded = true;
    error.clear();
    return true;
}

bool zepMapLoad::insertMapName(QString name, QString type)
{
    if (!m_Loaded || m_Template.size() < 2)
        return false;
    for (const QPointer<zepMapItems> &item : std::as_const(m_Items)) {
        if (item && item->name().contains(name, Qt::CaseInsensitive))
            return true;
    }
    auto *item = new zepMapItems(this);
    item->setName(name.trimmed());
    item->setType(type.trimmed());
    m_Items.append(item);
    QString error;
    if (writeMapList(m_Path, error))
        return true;
    m_Items.removeLast();
    delete item;
    return false;
}

bool zepMapLoad::deleteMatching(const QString &text, bool byType)
{
    if (!m_Loaded || m_Template.size() < 2)
        return false;
    const QString needle = text.trimmed();
    if (needle.isEmpty())
        return true;
    QList<QPointer<zepMapItems>> kept;
    QList<QPointer<zepMapItems>> dropped;
    for (const QPointer<zepMapItems> &item : std::as_const(m_Items)) {
        if (!item)
            continue;
        const QString value = byType ? item->type() : item->name();
        (value.contains(needle, Qt::CaseInsensitive) ? dropped : kept).append(item);
    }
    if (dropped.isEmpty())
        return true;
    const QList<QPointer<zepMapItems>> before = m_Items;
    m_Items = kept;
    QString error;
    if (!writeMapList(m_Path, error)) {
        m_Items = before;
        return false;
    }
    for (const QPointer<zepMapItems> &item : std::as_const(dropped))
        delete item.data();
    return true;
}

bool zepMapLoad::deleteMapName(QString name)
{
    return deleteMatching(name, false);
}

bool zepMapLoad::deleteMapType(QString type)
{
    return deleteMatching(type, true);
}

bool zepMapLoad::writeMapList(QString path, QString &error)
{
    // Without a template the rest of the file would be lost.
    if (!m_Loaded) {
        error = QStringLiteral("No map list has been read");
        return false;
    }
    QString list;
    QXmlStreamWriter writer(&list);
    writer.setAutoFormatting(true);
    writer.writeStartElement(QStringLiteral("mapfilelist"));
    for (const QPointer<zepMapItems> &item : std::as_const(m_Items)) {
        if (!item)
            continue;
        writer.writeEmptyElement(QStringLiteral("mapfile"));
        writer.writeAttribute(QStringLiteral("name"), item->name());
        writer.writeAttribute(QStringLiteral("type"), item->type());
    }
    writer.writeEndElement();

    list.replace(QStringLiteral("\n"), QStringLiteral("\n") + kEightSpaces);
    const QString block = list.trimmed() + QLatin1Char('\n');

    // The template keeps its marker, so a second change on this object
    // still lands in the list.
    QString text = m_Template;
    text.replace(kMarker, block, Qt::CaseInsensitive);
    text.remove(QStringLiteral("\n") + kEightSpaces + QStringLiteral("\n") + kEightSpaces);

    zepReplacingFile file(path, m_Drive);
    file.sweepFirst();
    // Unbuffered, so a short write shows in write()'s count.
    if (!file.open(QIODevice::Unbuffered)) {
        error = QStringLiteral("Error opening file: %1").arg(path);
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    if (file.file().write(bytes) != bytes.size() || !file.commit(true)) {
        error = QStringLiteral("Error writing file: %1").arg(path);
        return false;
    }
    error.clear();
    return true;
}
