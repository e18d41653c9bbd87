#!/usr/bin/env bash
# Unpacking the largest generated textbook package with the app's unpacker (bench_package_unpack:
# the installer's extraction, its limits and stop request, in a process linking storage alone)
# next to `bsdtar -xf`, on disk and on tmpfs (/dev/shm), in one run: each round unpacks with
# both, in alternating order, into a fresh folder (its removal is not timed). Medians of the rounds' wall times, and
# of their CPU times (user + system), per file system and as ratios to bsdtar. The package is
# small enough that starting a process weighs: each round also starts both programs doing
# nothing (`bench_package_unpack start`, `bsdtar --version`), and the ratios are given again
# with each program's own start taken off, which is what unpacking costs inside the running app.
# Usage: bench/package_unpack.sh [BUILD_DIR] [ROUNDS]
# WF_BENCH_BEFORE=path/to/another/bench_package_unpack (or an earlier bench_package_install)
# adds a third unpacker to the rounds (an earlier build, to see what a change made).
set -euo pipefail
build="${1:-build/release}"
rounds="${2:-41}"
tool="$(realpath "$build")/bench/bench_package_unpack"
[ -x "$tool" ] || { echo "no $tool; build first" >&2; exit 1; }
command -v bsdtar >/dev/null || { echo "bsdtar is missing (scripts/setup installs it)" >&2; exit 1; }
big=$(ls -S "$build"/server/book_kb/*.zip 2>/dev/null | head -1)
[ -n "$big" ] || { echo "no packages under $build/server; build first" >&2; exit 1; }
[ -d /dev/shm ] || { echo "no /dev/shm" >&2; exit 1; }
disk=$(mktemp -d "$(realpath "$build")/unpack-bench.XXXXXX")
shm=$(mktemp -d /dev/shm/wordfinch-unpack.XXXXXX)
trap 'rm -rf "$disk" "$shm"' EXIT

/usr/bin/python3 - "$tool" "$big" "$disk" "$shm" "$rounds" "${WF_BENCH_BEFORE:-}" <<'PY'
import os, shutil, statistics, subprocess, sys, time
tool, big, disk, shm, rounds, before = sys.argv[1:7]
rounds = int(rounds)

def run(argv, cwd):
    start = time.perf_counter()
    proc = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("%s failed" % argv[0])
    return wall, usage.ru_utime + usage.ru_stime

def files(folder):
    return sum(len(f) for _, _, f in os.walk(folder))

print("unpacking %s (%.1f MB), %d alternating rounds, medians" %
      (os.path.basename(big), os.path.getsize(big) / 1e6, rounds))
for label, root in (("disk", disk), ("tmpfs", shm)):
    # The package sits on the same file system as the folder it unpacks into.
    zip_path = os.path.join(root, os.path.basename(big))
    shutil.copyfile(big, zip_path)
    out = os.path.join(root, "out")
    unpackers = {
        "wordfinch": lambda: run([tool, "unpack", zip_path, out + "/"], root),
        "bsdtar -xf": lambda: run(["bsdtar", "-xf", zip_path], out),
        "start: wordfinch": lambda: run([tool, "start"], root),
        "start: bsdtar": lambda: run(["bsdtar", "--version"], root),
    }
    if before:
        unpackers["before"] = lambda: run([before, "unpack", zip_path, out + "/"], root)
        unpackers["start: before"] = lambda: run([before, "start"], root)
    names = list(unpackers)
    wall = {n: [] for n in names}
    cpu = {n: [] for n in names}
    expected = None
    for r in range(rounds + 1):
        order = names if r % 2 == 0 else names[::-1]
        for name in order:
            shutil.rmtree(out, ignore_errors=True)
            os.makedirs(out)
            w, c = unpackers[name]()
            if not name.startswith("start"):
                count = files(out)
                expected = expected or count
                assert count == expected, (name, count, expected)
            if r > 0:  # the first round warms the caches and is not counted
                wall[name].append(w)
                cpu[name].append(c)
    med_w = {n: statistics.median(v) for n, v in wall.items()}
    med_c = {n: statistics.median(v) for n, v in cpu.items()}
    print("%s (%d files):" % (label, expected))
    for n in names:
        print("  %-17s wall %7.2f ms  cpu %7.2f ms" % (n, med_w[n] * 1e3, med_c[n] * 1e3))
    starts = {"wordfinch": "start: wordfinch", "before": "start: before",
              "bsdtar -xf": "start: bsdtar"}
    for n in names:
        if n == "bsdtar -xf" or n.startswith("start"):
            continue
        print("  ratio %s / bsdtar, whole process: wall %.3f  cpu %.3f" %
              (n, med_w[n] / med_w["bsdtar -xf"], med_c[n] / med_c["bsdtar -xf"]))
        net = lambda m, k: m[k] - m[starts[k]]
        print("  ratio %s / bsdtar, start taken off: wall %.3f  cpu %.3f" %
              (n, net(med_w, n) / net(med_w, "bsdtar -xf"), net(med_c, n) / net(med_c, "bsdtar -xf")))
PY
