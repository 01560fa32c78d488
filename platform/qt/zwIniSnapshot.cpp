// The private copy behind zwIniSnapshot.
#include "zwIniSnapshot.h"

#include "zwPrivateTemp.h"
#include "zwTrust.h"

#include <QFile>

zwIniSnapshot::zwIniSnapshot(const QString &path)
{
    const zwUse use = zwUsable(QFile::encodeName(path).toStdString());
    QFile file(path);
    const QByteArray text = use == zwUse::Usable && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // In the private temporary folder held: a copy in a folder others may
    // write could be swapped for theirs before it is parsed.
    const QString temp = QFile::decodeName(zwPrivateTempPath().c_str());
    bool copied = false;
    if (!temp.isEmpty()) {
        m_copy.setFileTemplate(temp + QStringLiteral("/zw-ini-XXXXXX"));
        copied = m_copy.open() && m_copy.write(text) == text.size() && m_copy.flush();
    }
    // Uncopied, a refused file is not parsed either.
    m_settings = std::make_unique<QSettings>(copied || use != zwUse::Usable ? m_copy.fileName() : path,
                                             QSettings::IniFormat);
}
