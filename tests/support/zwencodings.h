#pragma once

// Independent judges of encoded files: the platform's iconv makes and reads
// back the bytes of a text in an encoding, xmllint tells whether a file is
// well-formed in the encoding it declares and what an XPath gives in it.
// Neither goes through Qt's codecs, which the program under test uses.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// `text` in `encoding` as iconv writes it (iconv's names: "ISO-8859-1",
// "WINDOWS-1252", "UTF-16LE", "SHIFT_JIS", ...); empty when iconv refuses.
inline QByteArray zwIconvTo(const QString &text, const QString &encoding)
{
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), encoding});
    iconv.write(text.toUtf8());
    iconv.closeWriteChannel();
    if (!iconv.waitForFinished(30000) || iconv.exitStatus() != QProcess::NormalExit || iconv.exitCode() != 0)
        return QByteArray();
    return iconv.readAllStandardOutput();
}

// `bytes` in `encoding` read back by iconv as text; `ok` false when iconv
// finds bytes the encoding cannot carry.
inline QString zwIconvFrom(const QByteArray &bytes, const QString &encoding, bool *ok = nullptr)
{
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), encoding, QStringLiteral("-t"), QStringLiteral("UTF-8")});
    iconv.write(bytes);
    iconv.closeWriteChannel();
    const bool done = iconv.waitForFinished(30000) && iconv.exitStatus() == QProcess::NormalExit && iconv.exitCode() == 0;
    if (ok)
        *ok = done;
    return QString::fromUtf8(iconv.readAllStandardOutput());
}

// xmllint's verdict on the file: empty when it is well-formed (read in the
// encoding its mark or declaration names), else what xmllint says.
inline QString zwXmllintErrors(const QString &path)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), path});
    if (!lint.waitForFinished(30000))
        return QStringLiteral("<xmllint did not finish>");
    if (lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0)
        return QString();
    const QString said = QString::fromUtf8(lint.readAllStandardError()).trimmed();
    return said.isEmpty() ? QStringLiteral("<xmllint failed>") : said;
}

// What xmllint gives for the XPath `expression` on the file, as text (it
// writes strings in UTF-8 whatever the file's encoding, and a line end
// after them, which is dropped).
inline QString zwXmllintXPath(const QString &path, const QString &expression)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--nonet"), QStringLiteral("--xpath"), expression, path});
    if (!lint.waitForFinished(30000) || lint.exitCode() != 0)
        return QStringLiteral("<xmllint failed: %1>").arg(QString::fromUtf8(lint.readAllStandardError()).trimmed());
    QString said = QString::fromUtf8(lint.readAllStandardOutput());
    if (said.endsWith(QLatin1Char('\n')))
        said.chop(1);
    return said;
}
