// Shared set-up of the facade's web tests: a private program folder with
// "msg.ini" (so the library traces and the facade writes zepPND.log),
// webaddr.ini and geoaddr.ini pointing at the stand-in server, SOAP replies
// as the services frame them, and the facade's trace as one text.
#pragma once

#include "WebStandIn.h"
#include "zepBase.h"
#include "zepWebInterface.h"
#include "zwtestfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>

namespace webfacade {

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    return zwWriteFile(path, bytes);
}

inline QByteArray readFile(const QString &path)
{
    return zwReadFile(path);
}

// The program folder the test program was started with, put back when a
// class is done (other classes of the program may rely on it).
class ProgramDirGuard
{
public:
    ProgramDirGuard() : m_saved(qgetenv("ZW_PROGRAM_DIR")), m_wasSet(qEnvironmentVariableIsSet("ZW_PROGRAM_DIR")) {}
    ~ProgramDirGuard()
    {
        if (m_wasSet)
            qputenv("ZW_PROGRAM_DIR", m_saved);
        else
            qunsetenv("ZW_PROGRAM_DIR");
    }
    ProgramDirGuard(const ProgramDirGuard &) = delete;
    ProgramDirGuard &operator=(const ProgramDirGuard &) = delete;

private:
    QByteArray m_saved;
    bool m_wasSet;
};

// Makes `dir` the program folder with the trace switch on.
inline bool useProgramDir(const QTemporaryDir &dir)
{
    qputenv("ZW_PROGRAM_DIR", dir.path().toUtf8());
    const bool ok = writeFile(dir.filePath(QStringLiteral("msg.ini")), "[DEBUG]\r\nLOG_LEVEL=4\r\n");
    zepBase::reloadTraceSwitch();
    return ok;
}

// Points both host files at the stand-in (geoaddr.ini with a path of its
// own, which the geocoder ignores).
inline bool pointAt(const QTemporaryDir &dir, const WebStandIn &web)
{
    return writeFile(dir.filePath(QStringLiteral("webaddr.ini")), web.hostPort().toUtf8() + "\n")
        && writeFile(dir.filePath(QStringLiteral("geoaddr.ini")), web.url(QStringLiteral("/any/path")).toString().toUtf8());
}

// A SOAP 1.2 reply whose "<op>Result" element carries `document` escaped.
inline QByteArray soapReply(const QString &operation, const QString &document)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                          "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><%1Response "
                          "xmlns=\"Zephrane\"><%1Result>%2</%1Result></%1Response></soap:Body></soap:Envelope>")
        .arg(operation, zepWebInterface::escapeXml(document))
        .toUtf8();
}

// A request body with its inner document unescaped, for looking up fields.
inline QString plainBody(const QByteArray &body)
{
    QString text = QString::fromUtf8(body);
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

inline QString trace(const QSignalSpy &spy)
{
    QString out;
    for (const QList<QVariant> &args : spy)
        out += args.at(0).toString();
    return out;
}

// True when every line appears in `text`, each after the one before.
inline bool inOrder(const QString &text, const QStringList &lines, QString *missing)
{
    qsizetype from = 0;
    for (const QString &line : lines) {
        const qsizetype at = text.indexOf(line, from);
        if (at < 0) {
            *missing = line;
            return false;
        }
        from = at + line.size();
    }
    return true;
}

// The stock grep's verdict on `file`: the secrets it found there (fixed
// strings), empty when none. `ok` is false when grep itself failed.
inline QString grepSecrets(const QString &file, const QStringList &secrets, bool *ok)
{
    QStringList args{QStringLiteral("-o"), QStringLiteral("-F")};
    for (const QString &secret : secrets)
        args << QStringLiteral("-e") << secret;
    args << file;
    QProcess p;
    p.start(QStringLiteral("grep"), args);
    *ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit
        && (p.exitCode() == 0 || p.exitCode() == 1);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace webfacade
