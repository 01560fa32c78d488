// The autostart entry of ZwTray: the stand-in for the registry Run value
// "ZwTray". It is the desktop entry $XDG_CONFIG_HOME/autostart/ZwTray.desktop
// whose Exec is the quoted launcher path; it is removed when autostart is off.
// The config folder, its autostart folder and the entry are used only as
// the trust rule allows (zwTrust): a folder another user owns or may write
// (where their own Exec= line would run at the next log-on) is never
// written to, and is reported.
#pragma once

#include <QString>

namespace zwAutostart {

// $XDG_CONFIG_HOME/autostart/ZwTray.desktop (~/.config when unset).
QString entryPath();

// One program path as a desktop entry's Exec value: in double quotes, with
// '"', '`', '$' and '\' escaped inside the quotes and '%' doubled, then the
// value's own escapes (backslash, tab, newline, carriage return) applied.
QString execValue(const QString &program);

// Writes the entry for `launcherPath` (atomically, replacing an older one)
// when `on`, removes it otherwise. False when the file cannot be written or
// removed, or the trust rule refuses it or its folders; a missing entry
// counts as removed.
bool set(bool on, const QString &launcherPath);

// Whether the entry exists.
bool isSet();

} // namespace zwAutostart
