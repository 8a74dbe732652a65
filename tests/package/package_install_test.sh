#!/usr/bin/env bash
# The Debian package as a user gets it: CPack makes it from this build, dpkg -x unpacks it into a
# scratch root, and only the unpacked files are run: phmap-render --version, a demo database made
# by the packaged phmap-standin, the pH map written as a PDF by the packaged phmap-render, and the
# packaged libphmap.so loaded by the packaged phmap-host.
#   package_install_test.sh BUILD_DIR VERSION
set -euo pipefail
build="$1"
version="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

if ! cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack could not make the package"
fi
deb="$(ls "$scratch"/package/*.deb)"
depends="$(dpkg-deb --field "$deb" Depends)"
grep -q 'libqt6core6' <<<"$depends" || fail "the package's dependencies do not name Qt: $depends"
dpkg -x "$deb" "$scratch/root"
root="$scratch/root"

for file in usr/bin/phmap-host usr/bin/phmap-render usr/bin/phmap-standin \
            usr/share/doc/phmap/README.md usr/share/doc/phmap/LICENSE usr/share/doc/phmap/phmap.ini.example; do
  [ -f "$root/$file" ] || fail "$file is not in the package"
done
module="$(find "$root/usr/lib" -name libphmap.so | head -n 1)"
[ -n "$module" ] || fail "libphmap.so is not in the package"
grep -Eq '^RolePassword=$' "$root/usr/share/doc/phmap/phmap.ini.example" || fail "the example settings carry a password"

[ "$("$root/usr/bin/phmap-render" --version)" = "phmap-render $version" ] || fail "phmap-render --version"

role=PACKAGETEST0001
printf '%s\n' "$role" | "$root/usr/bin/phmap-standin" create "$scratch/day.db" --role-password - \
  --demo --half-carcasses 200 --date 2025-03-03
printf 'SERVER NAME=standin:%s\r\nUSER NAME=ZUNTA\r\nPASSWORD=ZUNTA\r\nDEFAULT COMPANY=1\r\n' "$scratch/day.db" \
  >"$scratch/connection.txt"
printf '[Session]\nRolePassword=%s\n' "$role" >"$scratch/phmap.ini"

"$root/usr/bin/phmap-render" --connection "$scratch/connection.txt" --config "$scratch/phmap.ini" \
  --date 2025-03-03 --pdf "$scratch/map.pdf"
[ "$(head -c 5 "$scratch/map.pdf")" = "%PDF-" ] || fail "no PDF written"
pdftotext "$scratch/map.pdf" "$scratch/map.txt"
grep -q 'Checagem de pH das Carcaças' "$scratch/map.txt" || fail "the PDF does not hold the report"

# The packaged host finds the packaged module by itself, beside its own folder.
PHMAP_CONFIG="$scratch/phmap.ini" "$root/usr/bin/phmap-host" --connection "$scratch/connection.txt" --company 2 \
  || fail "the packaged host could not drive the packaged module"
echo "package test: $(basename "$deb") installs and renders"
