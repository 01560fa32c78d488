// Replacing a file by renaming a complete new version over it.
#include "zepReplacingFile.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

zepReplacingFile::zepReplacingFile(const QString &target)
    : m_Target(target)
{
}

zepReplacingFile::~zepReplacingFile()
{
    cancel();
}

bool zepReplacingFile::open(QIODevice::OpenMode extra)
{
    const QFileInfo target(m_Target);
    if (target.isDir() || (target.exists() && !target.isWritable())) {
        m_Error = QStringLiteral("%1 cannot be replaced").arg(m_Target);
        return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_Temporary = QStringLiteral("%1.%2").arg(m_Target).arg(QRandomGenerator::global()->generate(), 8, 16,
                                                               QLatin1Char('0'));
        m_File.setFileName(m_Temporary);
        if (m_File.open(QIODevice::WriteOnly | QIODevice::NewOnly | extra))
            break;
        // Only a name another file holds is worth another try.
        if (!QFileInfo::exists(m_Temporary))
            break;
    }
    if (!m_File.isOpen()) {
        m_Error = m_File.errorString();
        m_Temporary.clear();
        return false;
    }
    // A chmod refused by the volume (FAT) leaves the volume's own rights.
    if (target.exists())
        m_File.setPermissions(target.permissions());
    return true;
}

bool zepReplacingFile::commit()
{
    if (m_Temporary.isEmpty())
        return false;
    m_File.close();
    if (m_File.error() != QFileDevice::NoError) {
        m_Error = m_File.errorString();
        cancel();
        return false;
    }
    if (::rename(QFile::encodeName(m_Temporary).constData(), QFile::encodeName(m_Target).constData()) != 0) {
        m_Error = qt_error_string(errno);
        cancel();
        return false;
    }
    m_Temporary.clear();
    return true;
}

void zepReplacingFile::cancel()
{
    if (m_Temporary.isEmpty())
        return;
    m_File.close();
    QFile::remove(m_Temporary);
    m_Temporary.clear();
}
