// Case-insensitive resolution and containment of device paths.
#include "zepDevicePath.h"

#include "zepUtility.h"
#include "zwFolderHandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {
QString join(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}
} // namespace

QString zepDevicePath::resolve(const QString &path)
{
    const QString clean = zepUtility::normalizePath(path);
    if (clean.isEmpty() || QFileInfo::exists(clean))
        return clean;

    const bool absolute = clean.startsWith(QLatin1Char('/'));
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    qsizetype i = 0;
    for (; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        const QString base = current.isEmpty() ? QStringLiteral(".") : current;
        const QString exact = join(current, part);
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        if (part == QLatin1String("..") || part == QLatin1String("."))
            break;
        const QStringList entries = QDir(base).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        QString match;
        for (const QString &entry : entries) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                match = entry;
                break;
            }
        }
        if (match.isEmpty())
            break;
        current = join(current, match);
    }
    for (; i < parts.size(); ++i)
        current = join(current, parts.at(i));
    return current;
}

bool zepDevicePath::isInside(const QString &root, const QString &path)
{
    const QString r = zepUtility::normalizePath(root);
    const QString p = zepUtility::normalizePath(path);
    if (r.isEmpty() || p.isEmpty())
        return false;
    if (p == r)
        return true;
    const QString prefix = r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/');
    return p.startsWith(prefix);
}

namespace {
// The nearest existing path at or above `path`, links included.
QString existingPart(QString path)
{
    while (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        const QString up = QFileInfo(path).path();
        if (up == path)
            break;
        path = up;
    }
    return path;
}
} // namespace

QString zepDevicePath::resolveOnDrive(const QString &root, const QString &path)
{
    const QString resolved = resolve(path);
    if (!isInside(root, resolved))
        return QString();
    const QString existing = existingPart(resolved);
    // Below a folder this process holds, a path stays in it unless a link on
    // the way leads elsewhere. Its real name moves whenever another user
    // swaps that name: the root's and the path's, taken one after the
    // other, need not agree.
    if (zwFolderHandle::isHeldPath(QFile::encodeName(zepUtility::normalizePath(root)).constData()))
        return hasLink(root, existing) ? QString() : resolved;
    const QString realRoot = QFileInfo(zepUtility::normalizePath(root)).canonicalFilePath();
    const QString real = QFileInfo(existing).canonicalFilePath();
    // A dangling link has no real location: it could be made to point anywhere.
    if (realRoot.isEmpty() || real.isEmpty() || !isInside(realRoot, real))
        return QString();
    return resolved;
}

QString zepDevicePath::realPath(const QString &path)
{
    if (zwFolderHandle::isHeldPath(QFile::encodeName(path).constData()))
        return QFileInfo::exists(path) ? QDir::cleanPath(path) : QString();
    return QFileInfo(path).canonicalFilePath();
}

bool zepDevicePath::hasLink(const QString &root, const QString &path)
{
    const QString r = zepUtility::normalizePath(root);
    QString p = zepUtility::normalizePath(path);
    while (isInside(r, p) && p != r) {
        if (QFileInfo(p).isSymLink())
            return true;
        const QString up = QFileInfo(p).path();
        if (up == p)
            break;
        p = up;
    }
    return false;
}
