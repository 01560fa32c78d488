// The rule for what may be opened, and the real opener.
#include "zwUrlOpener.h"

#include <QDesktopServices>
#include <QFileInfo>

bool zwUrlOpener::isAllowed(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    // isDir() is false for a missing path and for a file, so neither reaches the desktop's
    // handlers.
    if (url.isLocalFile())
        return QFileInfo(url.toLocalFile()).isDir();
    return false;
}

bool zwUrlOpener::openWebPage(const QString &address)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    return openUrl(url);
}

bool zwDesktopUrlOpener::openUrl(const QUrl &url)
{
    return isAllowed(url) && QDesktopServices::openUrl(url);
}
