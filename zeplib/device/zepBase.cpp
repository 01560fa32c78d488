// Trace, error protocol and signals shared by every library class.
#include "zepBase.h"

#include "zepUtility.h"
#include "WriteLog.h"
#include "zwTrust.h"

#include <QDataStream>
#include <QFileInfo>
#include <QMetaMethod>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringTokenizer>
#include <QThread>
#include <QTime>

namespace {

// Stars frame the entry block written by traceEnter; carets end the return block written by
// traceReturn.
const QString kStarRule = QStringLiteral("***************************************");
const QString kCaretRule = QStringLiteral("^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^");

} // namespace

// The instance number is drawn at random from 0 to 999 and only helps tell trace lines apart; two
// objects can draw the same one, so it must not serve as a key.
zepBase::zepBase(QObject *parent)
    : QObject(parent)
    , m_InstanceId(int(QRandomGenerator::global()->bounded(1000u)))
{
}

zepBase::~zepBase() = default;

bool zepBase::traceEnabled()
{
    // Only a switch no other user can have put there (zwTrust).
    return zwUsable(QFile::encodeName(zepUtility::getAppDir() + QStringLiteral("/msg.ini")).toStdString())
           == zwUse::Usable;
}

bool zepBase::reloadTraceSwitch()
{
    return traceEnabled();
}

QString zepBase::redactSecrets(const QString &text)
{
    // These words are repeated in `any` below. A word added here alone would have no effect on a
    // text holding none of the others, since that text is returned before the replacements run.
    static const QString names =
        QStringLiteral("[\\w.:-]*(?:password|passwd|pwd|token|secret)[\\w.-]*");
    // Group 1 is the opening tag with its attributes, group 2 its name, which the closing tag must
    // repeat, and group 3 the closing tag. So <DbPassword a="1">x</DbPassword> keeps both tags and
    // loses only the x.
    static const QRegularExpression xmlElement(
        QStringLiteral("(<(%1)(?:\\s[^>]*)?>)[^<]*(</\\2>)").arg(names),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression escapedElement(
        QStringLiteral("(&lt;(%1)(?:\\s.*?)?&gt;).*?(&lt;/\\2&gt;)").arg(names),
        QRegularExpression::CaseInsensitiveOption);
    // A quoted value is taken up to its closing quote, spaces included; a bare one ends at a space
    // or separator, so password=abc&x=1 becomes password=********&x=1.
    static const QRegularExpression keyValue(
        QStringLiteral("(\\b%1\\s*[=:]\\s*)(\"[^\"]*\"|'[^']*'|[^\\s&;,<>\"']+)").arg(names),
        QRegularExpression::CaseInsensitiveOption);

    // Cheap test first: most trace texts carry no secret at all.
    static const QRegularExpression any(QStringLiteral("password|passwd|pwd|token|secret"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (!any.match(text).hasMatch())
        return text;

    QString out = text;
    out.replace(xmlElement, QStringLiteral("\\1********\\3"));
    out.replace(escapedElement, QStringLiteral("\\1********\\3"));
    out.replace(keyValue, QStringLiteral("\\1********"));
    return out;
}

QString zepBase::maskedSecret(const QString &secret)
{
    return QLatin1String(logMasked(secret));
}

QString zepBase::prefix() const
{
    // Thread 4711, instance 42 and object "usb" give "  4711(42)-09:05:07.120-       usb": the id
    // is padded to 6 places and the name to 10, so that lines stay in columns.
    const quint64 tid = quint64(reinterpret_cast<quintptr>(QThread::currentThreadId()));
    // One-pass substitution: texts put in are never scanned for placeholders.
    return QStringLiteral("%1(%4)-%2-%3")
        .arg(QStringLiteral("%1").arg(tid, 6),
             QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")),
             QStringLiteral("%1").arg(objectName(), 10),
             QString::number(m_InstanceId));
}

void zepBase::appendLine(const QString &line)
{
    m_TraceBuffer += line;
    m_TraceBuffer += QStringLiteral("\r\n");
}

void zepBase::flush()
{
    // Masking is done on the finished block, so operation names, arguments and results are covered
    // as well as free text. The buffer is emptied before the signals go out, because a directly
    // connected slot may trace through this same object and would otherwise add to the old block.
    const QString block = redactSecrets(m_TraceBuffer);
    m_TraceBuffer.clear();
    emit log(block);
    emit LogChanged(block);
}

bool zepBase::traceListened() const
{
    // The two signal lookups are made once. The gate is asked last, so it costs nothing while
    // neither signal is connected.
    static const QMetaMethod logSignal = QMetaMethod::fromSignal(&zepBase::log);
    static const QMetaMethod changedSignal = QMetaMethod::fromSignal(&zepBase::LogChanged);
    if (!isSignalConnected(logSignal) && !isSignalConnected(changedSignal))
        return false;
    return !m_TraceGate || m_TraceGate();
}

void zepBase::setTraceGate(std::function<bool()> gate)
{
    m_TraceGate = std::move(gate);
}

void zepBase::writeLog(QString text)
{
    // This comes before the listener test, so the placeholder name is set even when nothing is
    // traced.
    if (m_CurrentMethod.isEmpty())
        m_CurrentMethod = QStringLiteral("-not initialized-");
    if (!traceListened())
        return;
    // In place and line by line: a laid-out document can be large, and no
    // copy of it is made beside the trace block.
    text.remove(QLatin1Char('\r'));
    // One prefix serves the whole text, so all its lines carry the same time.
    const QString pre = prefix();
    // Empty parts are kept: "a\n\nb" gives three lines and an empty text still gives one. The
    // parts are views into `text`, which must not change inside the loop.
    for (const QStringView part : qTokenize(text, QLatin1Char('\n'))) {
        m_TraceBuffer += pre;
        m_TraceBuffer += QLatin1Char('>');
        m_TraceBuffer += m_CurrentMethod;
        m_TraceBuffer += QLatin1Char('-');
        m_TraceBuffer += part;
        m_TraceBuffer += QStringLiteral("\r\n");
    }
    flush();
}

void zepBase::traceEnter(QString name, QString args)
{
    // The stack is kept even when no one listens. Otherwise a listener connected between
    // traceEnter and traceReturn would make the pops restore the wrong name.
    m_MethodStack.push(m_CurrentMethod);
    m_CurrentMethod = name;
    if (!traceListened())
        return;
    const QString pre = prefix();
    const QString rule = QStringLiteral("%1>%2-%3").arg(pre, name, kStarRule);
    appendLine(rule);
    appendLine(QStringLiteral("%1>%4-**** %2(%3)").arg(pre, name, args, name));
    appendLine(rule);
    flush();
}

void zepBase::traceReturn(QString value)
{
    if (traceListened()) {
        const QString pre = prefix();
        appendLine(QStringLiteral("%1>%3-Return=%2").arg(pre, value, m_CurrentMethod));
        appendLine(QStringLiteral("%1>%2").arg(pre, kCaretRule));
        flush();
    }
    // The caller's name comes back only after the return block has used the current one. A
    // traceReturn without a matching traceEnter finds the stack empty and leaves the name alone.
    if (!m_MethodStack.isEmpty())
        m_CurrentMethod = m_MethodStack.pop();
}

void zepBase::reportError(QString text, bool raise, quint32 code)
{
    // The error is stored before anything is emitted, so a slot run by the trace or by sysmessage
    // can already read it. The throw comes last for the same reason. Code 255 is traced as "ff"
    // but thrown in decimal, as "text|255".
    m_LastError = text;
    m_HasError = true;
    m_LastErrorCode = code;
    writeLog(QStringLiteral("ERROR:(%1) - %2").arg(QString::number(code, 16), text));
    if (code != 0)
        emit sysmessage(code, text);
    if (raise)
        throw QStringLiteral("%1|%2").arg(text, QString::number(code));
}

void zepBase::sendSysMessage(quint32 code, QString text)
{
    emit sysmessage(code, text);
}

void zepBase::onLog(QString entry)
{
    // Indents an entry relayed from another object: "p>m-text" becomes "p>   m-text", and each
    // further relay adds three more spaces.
    entry.replace(QLatin1Char('>'), QStringLiteral(">   "));
    emit log(entry);
    emit LogChanged(entry);
}

void zepBase::onSysMsg(quint32 cmd, QString desc)
{
    emit sysmessage(cmd, desc);
}

QByteArray zepBase::makeErrorRecord(qint32 code, const QString &text)
{
    QByteArray record;
    QDataStream out(&record, QIODevice::WriteOnly);
    // The stream version is fixed, and must equal the one in readErrorRecord, so the bytes do not
    // depend on the Qt version in use. The closing 0 is the count of trailing texts.
    out.setVersion(QDataStream::Qt_4_8);
    out << code << text << QString() << qint32(0);
    return record;
}

void zepBase::readErrorRecord(const QByteArray &record, qint32 &code, QString &text)
{
    QDataStream in(record);
    in.setVersion(QDataStream::Qt_4_8);
    code = 0;
    text.clear();
    QString detail;
    qint32 count = 0;
    in >> code;
    // Each field is checked by itself, so a record cut off after the code still delivers the code,
    // with an empty text.
    if (in.status() != QDataStream::Ok) {
        code = 0;
        return;
    }
    in >> text;
    if (in.status() != QDataStream::Ok) {
        text.clear();
        return;
    }
    in >> detail >> count;
    // The trailing texts are unused; stop at the first one the record lacks.
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString unused;
        in >> unused;
    }
}

void zepBase::onError(QByteArray error)
{
    qint32 code = 0;
    QString text;
    readErrorRecord(error, code, text);
    // The signed code is reinterpreted, not clamped: -1 is traced as ffffffff. Unlike reportError,
    // this leaves the last error as it was and emits sysmessage for code 0 too.
    const quint32 ucode = quint32(code);
    writeLog(QStringLiteral("ERROR:(%1) - %2").arg(QString::number(ucode, 16), text));
    emit sysmessage(ucode, text);
}

void zepBase::abort()
{
    // Only raises the flag; a running operation stops when it next tests it.
    m_Abort = true;
}
