// The main function of ZwTray and the parts of its start-up that tests
// reach without starting a process.
//
// ZwTrayMain: one instance per user (a second start asks the running one to
// show its window unless it is a tray-only start, and ends), the application
// prepared (settings, translator, plug-in folder, style sheet, font, quit
// policy, SQLite driver check), a splash while the main window is built, the
// event loop, and the teardown. The exit code is 0 on every path.
#pragma once

#include <QStringList>

class QApplication;
class QLabel;

// True when the first argument after the program name is exactly "-Lite".
bool isTrayOnlyStart(const QStringList &arguments);

// Start-up steps between the single-instance lock and the splash, on app:
// settings manager, translator, plug-in folder, style sheet, font and the
// quit policy. Shows the critical box when Qt's SQLite driver is missing.
void prepareApplication(QApplication &app);

// The frameless, always-on-top splash label (not shown; the caller owns it).
// Closing it never ends the program.
QLabel *makeSplash();

// The program: argc and argv as main received them. Returns 0.
int ZwTrayMain(int argc, char **argv);
