#pragma once

// Independent judges of encoded files: the platform's iconv makes and reads
// back the bytes of a text in an encoding, xmllint tells whether a file is
// well-formed in the encoding it declares and what an XPath gives in it.
// Neither goes through Qt's codecs, which the program under test uses.

#include <QByteArray>
#include <QList>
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

// Byte encodings a device file may declare beyond the common ones, each
// with names in its own script: iconv's name of the bytes, the name the
// declaration gives, and a text that encoding holds. The tables of every
// kind of device file and reply draw their rows from this one list.
struct zwEncodingSample
{
    const char *iconv;
    const char *declared;
    QString text;
};
inline QList<zwEncodingSample> zwEncodingSamples()
{
    return {
        {"KOI8-R", "KOI8-R", QStringLiteral("\u041C\u043E\u0441\u043A\u0432\u0430 \u0451\u043B\u043A\u0430")},
        {"KOI8-U", "KOI8-U", QStringLiteral("\u041A\u0438\u0457\u0432 \u0491\u0430\u043D\u043E\u043A")},
        {"IBM866", "IBM866", QStringLiteral("\u041C\u043E\u0441\u043A\u0432\u0430")},
        {"WINDOWS-1251", "windows-1251", QStringLiteral("\u041C\u043E\u0441\u043A\u0432\u0430")},
        {"WINDOWS-1253", "windows-1253", QStringLiteral("\u0391\u03B8\u03AE\u03BD\u03B1")},
        {"WINDOWS-1254", "windows-1254", QStringLiteral("\u0130stanbul \u015Fehir")},
        {"WINDOWS-1255", "windows-1255", QStringLiteral("\u05EA\u05DC \u05D0\u05D1\u05D9\u05D1")},
        {"WINDOWS-1256", "windows-1256", QStringLiteral("\u0627\u0644\u0642\u0627\u0647\u0631\u0629")},
        {"WINDOWS-1257", "windows-1257", QStringLiteral("R\u012Bga \u0160iauliai")},
        {"WINDOWS-1258", "windows-1258", QStringLiteral("\u0110\u00E0 N\u1EB5ng")},
        {"WINDOWS-874", "windows-874", QStringLiteral("\u0E01\u0E23\u0E38\u0E07\u0E40\u0E17\u0E1E \u20AC")},
        {"TIS-620", "TIS-620", QStringLiteral("\u0E40\u0E0A\u0E35\u0E22\u0E07\u0E43\u0E2B\u0E21\u0E48")},
        {"ISO-8859-5", "ISO-8859-5", QStringLiteral("\u041C\u043E\u0441\u043A\u0432\u0430")},
        {"ISO-8859-7", "ISO-8859-7", QStringLiteral("\u0391\u03B8\u03AE\u03BD\u03B1")},
        {"ISO-8859-8", "ISO-8859-8", QStringLiteral("\u05EA\u05DC \u05D0\u05D1\u05D9\u05D1")},
        {"ISO-8859-11", "ISO-8859-11", QStringLiteral("\u0E01\u0E23\u0E38\u0E07\u0E40\u0E17\u0E1E")},
        {"ISO-8859-16", "ISO-8859-16", QStringLiteral("Bucure\u0219ti")},
        {"EUC-JP", "EUC-JP", QStringLiteral("\u6771\u4EAC \u30BE")},
        {"EUC-KR", "EUC-KR", QStringLiteral("\uC11C\uC6B8")},
        {"GB2312", "GB2312", QStringLiteral("\u5317\u4EAC")},
        {"GBK", "GBK", QStringLiteral("\u5317\u4EAC \u7881")},
        {"BIG5", "Big5", QStringLiteral("\u53F0\u5317 \u8A31")},
        {"BIG5-HKSCS", "Big5-HKSCS", QStringLiteral("\u9999\u6E2F")},
        {"CP949", "CP949", QStringLiteral("\uC11C\uC6B8 \uB620")},
        {"CP932", "windows-31j", QStringLiteral("\u6771\u4EAC \u8868")},
        {"ISO-2022-JP", "ISO-2022-JP", QStringLiteral("\u6771\u4EAC \u30BE")},
    };
}
