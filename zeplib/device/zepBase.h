// zepBase: the QObject base of every device-library class.
//
// It gives each library object a trace of its public operations (entry
// blocks, free text, return blocks and error lines, each emitted at once as
// one text through `log` and `LogChanged`), an error protocol (last error
// text, flag and code, numbered library messages through `sysmessage`, and
// on request a thrown QString "text|code"), an `abort` slot and the progress
// and life-cycle signals that long operations use.
//
// The class writes no file and emits its trace blocks whether or not the
// trace switch ("msg.ini" in the program folder) is there: whoever writes
// them to a file (the facade) tests the switch at each entry. A block that
// no one is connected to receive, or whose receiver's gate (setTraceGate)
// says no one reads it, is not built at all. Secrets (passwords, tokens)
// are masked in every traced text.
//
// A library object is used by one thread at a time; nothing here is locked.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QStack>
#include <QString>

#include <functional>

class zepBase : public QObject
{
    Q_OBJECT
public:
    explicit zepBase(QObject *parent = nullptr);
    ~zepBase() override;

    // Free text as trace lines under the current operation name.
    void writeLog(QString text);
    // Opens the traced operation `name` called with `args` (may be empty).
    void traceEnter(QString name, QString args = QString());
    // Closes the current traced operation with its result text.
    void traceReturn(QString value = QString());
    // Records the error, traces "ERROR:(<hex code>) - text", emits
    // `sysmessage` when code != 0, and throws QString "text|code" when
    // `raise` is set.
    void reportError(QString text, bool raise, quint32 code);
    // Emits `sysmessage` with the two values.
    void sendSysMessage(quint32 code, QString text);
    QString lastError() const { return m_LastError; }
    bool hasError() const { return m_HasError; }
    quint32 lastErrorCode() const { return m_LastErrorCode; }
    int instanceId() const { return m_InstanceId; }

    // The trace switch: whether "msg.ini" is in the program folder now and
    // passes the trust rule (zwTrust; tested at each call, nothing cached).
    // reloadTraceSwitch() is the same test, kept for callers that re-read it
    // after changing the folder.
    static bool traceEnabled();
    static bool reloadTraceSwitch();

    // Whether a trace block would reach anyone now: something is connected
    // to log or LogChanged and the gate, when set, answers true. Costly
    // trace texts (a document laid out) are made only then.
    bool traceListened() const;
    // The receiver's test of whether it reads the trace at all; called at
    // each block, on the object's thread. Empty: connected is enough.
    void setTraceGate(std::function<bool()> gate);

    // `text` with the values of password, token and secret fields masked
    // ("password=x", "Password: x", "<Password>x</Password>").
    static QString redactSecrets(const QString &text);
    // What a trace shows for a secret passed whole (a download key): the
    // program log's mask, empty for an empty one.
    static QString maskedSecret(const QString &secret);

    // Serialised error record read by onError: code, text, a second text and
    // a list of texts (the last two are read and not used).
    static QByteArray makeErrorRecord(qint32 code, const QString &text);
    // Reads such a record as far as it goes: what it lacks is 0 or empty.
    static void readErrorRecord(const QByteArray &record, qint32 &code, QString &text);

signals:
    void log(QString entry);
    void LogChanged(QString entry);
    void error(QByteArray error);
    void sysmessage(quint32 cmd, QString desc);
    void updateProgress(quint64 complete, quint64 total);
    void finished();
    void start(QString objname);
    void complete(QString objname);

public slots:
    void onLog(QString entry);
    void onError(QByteArray error);
    void onSysMsg(quint32 cmd, QString desc);
    virtual void abort();

protected:
    bool m_Abort = false;
    int m_ProgressInterval = 2000;

private:
    QString prefix() const;
    void appendLine(const QString &line);
    void flush();

    QString m_CurrentMethod;
    QStack<QString> m_MethodStack;
    QString m_TraceBuffer;
    QString m_LastError;
    bool m_HasError = false;
    quint32 m_LastErrorCode = 0;
    int m_InstanceId = 0;
    std::function<bool()> m_TraceGate;
};
