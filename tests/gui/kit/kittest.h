// Helpers shared by the GUI kit's tests.
#pragma once

#include "ZWMainDlgInterface.h"
#include "ZWKitResources.h"
#include "zwtest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <QtTest>

// Stands in for the main window and records what the kit asks of it.
class RecordingOwner : public ZWMainDlgInterface
{
public:
    // The flags are logged as 0 or 1 in parameter order, so enabling copy and cut alone gives
    // "setEditActionsEnabled(1,0,1,0)".
    void setEditActionsEnabled(bool copy, bool paste, bool cut, bool selectAll) override
    {
        calls << QStringLiteral("setEditActionsEnabled(%1,%2,%3,%4)")
                     .arg(int(copy))
                     .arg(int(paste))
                     .arg(int(cut))
                     .arg(int(selectAll));
    }
    void UnselectAllPOIcheck() override { calls << QStringLiteral("UnselectAllPOIcheck"); }
    void slotsManualCheckCurUpdate(ZWUserProfile::DEVINFO devinfo) override
    {
        calls << QStringLiteral("slotsManualCheckCurUpdate(%1)").arg(devinfo.sSn);
    }
    void slotsManualRefreshPurchase(ZWUserProfile::DEVINFO devinfo) override
    {
        calls << QStringLiteral("slotsManualRefreshPurchase(%1)").arg(devinfo.sSn);
    }
    // The request is logged even when links has no entry for the key; the answer is then an empty
    // string.
    QString webLink(const QString &key) override
    {
        calls << QStringLiteral("webLink(%1)").arg(key);
        return links.value(key);
    }

    void slotsModifyDevName(ZWUserProfile::DEVINFO dev, QString name) override
    {
        // Both values go into one arg call, so a "%1" inside a device name is not taken for a
        // placeholder.
        calls << QStringLiteral("slotsModifyDevName(%1,%2)").arg(dev.sSn, name);
    }
    // The serials are joined by spaces: user "tester" with devices A and B logs
    // "slotsRemoveDev(tester,A B)", an empty list "slotsRemoveDev(tester,)". The caller's list is
    // left unchanged.
    void slotsRemoveDev(QString user, QVector<ZWUserProfile::DEVINFO> &devs) override
    {
        QStringList serials;
        for (const ZWUserProfile::DEVINFO &dev : devs)
            serials << dev.sSn;
        calls << QStringLiteral("slotsRemoveDev(%1,%2)").arg(user, serials.join(QLatin1Char(' ')));
    }
    // The select-all flag comes first here and in the logged text, although the name puts cut and
    // copy first.
    void enableCutCopySelectAll(bool selectAll, bool cutCopy) override
    {
        calls << QStringLiteral("enableCutCopySelectAll(%1,%2)").arg(int(selectAll)).arg(int(cutCopy));
    }
    void updatePasteAction() override { calls << QStringLiteral("updatePasteAction"); }
    // This and the next two hand out references to the members below, so callers read and write
    // them directly and nothing is added to calls.
    QString &sCopyText() override { return copyText; }
    QMap<QString, QString> &copyFields() override { return fields; }
    bool &bSelectAll() override { return selectAll; }

    QHash<QString, QString> links; // what webLink answers per key
    QString copyText;
    QMap<QString, QString> fields;
    bool selectAll = false;

    // One entry per recorded call, oldest first. Nothing here empties it.
    QStringList calls;
};

namespace kittest {

// Arial must resolve to the metric-compatible Liberation Sans (fonts-liberation).
inline bool arialIsLiberation()
{
    // QFontInfo reports the font really matched; QFont::family would only repeat the requested
    // "Arial".
    return QFontInfo(QFont(QStringLiteral("Arial"))).family() == QLatin1String("Liberation Sans");
}

// Lines of the program log written so far.
inline QStringList logLines()
{
    QFile file(qEnvironmentVariable("ZW_PROGRAM_DIR") + QStringLiteral("/Stashwell.log"));
    // A log that cannot be opened counts as having no lines, so logCount gives 0.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Counts matching lines, not occurrences, and case matters. The whole file is read again on each
// call, so a test takes the count before and after a step and compares the two.
inline int logCount(const QString &needle)
{
    int n = 0;
    for (const QString &line : logLines())
        n += line.contains(needle) ? 1 : 0;
    return n;
}

// Where the screenshots go: <build>/screenshots/kit.
inline QString screenshotDir()
{
    const QString dir = zwtest::path("ZW_BINARY_DIR", "/screenshots/kit");
    QDir().mkpath(dir);
    return dir;
}

// The bounding box of the pixels that differ from the corner pixel.
inline QRect inkBox(const QImage &image)
{
    // The image needs at least one pixel, and its top left one must be background.
    const QRgb background = image.pixel(0, 0);
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Uniting with the null start box gives the pixel's own box. Ink at (2, 3) and (5, 4)
            // ends as a box at (2, 3), 4 wide and 2 high; a plain image returns a null box.
            if (image.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace kittest
