# Sourced by the Windows scripts: the versions the Windows build is made from, the cache they are
# kept in, and the folder each target's build lands in.
#
# Every library is built from Debian's source at the version of its Linux package here, so the
# Windows DLL and the Linux library run the same code (the same SQLite answers the embedded
# server's statements the same way). Qt must also match Debian's host tools (moc, rcc, uic).

PHMAP_WINDOWS_TRIPLETS=(i686-w64-mingw32 x86_64-w64-mingw32)

phmap_source_version() {
  dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || {
    echo "windows: $1 is not installed (run scripts/setup --windows)" >&2
    return 1
  }
}

QT_VERSION="$(phmap_source_version qt6-base-dev-tools)"
SQLITE_VERSION="$(phmap_source_version libsqlite3-dev)"
HARU_VERSION="$(phmap_source_version libhpdf-dev)"
SODIUM_VERSION="$(phmap_source_version libsodium-dev)"
BOOST_VERSION="$(phmap_source_version libboost-dev)"
GTEST_VERSION="$(phmap_source_version libgtest-dev)"
MINGW_VERSION="$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix 2>/dev/null || echo none)"
ZLIB_MINGW_VERSION="$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev 2>/dev/null || echo none)"

phmap_windows_cache() {
  echo "${PHMAP_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/phmap-windows}"
}

# The recipe's revision: raise it with any change to scripts/windows/toolchain or to
# cmake/toolchains/mingw-w64.cmake that changes what they build, so the next run builds afresh.
PHMAP_WINDOWS_RECIPE=1

# The build's folder name: Qt's and the compiler's versions to read, and a digest of what every
# step builds on (Qt, the SQLite DLL Qt links, the compiler, zlib, the recipe's revision), so that
# a change to any of them builds afresh beside the older build instead of mixing with it. The
# other libraries are each stamped with their own version (scripts/windows/toolchain): a new one
# rebuilds that step alone.
phmap_windows_key() {
  local digest
  digest="$(echo "$PHMAP_WINDOWS_RECIPE $QT_VERSION $SQLITE_VERSION $MINGW_VERSION $ZLIB_MINGW_VERSION" \
            | sha256sum | cut -c1-10)"
  local qt="${QT_VERSION%%+*}" gcc="${MINGW_VERSION%%-*}"
  echo "qt-$qt-mingw-$gcc-$digest"
}

phmap_windows_prefix() {
  echo "$(phmap_windows_cache)/$(phmap_windows_key)/$1"
}

# True when this machine can build and run the Windows check without building the tool chain:
# the cross compilers and Wine are installed and every step of scripts/windows/toolchain is done
# for both triplets at the current versions (CI runs the Windows check only then).
phmap_windows_ready() {
  [ "$MINGW_VERSION" != none ] && command -v wine >/dev/null || return 1
  local t s stamps
  for t in "${PHMAP_WINDOWS_TRIPLETS[@]}"; do
    stamps="$(phmap_windows_prefix "$t")/.stamps"
    for s in sqlite "libharu-$HARU_VERSION" "libsodium-$SODIUM_VERSION" "boost-$BOOST_VERSION" \
             "googletest-$GTEST_VERSION" qtbase; do
      [ -e "$stamps/$s" ] || return 1
    done
  done
}
