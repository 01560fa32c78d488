#!/usr/bin/env bash
# Builds the program and starts it on its default local data: a program folder
# under build/run/program holding a demo device, which is listed in
# $ZW_DEVICE_ROOTS so the program finds it as if it were plugged in (with a
# demo phone beside it).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/deps.sh"

build="$root/build/run"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZW_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)"

export ZW_PROGRAM_DIR="${ZW_PROGRAM_DIR:-$build/program}"
mkdir -p "$ZW_PROGRAM_DIR"
# The USB device library is loaded from the program folder.
[ -f "$build/app/libplugscout.so" ] && cp -f "$build/app/libplugscout.so" "$ZW_PROGRAM_DIR/"
if [ -x "$build/tools/zwdemodevice" ] && [ ! -d "$build/demo-device" ]; then
  "$build/tools/zwdemodevice" --entries 25 "$build/demo-device" "$build/demo-phone" >/dev/null
fi
roots=""
for dev in "$build/demo-device" "$build/demo-phone"; do
  [ -d "$dev" ] && roots="${roots:+$roots:}$dev"
done
[ -n "$roots" ] && export ZW_DEVICE_ROOTS="${ZW_DEVICE_ROOTS:-$roots}"

if [ ! -x "$build/app/ZwTray" ]; then
  echo "ZwTray is not built yet: the libraries and tests stand, the main program does not." >&2
  exit 1
fi
exec "$build/app/ZwTray" "$@"
