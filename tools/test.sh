#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test through CTest. Any compiler warning, test failure or sanitizer
# report fails the run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/deps.sh"

build="${ZW_TEST_BUILD_DIR:-$root/build/test}"
jobs="${ZW_JOBS:-$(nproc)}"
# The sync runs spend most of their time in the pauses a Sync makes between
# entries and in waits on the window, not on a core: twice as many tests as
# cores keep the cores busy (up to 16, for memory).
test_jobs="${ZW_TEST_JOBS:-$(( jobs * 2 < 16 ? jobs * 2 : 16 ))}"
launcher=()
# The compiler cache (installed by deps.sh) lets a fresh clone in any folder
# reuse the objects of an earlier build: paths under the clone are hashed
# relative to it, and the build folder, which debug info would otherwise bring
# into the hash, is left out. Generated headers are younger than the compile's
# start, so their times are not held against a direct-mode hit. ccache takes
# the shared precompiled headers (cmake/ZwPch.cmake) and their users only when
# told not to mind the macros made while precompiling (pch_defines).
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-include_file_mtime,include_file_ctime,time_macros,pch_defines}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Line tables are all a sanitizer report needs; full debug info would cost
# about a fifth of every compile.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
  -DZW_SANITIZE=ON -DZW_WERROR=ON -DZW_BUILD_TESTS=ON "${launcher[@]}"
cmake --build "$build" -j "$jobs"
cd "$build"
ctest --output-on-failure -j "$test_jobs" "$@"
