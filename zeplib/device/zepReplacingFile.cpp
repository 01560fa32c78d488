// Replacing a file by renaming a complete new version over it.
#include "zepReplacingFile.h"

#include "zepUtility.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>

namespace {
const QRegularExpression &temporarySuffix()
{
    static const QRegularExpression suffix(QStringLiteral("^(.+)\\.[0-9a-f]{8}$"));
    return suffix;
}

} // namespace

bool zepReplacingFile::isLeftover(const QFileInfo &file)
{
    if (file.isSymLink() || !file.isFile())
        return false;
    const QRegularExpressionMatch match = temporarySuffix().match(file.fileName());
    if (!match.hasMatch())
        return false;
    const QFileInfo target(file.path() + QLatin1Char('/') + match.captured(1));
    return target.isFile() || target.isSymLink();
}

QStringList zepReplacingFile::removeLeftovers(const QString &folder)
{
    QStringList removed;
    if (folder.isEmpty() || QFileInfo(folder).isSymLink())
        return removed;
    QStringList queue{QDir::cleanPath(folder)};
    for (qsizetype i = 0; i < queue.size(); ++i) {
        const QDir dir(queue.at(i));
        const QStringList folders = dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
        for (const QString &name : folders)
            queue << dir.filePath(name);
        for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (isLeftover(entry) && QFile::remove(entry.filePath()))
                removed << entry.filePath();
        }
    }
    return removed;
}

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
        m_Error = qt_error_string(target.isDir() ? EISDIR : EACCES);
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
        m_Error = zepUtility::failureReason(m_File);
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
        m_Error = zepUtility::failureReason(m_File);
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
