#!/usr/bin/python3
"""phmap-render.exe under Wine against the Linux phmap-render, on the same generated day.

Creates a day on the embedded server with the Linux phmap-standin, then runs the Linux
`phmap-render --pdf` and the Windows `phmap-render.exe --pdf` (from the unpacked 64-bit zip,
under Wine) in turn, several times each, and prints per build the median processor time (user +
system of the program's process, and for Windows also of the Wine server it talks to) beside the
median wall time and the PDF size, then the median of the per-round ratios. The Wine server is
started once before the rounds, so a prefix's start-up is not counted.

Needs the Linux build (build/) and the Windows zip (scripts/test --windows or
scripts/package --windows x86_64).

    bench/windows/render_wine.py [--build build] [--zip ZIP] [--half-carcasses 10000] [--runs 5]
"""
import argparse
import glob
import os
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

DAY = "2025-03-03"
# A throw-away database's role password, only for this run.
# Debian's 64-bit loader; the `wine` command would take the 32-bit one when both are installed.
WINE64 = "/usr/lib/wine/wine64" if os.path.exists("/usr/lib/wine/wine64") else "wine"
ROLE_PASSWORD = "BENCHWINE00000000000000000001"


def ticks_of(pid):
    """User and system clock ticks a running process has used, from /proc."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def run_measured(command, env, server_pid=None):
    """Runs a command to its end; returns (processor seconds, wall seconds)."""
    hz = os.sysconf("SC_CLK_TCK")
    server_before = ticks_of(server_pid) if server_pid else 0
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.monotonic() - start
    errors = process.stderr.read().decode(errors="replace")
    process.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("%s failed: %s" % (command[0], errors.strip()[-2000:]))
    server = (ticks_of(server_pid) - server_before) / hz if server_pid else 0.0
    return usage.ru_utime + usage.ru_stime + server, wall


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--zip", default=None)
    parser.add_argument("--half-carcasses", type=int, default=10000)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    standin = os.path.join(args.build, "tools/standin/phmap-standin")
    render = os.path.join(args.build, "tools/render/phmap-render")
    archive = args.zip or (glob.glob(os.path.join(root, "build-windows-x86_64/package/phmap-*-win64.zip")) or [None])[0]
    if not archive or not os.path.exists(archive):
        sys.exit("no Windows zip: run scripts/package --windows x86_64 first")

    with tempfile.TemporaryDirectory() as work:
        zipfile.ZipFile(archive).extractall(work)
        app = glob.glob(os.path.join(work, "phmap-*"))[0]
        database = os.path.join(work, "day.db")
        subprocess.run([standin, "create", database, "--role-password", "-", "--demo", "--date", DAY,
                        "--half-carcasses", str(args.half_carcasses)], input=ROLE_PASSWORD + "\n",
                       text=True, check=True, stdout=subprocess.DEVNULL)
        settings = os.path.join(app, "phmap.ini")
        with open(settings, "w") as f:
            f.write("[Session]\r\nRolePassword=%s\r\n" % ROLE_PASSWORD)

        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", PHMAP_CONFIG=settings, LC_ALL="C.UTF-8")
        for name in ("WINEPATH", "QT_PLUGIN_PATH", "PHMAP_SQL_TRACE"):
            env.pop(name, None)
        prefix = os.path.join(work, "wineprefix")
        wine_env = dict(env, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
                        QT_QPA_FONTDIR=subprocess.check_output(["winepath", "-w", os.path.join(app, "fonts")],
                                                               env=dict(env, WINEPREFIX=prefix, WINEDEBUG="-all"),
                                                               text=True, stderr=subprocess.DEVNULL).strip())
        wine_env.pop("PHMAP_CONFIG")  # phmap.ini beside phmap-render.exe is found as a user's would be
        subprocess.run([os.path.join(root, "scripts/windows/wine-prefix"), prefix, "x86_64-w64-mingw32"], check=True)
        server = subprocess.Popen(["wineserver", "-f", "-p"], env=wine_env)
        time.sleep(1)
        try:
            def block(server_name):
                path = os.path.join(work, "block-%d.txt" % len(server_name))
                with open(path, "w", newline="") as f:
                    f.write("SERVER NAME=standin:%s\r\nUSER NAME=ZUNTA\r\nPASSWORD=ZUNTA\r\nDEFAULT COMPANY=1\r\n" % server_name)
                return path
            windows_db = subprocess.check_output(["winepath", "-w", database], env=wine_env, text=True,
                                                 stderr=subprocess.DEVNULL).strip()
            linux_block, windows_block = block(database), block(windows_db)
            results = {"linux": [], "windows": []}
            for _ in range(args.runs):
                pdf = os.path.join(work, "linux.pdf")
                cpu, wall = run_measured([render, "--connection", linux_block, "--date", DAY, "--pdf", pdf], env)
                results["linux"].append((cpu, wall, os.path.getsize(pdf)))
                pdf = os.path.join(work, "windows.pdf")
                cpu, wall = run_measured([WINE64, os.path.join(app, "phmap-render.exe"), "--connection",
                                          subprocess.check_output(["winepath", "-w", windows_block], env=wine_env,
                                                                  text=True, stderr=subprocess.DEVNULL).strip(),
                                          "--date", DAY, "--pdf",
                                          subprocess.check_output(["winepath", "-w", pdf], env=wine_env, text=True,
                                                                  stderr=subprocess.DEVNULL).strip()],
                                         wine_env, server.pid)
                results["windows"].append((cpu, wall, os.path.getsize(pdf)))
        finally:
            # -k ends the prefix's own services (winedevice.exe) too, which would outlive a
            # terminated server in a prefix that is about to be removed.
            subprocess.run(["wineserver", "-k"], env=wine_env, check=False)
            server.wait()

    print("%d half carcasses, %d runs each, medians:" % (args.half_carcasses, args.runs))
    for name, label in (("linux", "phmap-render (Linux)"), ("windows", "phmap-render.exe (Wine, with wineserver)")):
        rows = results[name]
        print("  %-42s processor %.2f s   wall %.2f s   PDF %.0f KB" % (
            label, statistics.median(r[0] for r in rows), statistics.median(r[1] for r in rows),
            statistics.median(r[2] for r in rows) / 1024))
    ratios = [w[0] / l[0] for l, w in zip(results["linux"], results["windows"])]
    print("  processor time Windows under Wine / Linux: %.2f" % statistics.median(ratios))


if __name__ == "__main__":
    main()
