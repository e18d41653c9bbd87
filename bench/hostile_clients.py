"""The hostile-client measurements of bench/hostile_clients.sh, one server after the other.

Arguments: NAME=PORT:PID for each server. Prints one table, a row per measurement.
"""
import os
import select
import socket
import statistics
import sys
import threading
import time

PATH = "/book_kb/7.zip"


def rss_kb(pid):
    """Resident memory of a process and its children (nginx's workers), in KiB."""
    total = 0
    pids = [pid]
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/children") as f:
                pids += [int(c) for c in f.read().split()]
    except OSError:
        pass
    for p in pids:
        try:
            with open(f"/proc/{p}/status") as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def timed_get(port, timeout=5.0):
    """Seconds for one whole GET of the package, or None when it failed or took too long."""
    began = time.monotonic()
    try:
        s = socket.create_connection(("127.0.0.1", port), timeout=timeout)
        s.sendall(f"GET {PATH} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n".encode())
        got = b""
        while True:
            d = s.recv(1 << 16)
            if not d:
                break
            got += d
        s.close()
        if not got.startswith(b"HTTP/1.1 200") or len(got) < 3 * 1024 * 1024:
            return None
        return time.monotonic() - began
    except OSError:
        return None


def slow_clients(port, count=1000, seconds=6):
    """Opens `count` connections that send one head byte a second; meanwhile a normal client
    asks once a second. Returns (answered, asked, median seconds, worst seconds)."""
    head = b"GET / HTTP/1.1\r\nHost: x\r\nX-Slow: " + b"a" * 64
    slow = []
    for _ in range(count):
        try:
            s = socket.create_connection(("127.0.0.1", port), timeout=2)
            s.setblocking(False)
            slow.append(s)
        except OSError:
            pass
    times = []
    asked = 0
    for step in range(seconds):
        for s in slow:
            try:
                s.send(head[step:step + 1])
            except OSError:
                pass
        asked += 1
        t = timed_get(port, timeout=5.0)
        if t is not None:
            times.append(t)
        time.sleep(max(0.0, 1.0 - (t or 1.0)))
    for s in slow:
        s.close()
    if not times:
        return 0, asked, None, None
    return len(times), asked, statistics.median(times), max(times)


def burst(port, count=1000):
    """`count` clients connect at once and ask for 100 bytes; returns how many got them."""
    request = f"GET {PATH} HTTP/1.1\r\nHost: x\r\nRange: bytes=0-99\r\nConnection: close\r\n\r\n"
    socks = []
    for _ in range(count):
        s = socket.socket()
        s.setblocking(False)
        try:
            s.connect(("127.0.0.1", port))
        except BlockingIOError:
            pass
        except OSError:
            s.close()
            continue
        socks.append(s)
    pending = {s: b"" for s in socks}
    sent = set()
    deadline = time.monotonic() + 30
    served = 0
    while pending and time.monotonic() < deadline:
        _, writable, _ = select.select([], [s for s in pending if s not in sent][:1000], [], 0.05)
        for s in writable:
            try:
                s.send(request.encode())
            except OSError:
                pass
            sent.add(s)
        readable, _, _ = select.select([s for s in pending if s in sent][:1000], [], [], 0.05)
        for s in readable:
            try:
                d = s.recv(4096)
            except OSError:
                d = b""
            if d:
                pending[s] += d
                continue
            served += pending[s].startswith(b"HTTP/1.1 206")
            del pending[s]
            s.close()
    for s in pending:
        s.close()
    return served


def flood(port, pid, clients=8, total=98 * 1024 * 1024):
    """`clients` connections send header lines without end, `total` bytes together, as fast as
    the server takes them. Returns (peak KiB of the server's processes, KiB before)."""
    before = rss_kb(pid)
    peak = [before]
    line = b"X-Flood: " + b"f" * 1000 + b"\r\n"
    done = threading.Event()

    def sample():
        while not done.is_set():
            peak[0] = max(peak[0], rss_kb(pid))
            time.sleep(0.02)

    def client():
        try:
            s = socket.create_connection(("127.0.0.1", port), timeout=10)
            s.sendall(b"GET " + PATH.encode() + b" HTTP/1.1\r\nHost: x\r\n")
            chunk = line * 64
            for _ in range(total // clients // len(chunk)):
                s.sendall(chunk)
        except OSError:
            pass  # the server refused the head and closed

    sampler = threading.Thread(target=sample)
    sampler.start()
    threads = [threading.Thread(target=client) for _ in range(clients)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    time.sleep(0.3)
    done.set()
    sampler.join()
    return peak[0], before


def overlapping_ranges(port, count=780):
    """One request of `count` overlapping ranges; returns (status, reply bytes, request bytes)."""
    ranges = ",".join(f"{i}-99999" for i in range(count))
    request = f"GET {PATH} HTTP/1.1\r\nHost: x\r\nRange: bytes={ranges}\r\nConnection: close\r\n\r\n"
    s = socket.create_connection(("127.0.0.1", port), timeout=30)
    s.sendall(request.encode())
    got = 0
    first = b""
    while True:
        d = s.recv(1 << 16)
        if not d:
            break
        if not first:
            first = d
        got += len(d)
    s.close()
    return first.split(b" ")[1].decode(), got, len(request)


def main():
    servers = []
    for arg in sys.argv[1:]:
        name, rest = arg.split("=")
        port, pid = rest.split(":")
        servers.append((name, int(port), int(pid)))
    rows = {}
    for name, port, pid in servers:
        answered, asked, median, worst = slow_clients(port)
        rows.setdefault("slow clients: normal GETs answered", []).append(f"{answered}/{asked}")
        rows.setdefault("  median / worst seconds", []).append(
            "-" if median is None else f"{median:.3f} / {worst:.3f}")
        time.sleep(1)
        rows.setdefault("burst of 1000: served", []).append(str(burst(port)))
        time.sleep(1)
        peak, before = flood(port, pid)
        rows.setdefault("header flood 8 x 12 MB: peak MiB", []).append(
            f"{peak / 1024:.1f} (from {before / 1024:.1f})")
        status, size, asked = overlapping_ranges(port)
        rows.setdefault("780 overlapping ranges: status, reply bytes", []).append(
            f"{status}, {size}")
        rows.setdefault("  request bytes (the file is 3145728)", []).append(str(asked))
    width = max(len(k) for k in rows)
    print(f"{'':{width}}  " + "  ".join(f"{n:>24}" for n, _, _ in servers))
    for key, values in rows.items():
        print(f"{key:{width}}  " + "  ".join(f"{v:>24}" for v in values))


if __name__ == "__main__":
    main()
