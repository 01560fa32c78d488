// An outside document as UTF-8 for Qt's stream reader; the contract is in
// zepXmlTextDevice.h.
#include "zepXmlTextDevice.h"

#include <QFileDevice>

#include <cstring>

namespace {
// The most bytes one fill() takes from the source, 262144; a source may give fewer at a time.
constexpr qint64 kBlock = 256 * 1024;
}

zepXmlTextDevice::zepXmlTextDevice(QIODevice *source)
    : m_Source(source)
{
    QIODevice::open(QIODevice::ReadOnly);
}

qint64 zepXmlTextDevice::writeData(const char *, qint64)
{
    return -1;
}

void zepXmlTextDevice::fill()
{
    QByteArray raw = m_Source->read(kBlock);
    if (raw.isEmpty()) {
        m_Ended = true;
        const auto *file = qobject_cast<const QFileDevice *>(m_Source);
        if (file && file->error() != QFileDevice::NoError)
            m_Error = file->errorString();
    }
    bool first = false;
    if (!m_Encoding) {
        // Until choose() settles on an encoding, blocks only gather in m_Head and nothing is
        // decoded. The last attempt comes with m_Ended true, so a short document is decided on
        // what there is.
        m_Head += raw;
        m_Encoding = zepXmlEncoding::choose(m_Head, m_Ended);
        if (!m_Encoding)
            return;
        if (m_Encoding->verdict != zepXmlEncoding::Verdict::Taken) {
            m_Error = zepXmlEncoding::refusalText(*m_Encoding);
            m_Ended = true;
            return;
        }
        m_Decoder = std::make_unique<zepXmlEncoding::Decoder>(*m_Encoding);
        // Decoding starts behind the mark: with a UTF-8 mark of 3 bytes, at byte 3 of all that was
        // gathered, not just of the latest block.
        raw = m_Head.mid(m_Encoding->byteOrderMark);
        m_Head.clear();
        first = true;
    }
    QString text = m_Decoder->decode(raw, m_Ended);
    if (m_Decoder->failed()) {
        m_Error = zepXmlEncoding::undecodableText(*m_Encoding);
        m_Ended = true;
        return;
    }
    qsizetype start = 0;
    qsizetype end = 0;
    if (first && zepXmlEncoding::declaredName(text, start, end))
        text.replace(start, end - start, QStringLiteral("UTF-8"));
    m_Ready = m_Ready.mid(m_ReadyAt) + text.toUtf8();
    m_ReadyAt = 0;
}

qint64 zepXmlTextDevice::readData(char *data, qint64 maxSize)
{
    // One fill() may add no text, as while the encoding is open, so it is repeated. Every failure
    // path sets m_Ended, which ends the loop; bytes already waiting are still handed out before -1
    // is returned.
    while (m_ReadyAt >= m_Ready.size() && !m_Ended)
        fill();
    const qint64 left = m_Ready.size() - m_ReadyAt;
    if (left <= 0)
        return -1;
    const qint64 taken = qMin(left, maxSize);
    memcpy(data, m_Ready.constData() + m_ReadyAt, size_t(taken));
    m_ReadyAt += taken;
    return taken;
}
