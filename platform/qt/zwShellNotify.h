// Telling the desktop that file associations changed: the stand-in for
// SHChangeNotify(SHCNE_ASSOCCHANGED). Runs update-desktop-database on
// $XDG_DATA_HOME/applications and update-mime-database on $XDG_DATA_HOME/mime,
// each when both the tool (on PATH) and the folder exist, by argument list.
#pragma once

#include <QStringList>

struct zwShellNotifyResult
{
    QStringList notified; // the tool and folder of each run, "tool folder"
    QStringList failed;   // runs that could not start or ended in failure
};

// Runs the tools one after the other and waits for each (at most 60 s).
zwShellNotifyResult zwNotifyShell();
