#!/usr/bin/env bash
# Builds the program and starts ZwTray on its default local data: a program
# folder under build/run/program laid out as an installation (programs and
# data in one folder), and a demo device (with a demo phone beside
# it) listed in $ZW_DEVICE_ROOTS so the program finds it as if it were
# plugged in. The program folder's web service, geocoder and probe
# addresses point at a closed port on 127.0.0.1 (tools/offline_web.py), so
# the run is offline on any machine; a folder whose webaddr.ini exists keeps
# its addresses. A new program folder gets the settings delivered with the
# edition (app/editions/$ZW_EDITION, "NA" unless set; "Brazil" is the
# other). Arguments go to ZwTray ("-Lite" starts it in the tray only).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The program refuses to run from, or load from, folders and files others
# may write (README, Platform notes): what the build and this script make
# gets an installation's modes whatever the caller's umask.
umask 022
"$root/tools/deps.sh"

build="$root/build/run"
# Half the cores unless ZW_JOBS says otherwise: the build leaves the machine
# usable while it runs, at a lower priority.
cores="$(nproc)"
jobs="${ZW_JOBS:-$(( cores > 1 ? cores / 2 : 1 ))}"
# shellcheck source=tools/buildenv.sh
. "$root/tools/buildenv.sh"
zw_cache_setup "$root"
# Measured: a build with an empty compiler cache takes about 7 CPU minutes.
if [ ! -x "$build/app/ZwTray" ]; then
  echo "tools/run.sh: first build of the program in $build with $jobs jobs (ZW_JOBS sets the number):" \
    "about $(( (7 + jobs - 1) / jobs )) minutes with an empty compiler cache, under one when it holds an" \
    "earlier build; later starts build only what changed." >&2
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZW_BUILD_TESTS=OFF "${zw_launcher[@]}" >/dev/null
nice -n 10 cmake --build "$build" -j "$jobs"

export ZW_PROGRAM_DIR="${ZW_PROGRAM_DIR:-$build/program}"
mkdir -p "$ZW_PROGRAM_DIR"
# As installed: the programs, and beside them the USB device library (loaded
# from there at each scan), the language folders and skins/. The autostart
# entry names the launchZW of the program folder, so at log-on it starts
# this same ZwTray on this same folder. cp -f replaces a running program.
cp -f "$build/app/ZwTray" "$build/app/launchZW" "$build/app/Shellnudge" "$build/app/libplugscout.so" \
  "$ZW_PROGRAM_DIR/"
for lang in en-US fr-CA es-MX pt-BR; do
  mkdir -p "$ZW_PROGRAM_DIR/$lang"
  cp -f "$build/app/$lang"/*.qm "$ZW_PROGRAM_DIR/$lang/"
done
mkdir -p "$ZW_PROGRAM_DIR/skins"
cp -f "$build/app/skins/stylesheet.css" "$ZW_PROGRAM_DIR/skins/"
# The edition's files as installed; a folder keeps the settings it has.
edition="$root/app/editions/${ZW_EDITION:-NA}"
[ -d "$edition" ] || { echo "unknown edition: ${ZW_EDITION:-NA}" >&2; exit 2; }
(cd "$edition" && find . -type f) | while read -r file; do
  if [ ! -e "$ZW_PROGRAM_DIR/$file" ]; then
    mkdir -p "$(dirname "$ZW_PROGRAM_DIR/$file")"
    cp "$edition/$file" "$ZW_PROGRAM_DIR/$file"
  fi
done
"$root/tools/offline_web.py" "$ZW_PROGRAM_DIR" >/dev/null

# The demo devices keep what the program wrote to them; a demo of another
# generation (its options recorded beside it) is made again.
demo_options="--entries 25 --logbook --phone-abx 10"
if [ ! -d "$build/demo-device" ] || [ "$(cat "$build/demo-options" 2>/dev/null)" != "$demo_options" ]; then
  rm -rf "$build/demo-device" "$build/demo-phone"
  # shellcheck disable=SC2086
  "$build/tools/zwdemodevice" $demo_options "$build/demo-device" "$build/demo-phone" >/dev/null
  echo "$demo_options" >"$build/demo-options"
fi
roots=""
for dev in "$build/demo-device" "$build/demo-phone"; do
  [ -d "$dev" ] && roots="${roots:+$roots:}$dev"
done
[ -n "$roots" ] && export ZW_DEVICE_ROOTS="${ZW_DEVICE_ROOTS:-$roots}"

exec "$ZW_PROGRAM_DIR/ZwTray" "$@"
