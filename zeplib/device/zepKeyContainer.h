// The key-container envelope: the one enciphered text format of the system.
//
// Download keys handed out by the web service and the device model's
// restore-point documents travel as envelopes: one line of Base64 around
//   offset  0  5 filler bytes
//           5 16 MD5 of the cipher text (offset 59 to the end)
//          21 18 filler bytes
//          39 16 Blowfish key
//          55  4 filler bytes
//          59 .. cipher text: the plain bytes plus 1 to 8 zero bytes, ECB
// The envelope carries its own key, so it hides a text but authenticates
// nothing: whoever opens one must treat the text as any other outside input.
//
// Callers create a container on the stack for one or two calls; it keeps no
// state that a later call relies on and may be used on any thread.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QObject>
#include <QString>

class zepKeyContainer : public QObject
{
    Q_OBJECT

public:
    zepKeyContainer();
    ~zepKeyContainer() override;

    // Text of the exception decode() throws (as a plain `const char *`) when
    // the envelope's digest does not match its cipher text.
    static const char *const ChecksumFailure;

    // Envelope (Base64, one line) around the UTF-8 bytes of `text`, with a
    // fresh key and fresh filler each time. Cannot fail.
    QString encode(const QString &text);

    // Plain bytes of an envelope, zero padding included (callers read them as
    // text up to the first zero byte). Characters outside the Base64 alphabet,
    // line breaks and blanks included, are skipped. Throws ChecksumFailure
    // when the digest does not match, and also for input too short to hold
    // the 59-byte header; nothing is deciphered then.
    QByteArray decode(const QString &envelope);

    // key=value lines of an opened download key: CRs removed, split at LF,
    // lines without "=" passed over. With one "=" the key is trimmed and
    // lower-cased and the value trimmed; with more, every part but the last
    // becomes a lower-cased untrimmed key for the untrimmed last part. Later
    // lines win.
    QHash<QString, QString> parseKeyValues(const QString &text);

    // The pairs of such a text in line order, a key repeated where the text
    // repeats it (inserting them in order makes later lines win). The unit
    // identity file follows the same rules.
    static QList<QPair<QString, QString>> keyValuePairs(const QString &text);

    static constexpr int HeaderSize = 59;
    static constexpr int DigestOffset = 5;
    static constexpr int KeyOffset = 39;
    static constexpr int DigestSize = 16;
    static constexpr int KeySize = 16;

private:
    QByteArray m_digest;
    QByteArray m_key;
    QByteArray m_data;
};
