#!/usr/bin/env bash
# Installing a textbook package, side by side with what a user would use instead, in one run:
#   - unpacking a 200 MB package of about 3,000 entries (JPEG-like and MP3-like data) with the
#     app's unpacker, `unzip -o -q` and `bsdtar -xf`, each into a fresh folder;
#   - downloading it from the local server with the app's downloader and `curl -o`;
#   - the whole installation (download, then unpack) with the app's installer next to `curl -o`
#     followed by `bsdtar -xf`, and by `unzip -o -q`;
#   - peak memory of the whole installation (download and unpack) of the 200 MB package next to
#     a 20 MB one.
# Medians of 9 interleaved runs whose order turns each round (so none is always first after
# the page cache was filled by another); nothing is synced to disk by any of them.
# Usage: bench/package_install.sh [BUILD_DIR]
set -euo pipefail
build="${1:-build/release}"
tool="$build/bench/bench_package_install"
server="$build/wordfinch-server"
for f in "$tool" "$server"; do [ -x "$f" ] || { echo "no $f; build first" >&2; exit 1; }; done
for t in unzip bsdtar curl /usr/bin/time; do
  command -v "$t" >/dev/null || { echo "$t is missing (scripts/setup installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/content/book_kb"

# Packages as the generator lays them out: one top folder named after the id, pictures and
# recordings that do not compress (like real JPEG and MP3 data), deflated.
/usr/bin/python3 - "$work/content/book_kb" <<'PY'
import os, random, sys, zipfile
out = sys.argv[1]
def make(book_id, pairs):
    rng = random.Random(book_id)
    with zipfile.ZipFile(os.path.join(out, "%d.zip" % book_id), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("%d/strings.plist" % book_id, "<plist><dict/></plist>")
        for i in range(pairs):
            jpg = b"\xff\xd8\xff\xe0" + rng.randbytes(92000 - 4)
            mp3 = b"ID3\x04" + rng.randbytes(47000 - 4)
            z.writestr("%d/%d.jpg" % (book_id, i + 1), jpg)
            z.writestr("%d/%d-1.mp3" % (book_id, i + 1), mp3)
make(900, 1500)  # 3,001 entries, about 200 MB
make(901, 150)   # 301 entries, about 20 MB
PY

free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
port=$(free_port)
"$server" --port "$port" --content "$work/content" --db "$work/db" 2>/dev/null & pid=$!
for _ in $(seq 100); do curl -s -o /dev/null "http://127.0.0.1:$port/" && break; sleep 0.1; done

/usr/bin/python3 - "$tool" "$work" "$port" <<'PY'
import os, shutil, statistics, subprocess, sys, time
tool, work, port = sys.argv[1], sys.argv[2], sys.argv[3]
big = os.path.join(work, "content/book_kb/900.zip")
url = "http://127.0.0.1:%s/book_kb/%%d.zip" % port
runs = 9

def timed(argv, fresh, cwd=None):
    shutil.rmtree(fresh, ignore_errors=True)
    os.makedirs(fresh)
    start = time.perf_counter()
    subprocess.run(argv, check=True, cwd=cwd, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start

def entries(folder):
    return sum(len(files) for _, _, files in os.walk(folder))

unpackers = {
    "wordfinch": lambda d: timed([tool, "unpack", big, d + "/"], d),
    "unzip -o -q": lambda d: timed(["unzip", "-o", "-q", big, "-d", d], d),
    "bsdtar -xf": lambda d: timed(["bsdtar", "-xf", big], d, cwd=d),
}
def rounds(named, i):
    """The programs in the order of round i: turned by one each round."""
    items = list(named.items())
    k = i % len(items)
    return items[k:] + items[:k]

times = {name: [] for name in unpackers}
for i in range(runs):
    for name, run in rounds(unpackers, i):
        times[name].append(run(os.path.join(work, "out")))
        assert entries(os.path.join(work, "out")) == 3001, name
size = os.path.getsize(big) / 1e6
print("unpacking %.0f MB, 3,001 entries (median of %d)" % (size, runs))
med = {name: statistics.median(t) for name, t in times.items()}
for name, m in med.items():
    print("  %-12s %6.3f s" % (name, m))
print("  ratio wordfinch / unzip  %.2f" % (med["wordfinch"] / med["unzip -o -q"]))
print("  ratio wordfinch / bsdtar %.2f" % (med["wordfinch"] / med["bsdtar -xf"]))

dest = os.path.join(work, "dl/900.zip")
downloaders = {
    "wordfinch": lambda: timed([tool, "download", url % 900, dest], os.path.dirname(dest)),
    "curl -o": lambda: timed(["curl", "-s", "-o", dest, url % 900], os.path.dirname(dest)),
}
dl = {name: [] for name in downloaders}
for i in range(runs):
    for name, run in rounds(downloaders, i):
        dl[name].append(run())
        assert os.path.getsize(dest) == os.path.getsize(big), name
print("downloading %.0f MB from the local server (median of %d)" % (size, runs))
dmed = {name: statistics.median(t) for name, t in dl.items()}
for name, m in dmed.items():
    print("  %-12s %6.3f s  %7.1f MB/s" % (name, m, size / m))
print("  ratio wordfinch / curl %.2f" % (dmed["wordfinch"] / dmed["curl -o"]))

# The whole installation: the app's download and unpack into the book's folder, next to
# downloading with curl and unpacking with bsdtar or unzip, each into a fresh folder.
inst = os.path.join(work, "inst")
zipped = os.path.join(work, "inst.zip")
def shell_install(unpack):
    def run():
        shutil.rmtree(inst, ignore_errors=True)
        os.makedirs(inst)
        start = time.perf_counter()
        subprocess.run(["curl", "-s", "-o", zipped, url % 900], check=True)
        subprocess.run(unpack, check=True, cwd=inst, stdout=subprocess.DEVNULL)
        return time.perf_counter() - start
    return run
installers = {
    "wordfinch": lambda: timed([tool, "install", url % 900, inst + "/", "900"], inst),
    "curl + bsdtar": shell_install(["bsdtar", "-xf", zipped]),
    "curl + unzip": shell_install(["unzip", "-o", "-q", zipped]),
}
it = {name: [] for name in installers}
for i in range(runs):
    for name, run in rounds(installers, i):
        it[name].append(run())
        assert entries(inst) >= 3001, name
print("installing %.0f MB from the local server: download, then unpack (median of %d)"
      % (size, runs))
imed = {name: statistics.median(t) for name, t in it.items()}
for name, m in imed.items():
    print("  %-14s %6.3f s" % (name, m))
print("  ratio wordfinch / curl + bsdtar %.2f" % (imed["wordfinch"] / imed["curl + bsdtar"]))
print("  ratio wordfinch / curl + unzip  %.2f" % (imed["wordfinch"] / imed["curl + unzip"]))

def peak_kb(book_id):
    root = os.path.join(work, "root%d" % book_id) + "/"
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(root)
    r = subprocess.run(["/usr/bin/time", "-f", "%M", tool, "install", url % book_id, root,
                        str(book_id)], check=True, capture_output=True, text=True)
    return int(r.stderr.strip().splitlines()[-1])
small_size = os.path.getsize(os.path.join(work, "content/book_kb/901.zip")) / 1e6
peaks = {book_id: statistics.median(peak_kb(book_id) for _ in range(3)) for book_id in (900, 901)}
print("peak memory of download + unpack (maximum resident set, median of 3)")
print("  %3.0f MB package  %7.1f MB" % (size, peaks[900] / 1024))
print("  %3.0f MB package  %7.1f MB" % (small_size, peaks[901] / 1024))
print("  ratio 200 MB / 20 MB %.2f" % (peaks[900] / peaks[901]))
PY
