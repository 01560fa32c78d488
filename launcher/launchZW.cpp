// launchZW: starts ZwTray from the launcher's own folder with the single
// argument "-Lite" (tray-only), that folder as working directory, detached,
// and ends at once with 0 whatever happened. Its own arguments are ignored.
#include "zwProcessStarter.h"
#include "zwProgramDir.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

int main()
{
    const QString dir = QFile::decodeName(QByteArray::fromStdString(zwExecutableDir()));
    if (dir.isEmpty())
        return 0;
    const QString program = dir == QLatin1String("/") ? QStringLiteral("/ZwTray") : dir + QStringLiteral("/ZwTray");
    // A missing program would only make the start fail; skip it quietly.
    if (!QFileInfo(program).isExecutable())
        return 0;
    zwDetachedProcessStarter starter;
    starter.startDetached(program, {QStringLiteral("-Lite")}, dir);
    return 0;
}
