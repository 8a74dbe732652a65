#!/usr/bin/env bash
# The Windows build under Wine, run from the unpacked zip as a user would install it: nothing of
# the build tree or of the Windows Qt is on Wine's DLL path, so a DLL or plugin missing from the
# zip fails here.
#
#   windows_test.sh host|render|log --zip ZIP --wineprefix DIR --linux-build DIR --artifacts DIR
#                   --win-host EXE --log-host EXE
#
# host    a Windows host program (win_host.exe, in a folder of its own) loads phmap.dll from the
#         unpacked folder with LoadLibrary and calls the exports in the host's order twice over:
#         DBSyncXE with a Windows-1252 block whose password has an accent, SetEmpresa, the screen
#         modal and modeless (shown through Qt's windows platform, a picture of each kept in the
#         artifacts folder), LibExit, FreeLibrary; and a wrong password reaches the host as an
#         error. The role password comes from phmap.ini beside phmap.dll.
# render  phmap-render.exe writes the demo report as a PDF: the same pages and text (pdftotext)
#         as the Linux build's phmap-render on the same database, every font embedded.
# log     the daily log lands in LogPDV\ beside the executable that writes it, in Windows-1252.
set -euo pipefail
check="$1"; shift
zip="" wineprefix="" linux="" artifacts="" win_host="" log_host=""
while [ $# -gt 0 ]; do
  case "$1" in
    --zip) zip="$2" ;;
    --wineprefix) wineprefix="$2" ;;
    --linux-build) linux="$2" ;;
    --artifacts) artifacts="$2" ;;
    --win-host) win_host="$2" ;;
    --log-host) log_host="$2" ;;
    *) echo "windows_test: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"

fail() { echo "windows_test $check: FAIL: $*" >&2; exit 1; }
[ -f "$zip" ] || fail "no zip at $zip (scripts/package --windows makes it)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
app="$(echo "$work"/phmap-*)"
[ -f "$app/phmap.dll" ] || fail "phmap.dll is not in the zip"
mkdir -p "$artifacts"

# Wine as a user's machine has it: the prefix, a display, a Brazilian locale (ANSI code page
# 1252), and no developer's paths.
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM QT_QPA_FONTDIR PHMAP_CONFIG PHMAP_ROLE_PASSWORD PHMAP_SQL_TRACE
export WINEPREFIX="$wineprefix" WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml="
# Wine takes its Windows locale, and so the ANSI code page, from the C library's: the prefix is
# made under pt_BR.UTF-8, compiled beside it (scripts/windows/wine-prefix), and every program in it
# runs under the same locale, since Wine rewrites the prefix's regional settings for another.
"$root/scripts/windows/wine-prefix" "$wineprefix" x86_64-w64-mingw32
export LOCPATH="$wineprefix.locale" LC_ALL=pt_BR.UTF-8 LANG=pt_BR.UTF-8
[ -n "${DISPLAY:-}" ] || fail "no display: run under xvfb-run (scripts/test --windows does)"

win() { winepath -w "$1"; }
# Runs a Windows program; its console output has Windows line ends.
. "$root/scripts/windows/wine-loader.sh"
wine="$(wine_loader x86_64-w64-mingw32)"
run() { "$wine" "$@" 2>"$work/wine.err" | tr -d '\r'; return "${PIPESTATUS[0]}"; }

standin="$linux/tools/standin/phmap-standin"
render="$linux/tools/render/phmap-render"
day=2026-03-02
role="ROLEPASSWORD2026WINDOWSCHECK1"

make_database() {
  [ -x "$standin" ] || fail "no Linux phmap-standin in $linux (build the default preset first)"
  db="$work/demo.db"
  printf '%s\n' "$role" | "$standin" create "$db" --role-password - --demo --date "$day" --half-carcasses 600 >/dev/null
  # The report's print time is the server's clock: pinned where two PDFs are compared. The
  # screen opens only when the server's clock is within three hours of the workstation's, so the
  # host check leaves it running.
  if [ "${1:-}" = pinned ]; then
    "$standin" clock "$db" --pin "$day 10:00:00" >/dev/null
  fi
  printf '[Session]\r\nRolePassword=%s\r\n' "$role" >"$app/phmap.ini"
}

case "$check" in
host)
  make_database
  # An accented password, as a Brazilian user types it; the block is in the ANSI code page.
  printf 'Senha\xc3\xa7\xc3\xa3o1\n' | "$standin" user "$db" OPERADORA - --companies 1 >/dev/null \
    || fail "could not add the user"
  mkdir -p "$work/host" "$work/pictures"
  cp "$win_host" "$work/host/"
  block="$work/block.txt"
  printf 'SERVER NAME=standin:%s\r\nUSER NAME=OPERADORA\r\nPASSWORD=Senha\xe7\xe3o1\r\nDEFAULT COMPANY=1\r\n' "$(win "$db")" >"$block"
  status=0
  out="$(run "$work/host/win_host.exe" "$(win "$app/phmap.dll")" "$(win "$block")" "$(win "$work/pictures")")" || status=$?
  echo "$out"
  [ "$status" -eq 0 ] || fail "win_host ended with status $status: $(tail -n 5 "$work/wine.err")"
  for round in 1 2; do
    for line in "loaded" "connected" "company 1" "modal screen closed" "modeless call returned" \
                "modeless screen closed" "LibExit" "unloaded"; do
      grep -qx "round $round: $line" <<<"$out" || fail "round $round: no '$line'"
    done
  done
  [ "$(grep -c '^screen shown; picture saved$' <<<"$out")" -eq 4 ] || fail "not every screen was pictured"
  for picture in "$work"/pictures/*.bmp; do
    python3 "$here/bmp_to_png.py" "$picture" "$artifacts/$(basename "${picture%.bmp}").png"
  done
  echo "windows_test host: pictures in $artifacts"

  # A wrong password: the error reaches the host, which goes on to take the module down.
  printf 'SERVER NAME=standin:%s\r\nUSER NAME=OPERADORA\r\nPASSWORD=Senha\xe7\xe3o2\r\n' "$(win "$db")" >"$block"
  status=0
  out="$(run "$work/host/win_host.exe" "$(win "$app/phmap.dll")" "$(win "$block")" "$(win "$work/pictures")")" || status=$?
  [ "$status" -eq 1 ] || fail "a wrong password ended with status $status: $out"
  grep -q '^error: .*ORA-01017' <<<"$out" || fail "the wrong password's error did not reach the host: $out"
  ;;

render)
  make_database pinned
  [ -x "$render" ] || fail "no Linux phmap-render in $linux"
  printf 'SERVER NAME=standin:%s\r\nUSER NAME=ZUNTA\r\nPASSWORD=ZUNTA\r\nDEFAULT COMPANY=1\r\n' "$db" >"$work/linux.txt"
  printf 'SERVER NAME=standin:%s\r\nUSER NAME=ZUNTA\r\nPASSWORD=ZUNTA\r\nDEFAULT COMPANY=1\r\n' "$(win "$db")" >"$work/windows.txt"
  QT_QPA_PLATFORM=offscreen PHMAP_CONFIG="$app/phmap.ini" "$render" --connection "$work/linux.txt" \
    --date "$day" --pdf "$work/linux.pdf" >/dev/null || fail "the Linux render failed"
  status=0
  run "$app/phmap-render.exe" --connection "$(win "$work/windows.txt")" --date "$day" \
    --pdf "$(win "$work/windows.pdf")" >/dev/null || status=$?
  [ "$status" -eq 0 ] || fail "phmap-render.exe ended with status $status: $(tail -n 5 "$work/wine.err")"
  cp "$work/windows.pdf" "$artifacts/windows-render.pdf"
  pages() { pdfinfo "$1" | awk '/^Pages:/ {print $2}'; }
  [ "$(pages "$work/windows.pdf")" = "$(pages "$work/linux.pdf")" ] \
    || fail "the Windows PDF has $(pages "$work/windows.pdf") pages, the Linux one $(pages "$work/linux.pdf")"
  pdftotext -layout "$work/linux.pdf" "$work/linux.txt.out"
  pdftotext -layout "$work/windows.pdf" "$work/windows.txt.out"
  diff -u "$work/linux.txt.out" "$work/windows.txt.out" >&2 || fail "the two PDFs' texts differ (diff above)"
  if pdffonts "$work/windows.pdf" | awk 'NR > 2 && $(NF-4) != "yes"' | grep -q .; then
    pdffonts "$work/windows.pdf" >&2
    fail "a font of the Windows PDF is not embedded"
  fi
  echo "windows_test render: $(pages "$work/windows.pdf") pages, the same text as the Linux build's, fonts embedded"
  ;;

log)
  # A folder name with an accent, to show the executable's folder is found in full.
  folder="$work/Programa Açougue"
  mkdir -p "$folder"
  cp "$log_host" "$folder/"
  cp "$app"/*.dll "$folder/"
  status=0
  out="$(run "$folder/log_host.exe" Caixa "Abertura da câmara concluída")" || status=$?
  [ "$status" -eq 0 ] || fail "log_host ended with status $status: $out $(tail -n 5 "$work/wine.err")"
  file="$(ls "$folder/LogPDV/"Caixa*.txt 2>/dev/null | head -n1)"
  [ -n "$file" ] || fail "no Caixa<yymmdd>.txt in LogPDV beside the executable: $(ls -R "$folder" | head)"
  [[ "$(basename "$file")" =~ ^Caixa[0-9]{6}\.txt$ ]] || fail "unexpected log file name $(basename "$file")"
  grep -q $'Abertura da c\xe2mara conclu\xedda\r$' "$file" || { od -c "$file" | head >&2; fail "the entry is not in Windows-1252 with CR LF"; }
  grep -q $'^FIM\r$' "$file" || fail "no FIM line"
  echo "windows_test log: $(basename "$file") beside the executable, Windows-1252"
  ;;

*) fail "unknown check" ;;
esac
echo "windows_test $check: pass"
