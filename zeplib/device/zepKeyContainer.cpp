// Writing and opening key-container envelopes; layout in zepKeyContainer.h.
#include "zepKeyContainer.h"

#include "BlowfishCipher.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

const char *const zepKeyContainer::ChecksumFailure = "Package Checksum does not match!";

zepKeyContainer::zepKeyContainer()
    : QObject(nullptr)
{
}

zepKeyContainer::~zepKeyContainer() = default;

namespace {

// Filler and key bytes carry no meaning for readers; any source serves.
void fillRandom(QByteArray &bytes)
{
    QRandomGenerator *random = QRandomGenerator::global();
    for (char &c : bytes)
        c = char(random->generate() & 0xFF);
}

QByteArray md5(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

} // namespace

QString zepKeyContainer::encode(const QString &text)
{
    const QByteArray plain = text.toUtf8();
    const int n = int(plain.size());

    // Always one to eight zero bytes more, so a reader finds the text's end.
    m_data = QByteArray((n & ~7) + 8, '\0');
    std::copy(plain.cbegin(), plain.cend(), m_data.begin());

    m_key = QByteArray(KeySize, '\0');
    fillRandom(m_key);

    BlowfishCipher cipher;
    cipher.initialize(reinterpret_cast<const quint8 *>(m_key.constData()), KeySize);
    quint8 *buffer = reinterpret_cast<quint8 *>(m_data.data());
    cipher.encode(buffer, buffer, int(m_data.size()));

    m_digest = md5(m_data);

    QByteArray header(HeaderSize, '\0');
    fillRandom(header);
    header.replace(DigestOffset, DigestSize, m_digest);
    header.replace(KeyOffset, KeySize, m_key);

    m_data.prepend(header);
    return QString::fromLatin1(m_data.toBase64());
}

QByteArray zepKeyContainer::decode(const QString &envelope)
{
    // fromBase64 in its default mode skips every character outside the
    // alphabet, so wrapped or spaced envelopes open as one line.
    const QByteArray bytes = QByteArray::fromBase64(envelope.toUtf8());
    if (bytes.size() < HeaderSize)
        throw ChecksumFailure;

    m_digest = bytes.mid(DigestOffset, DigestSize);
    m_key = bytes.mid(KeyOffset, KeySize);
    const QByteArray cipherText = bytes.mid(HeaderSize);

    if (md5(cipherText) != m_digest)
        throw ChecksumFailure;

    m_data = QByteArray(cipherText.size(), '\0');
    BlowfishCipher cipher;
    cipher.initialize(reinterpret_cast<const quint8 *>(m_key.constData()), KeySize);
    cipher.decode(reinterpret_cast<const quint8 *>(cipherText.constData()),
                  reinterpret_cast<quint8 *>(m_data.data()), int(cipherText.size()));
    return m_data;
}

QHash<QString, QString> zepKeyContainer::parseKeyValues(const QString &text)
{
    QHash<QString, QString> values;
    for (const auto &pair : keyValuePairs(text))
        values.insert(pair.first, pair.second);
    return values;
}

QList<QPair<QString, QString>> zepKeyContainer::keyValuePairs(const QString &text)
{
    QList<QPair<QString, QString>> pairs;
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    const QStringList lines = plain.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (!line.contains(QLatin1Char('=')))
            continue;
        const QStringList parts = line.split(QLatin1Char('='));
        if (parts.size() == 2) {
            pairs.append({parts.at(0).trimmed().toLower(), parts.at(1).trimmed()});
            continue;
        }
        // Two or more "=": every part but the last is a key, untrimmed.
        const QString &value = parts.last();
        for (int i = 0; i < parts.size() - 1; ++i)
            pairs.append({parts.at(i).toLower(), value});
    }
    return pairs;
}
