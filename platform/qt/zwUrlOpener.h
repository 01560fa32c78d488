// Opening a link or a folder in the user's programs: the stand-in for the
// shell's open and for Explorer. Only http and https links with a host, and
// local folders that exist, are opened; anything else (another scheme from a
// web reply or a setting, a file, a missing folder) is refused.
// The program uses zwDesktopUrlOpener; tests a zwRecordingUrlOpener, which
// applies the same rule and records instead of opening.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class zwUrlOpener
{
public:
    virtual ~zwUrlOpener() = default;

    // Opens `url` when isAllowed(url); true when it was handed on.
    virtual bool openUrl(const QUrl &url) = 0;
    // A local folder, as a file URL.
    bool openFolder(const QString &dir) { return openUrl(QUrl::fromLocalFile(dir)); }
    // A web page only: an address from a setting or a reply that names a
    // local file or folder, or any other scheme, is refused (false).
    bool openWebPage(const QString &address);

    static bool isAllowed(const QUrl &url);
};

// QDesktopServices::openUrl.
class zwDesktopUrlOpener : public zwUrlOpener
{
public:
    bool openUrl(const QUrl &url) override;
};

class zwRecordingUrlOpener : public zwUrlOpener
{
public:
    bool openUrl(const QUrl &url) override
    {
        if (!isAllowed(url)) {
            refused.append(url);
            return false;
        }
        opened.append(url);
        return result;
    }

    QList<QUrl> opened;
    QList<QUrl> refused;
    bool result = true; // what an allowed open reports
};
