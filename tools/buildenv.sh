# Sourced by tools/test.sh and tools/run.sh: both build through the compiler
# cache. zw_cache_setup <root> exports ccache's settings and sets
# zw_launcher to the cmake arguments that compile through it (empty without
# ccache).
#
# The cache lets a fresh clone in any folder reuse the objects of an earlier
# build: paths under the clone are hashed relative to it, and the build
# folder, which debug info would otherwise bring into the hash, is left out.
# Generated headers are younger than the compile's start, so their times are
# not held against a direct-mode hit. ccache takes the shared precompiled
# headers (cmake/ZwPch.cmake) and their users only when told not to mind the
# macros made while precompiling (pch_defines). A miss is keyed by the
# compiler's own list of the files it read (depend mode) rather than by a
# preprocessor run before the compile (7-15% of a cold build).
zw_cache_setup() {
  zw_launcher=()
  command -v ccache >/dev/null 2>&1 || return 0
  export CCACHE_BASEDIR="$1" CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-include_file_mtime,include_file_ctime,time_macros,pch_defines}"
  zw_launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
}
