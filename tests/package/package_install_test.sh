#!/usr/bin/env bash
# The Debian package as a user gets it: CPack makes it from this build, lintian finds no error in
# it, dpkg -x unpacks it into a scratch root, and only the unpacked files are run: the manual
# pages through man, phmap-render --version, a demo database made by the packaged phmap-standin,
# the pH map written as a PDF by the packaged phmap-render (checked by qpdf), and the packaged
# module, in its private folder, loaded by the packaged phmap-host, which finds it there by
# itself, as the module finds the settings file beside itself.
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

# Errors fail the test; the warnings and notes lintian still has are printed for the reader.
# Running as root (CI) earns a line of its own, which is no finding.
if ! lintian --fail-on error --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1; then
  cat "$scratch/lintian.log" >&2
  fail "lintian finds errors in the package"
fi
grep -v 'running with root privileges' "$scratch/lintian.log" || true

dpkg -x "$deb" "$scratch/root"
root="$scratch/root"

for file in usr/bin/phmap-host usr/bin/phmap-render usr/bin/phmap-standin \
            usr/share/doc/phmap/README.md usr/share/doc/phmap/copyright usr/share/doc/phmap/changelog.gz \
            usr/share/doc/phmap/phmap.ini.example; do
  [ -f "$root/$file" ] || fail "$file is not in the package"
done
module="$(find "$root/usr/lib" -name libphmap.so)"
[ "$(wc -l <<<"$module")" -eq 1 ] && [[ "$module" == "$root"/usr/lib/*/phmap/libphmap.so ]] \
  || fail "libphmap.so is not (only) in the library folder's phmap/ subfolder: $module"
grep -Eq '^RolePassword=$' "$root/usr/share/doc/phmap/phmap.ini.example" || fail "the example settings carry a password"

for tool in phmap-host phmap-render phmap-standin; do
  page="$(MANPATH="$root/usr/share/man" MANWIDTH=100 man "$tool" 2>&1)" || fail "man $tool: $page"
  grep -q -- "--help" <<<"$page" && grep -q "^NAME" <<<"$page" || fail "man $tool shows no manual page: $page"
done
MANPATH="$root/usr/share/man" MANWIDTH=100 man phmap-render | grep -q -- "--connection" \
  || fail "man phmap-render does not show the options"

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
qpdf --check "$scratch/map.pdf" >"$scratch/qpdf.log" 2>&1 || { cat "$scratch/qpdf.log" >&2; fail "qpdf finds faults in the PDF"; }
pdftotext "$scratch/map.pdf" "$scratch/map.txt"
grep -q 'Checagem de pH das Carcaças' "$scratch/map.txt" || fail "the PDF does not hold the report"

# The packaged host finds the packaged module by itself, and the module its settings beside itself.
cp "$scratch/phmap.ini" "$(dirname "$module")/phmap.ini"
env -u PHMAP_CONFIG -u PHMAP_ROLE_PASSWORD "$root/usr/bin/phmap-host" --connection "$scratch/connection.txt" --company 2 \
  || fail "the packaged host could not drive the packaged module"
echo "package test: $(basename "$deb") installs and renders"
