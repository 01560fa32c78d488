// zepXmlTextDevice: a byte document from outside, given to Qt's stream
// reader from a device as the reader must take it: decoded in the encoding
// zepXmlEncoding chooses from its start and handed on as UTF-8, without
// its byte-order mark, its declaration naming UTF-8 in place of what it
// named. (Reading bytes, the reader would switch to a declared encoding;
// so it reads the characters a guard fed from this device has checked.)
// Line ends stay as they are, so the reader's line numbers are the file's.
//
// Read-only and sequential; reads its source (open, not owned, outliving
// the device) from where it stands, a block at a time. One thread.
#pragma once

#include "zepXmlEncoding.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>
#include <optional>

class zepXmlTextDevice : public QIODevice
{
public:
    // Opened for reading at once.
    explicit zepXmlTextDevice(QIODevice *source);

    // The encoding chosen, once the first block has been read.
    const std::optional<zepXmlEncoding::Choice> &encoding() const { return m_Encoding; }
    // Why the reading ended before the source did: an encoding that is not
    // read, bytes the encoding cannot carry, the source's read error.
    // Empty while all was well.
    QString errorText() const { return m_Error; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    void fill();

    QIODevice *m_Source;
    std::optional<zepXmlEncoding::Choice> m_Encoding;
    std::unique_ptr<zepXmlEncoding::Decoder> m_Decoder;
    QByteArray m_Head;  // the source's start while the encoding is not chosen
    QByteArray m_Ready; // UTF-8 not yet read
    qsizetype m_ReadyAt = 0;
    bool m_Ended = false;
    QString m_Error;
};
