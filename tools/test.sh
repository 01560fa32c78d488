#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test through CTest. Any compiler warning, test failure or sanitizer
# report fails the run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The program refuses to run from, or load from, folders and files others
# may write (README, Platform notes): what the build and this script make
# gets an installation's modes whatever the caller's umask.
umask 022
"$root/tools/deps.sh"

build="${ZW_TEST_BUILD_DIR:-$root/build/test}"
jobs="${ZW_JOBS:-$(nproc)}"
# The sync runs spend most of their time in the pauses a Sync makes between
# entries and in waits on the window, not on a core: it takes four tests a
# core to keep the cores busy (up to 16, for memory).
test_jobs="${ZW_TEST_JOBS:-$(( jobs * 4 < 16 ? jobs * 4 : 16 ))}"
# shellcheck source=tools/buildenv.sh
. "$root/tools/buildenv.sh"
zw_cache_setup "$root"
# Line tables are all a sanitizer report needs; full debug info would cost
# about a fifth of every compile.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
  -DZW_SANITIZE=ON -DZW_WERROR=ON -DZW_BUILD_TESTS=ON "${zw_launcher[@]}"
cmake --build "$build" -j "$jobs"
cd "$build"
ctest --output-on-failure -j "$test_jobs" "$@"
