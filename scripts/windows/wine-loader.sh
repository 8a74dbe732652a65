# Sourced by the Windows scripts: wine_loader TRIPLET prints the Wine loader for that target's
# programs. Debian's `wine` command picks the 32-bit loader whenever wine32 is installed, so the
# 64-bit one is named directly.
wine_loader() {
  if [ "$1" = x86_64-w64-mingw32 ] && [ -x /usr/lib/wine/wine64 ]; then
    echo /usr/lib/wine/wine64
  else
    echo wine
  fi
}
