#!/usr/bin/python3
"""phmap-render against the ReportLab build of the same chamber report, side by side.

Creates a generated day on the embedded server, then runs `phmap-render --pdf` and
reportlab_map.py (rows exported from the same database with one SQL statement) in turn, several
times each, and prints per tool the median processor time (user + system of the whole process)
beside the median wall time, the peak memory and the PDF size, then the median of the per-round
ratios of processor times. Needs python3-reportlab (scripts/setup --bench) and a built tree.

    bench/peer/compare.py [--build build] [--half-carcasses 10000] [--runs 5]
"""
import argparse
import os
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

DAY = "2025-03-03"
# A throw-away database's role password, only for this run.
ROLE_PASSWORD = "BENCHPEER00000000000000000001"


def run_measured(command, env=None):
    """Runs a command to its end; returns (processor seconds, wall seconds, peak MB)."""
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.monotonic() - start
    errors = process.stderr.read().decode(errors="replace")
    process.stderr.close()
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit("%s failed (%d): %s" % (command[0], process.returncode, errors.strip()))
    return usage.ru_utime + usage.ru_stime, wall, usage.ru_maxrss / 1024.0


def first_line(database):
    """The production line the selection screen preselects for company 1."""
    connection = sqlite3.connect(database)
    row = connection.execute(
        'SELECT ID_LINHA_PRODUCAO FROM "ZUNTA_PCP.LINHA_PRODUCAO" WHERE CODIGO_EMPRESA = 1 AND ATIVA = 1 '
        "AND TIPO_PROCESSO = 'M' ORDER BY DESCRICAO LIMIT 1").fetchone()
    connection.close()
    return int(row[0])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build", help="the build folder (default: build)")
    parser.add_argument("--half-carcasses", type=int, default=10000)
    parser.add_argument("--runs", type=int, default=5)
    options = parser.parse_args()
    render = os.path.join(options.build, "tools", "render", "phmap-render")
    standin = os.path.join(options.build, "tools", "standin", "phmap-standin")
    peer = os.path.join(os.path.dirname(os.path.abspath(__file__)), "reportlab_map.py")
    for tool in (render, standin):
        if not os.access(tool, os.X_OK):
            sys.exit("%s is not built" % tool)
    if subprocess.run(["/usr/bin/python3", "-c", "import reportlab"], stderr=subprocess.DEVNULL).returncode != 0:
        sys.exit("python3-reportlab is missing: run scripts/setup --bench")

    with tempfile.TemporaryDirectory() as folder:
        database = os.path.join(folder, "day.db")
        subprocess.run([standin, "create", database, "--role-password", ROLE_PASSWORD, "--demo",
                        "--half-carcasses", str(options.half_carcasses), "--date", DAY],
                       check=True, stdout=subprocess.DEVNULL)
        block = os.path.join(folder, "block.txt")
        with open(block, "w") as f:
            f.write("SERVER NAME=standin:%s\r\nUSER NAME=ZUNTA\r\nPASSWORD=ZUNTA\r\nDEFAULT COMPANY=1\r\n" % database)
        settings = os.path.join(folder, "phmap.ini")
        with open(settings, "w") as f:
            f.write("[Session]\nRolePassword=%s\n" % ROLE_PASSWORD)
        line = first_line(database)
        ours_pdf = os.path.join(folder, "phmap.pdf")
        peer_pdf = os.path.join(folder, "reportlab.pdf")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        env.pop("PHMAP_SQL_TRACE", None)
        ours_command = [render, "--block", block, "--config", settings, "--line", str(line), "--date", DAY,
                        "--pdf", ours_pdf]
        # Debian's ReportLab belongs to the system's Python, whatever python3 comes first on PATH.
        peer_command = ["/usr/bin/python3", peer, database, str(line), DAY, peer_pdf]

        ours, theirs, ratios = [], [], []
        for _ in range(options.runs):
            a = run_measured(ours_command, env)
            b = run_measured(peer_command)
            ours.append(a)
            theirs.append(b)
            ratios.append(b[0] / a[0])

        def show(name, samples, pdf):
            print("  %-14s processor %7.3f s   wall %7.3f s   peak %6.1f MB   PDF %8d bytes" % (
                name, statistics.median(s[0] for s in samples), statistics.median(s[1] for s in samples),
                statistics.median(s[2] for s in samples), os.path.getsize(pdf)))

        print("chamber report, %d half carcasses, median of %d runs each, taken in turn" % (
            options.half_carcasses, options.runs))
        show("phmap-render", ours, ours_pdf)
        show("ReportLab", theirs, peer_pdf)
        print("  processor time, ReportLab / phmap-render: median ratio %.2f (%s)   target >= 2" % (
            statistics.median(ratios), " ".join("%.2f" % r for r in ratios)))


if __name__ == "__main__":
    main()
