// The main function of ZwTray and the parts of its start-up that tests
// reach without starting a process.
//
// ZwTrayMain: one instance per user (a second start asks the running one to
// show its window unless it is a tray-only start, and ends), the application
// prepared (settings, translator, plug-in folder, style sheet, font, quit
// policy, SQLite driver check), a splash while the main window is built, the
// event loop, and the teardown. The exit code is 0 on every path but two:
// without a graphical desktop it says so in one line and returns 1 before
// Qt is asked for a window system; a start from a folder whose Qt plug-in
// folders another user may write says so on standard error and returns 1
// before the application object is made; a start the single-instance
// guard refuses (its lock or socket is not the user's own or cannot be
// made, the program folder fails the trust rule) says why in a box and on
// standard error, and returns 1.
#pragma once

#include "zwSingleInstance.h"

#include <QProcessEnvironment>
#include <QStringList>

class QApplication;
class QLabel;

// True when the first argument after the program name is exactly "-Lite".
bool isTrayOnlyStart(const QStringList &arguments);

// Empty when the window system Qt would pick can run here; else the one
// line that tells why not. The platform comes from "-platform <name>" in
// arguments or QT_QPA_PLATFORM, else it is X11 or Wayland, which need
// DISPLAY or WAYLAND_DISPLAY; other platforms (offscreen, vnc) need neither.
QString missingDesktop(const QProcessEnvironment &environment, const QStringList &arguments);

// The one text a refused start shows in its box and on standard error:
// what stands in the way, naming the file or folder (and the system's
// reason where it gave one). Translated by the installed translators.
QString startRefusal(const zwSingleInstance::Refusal &refusal);

// Start-up steps between the single-instance lock and the splash, on app:
// settings manager, translator, plug-in folder (only when it passes the
// trust rule), style sheet, font and the quit policy. Shows the critical box
// when Qt's SQLite driver is missing.
void prepareApplication(QApplication &app);

// The frameless, always-on-top splash label (not shown; the caller owns it).
// Closing it never ends the program.
QLabel *makeSplash();

// The program: argc and argv as main received them. Returns 0, or 1 when
// missingDesktop names a fault (the line goes to standard error) or the
// start is refused.
int ZwTrayMain(int argc, char **argv);
