// The private copy behind zwIniSnapshot.
#include "zwIniSnapshot.h"

#include <QDir>
#include <QFile>

zwIniSnapshot::zwIniSnapshot(const QString &path)
    : m_copy(QDir::tempPath() + QStringLiteral("/zw-ini-XXXXXX"))
{
    QFile file(path);
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const bool copied = m_copy.open() && m_copy.write(text) == text.size() && m_copy.flush();
    m_settings = std::make_unique<QSettings>(copied ? m_copy.fileName() : path, QSettings::IniFormat);
}
