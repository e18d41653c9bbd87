"""Account posts per second from 8 concurrent keep-alive clients, spread over the given ports.

Arguments: [--ceiling] PORT... . Each client posts for 3 seconds; prints the acknowledged
posts per second. With --ceiling every post lacks a field, so it is answered 400 without
touching the store: what HTTP and these clients can do at most.
"""
import http.client
import sys
import threading
import time

SECONDS = 3
CLIENTS = 8


def client(port, index, counts, stop, ceiling):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    n = 0
    while not stop.is_set():
        body = f"packge=p&comment=bench+%E4%BD%A0%E5%A5%BD+{index}-{n}"
        if not ceiling:
            body += f"&userid={index}-{n}"
        conn.request("POST", "/app/addComment.php", body,
                     {"Content-Type": "application/x-www-form-urlencoded"})
        reply = conn.getresponse()
        reply.read()
        if reply.status == (400 if ceiling else 200):
            counts[index] += 1
        n += 1
    conn.close()


def main():
    ceiling = "--ceiling" in sys.argv[1:]
    ports = [int(p) for p in sys.argv[1:] if p != "--ceiling"]
    counts = [0] * CLIENTS
    stop = threading.Event()
    threads = [threading.Thread(target=client, args=(ports[i % len(ports)], i, counts, stop, ceiling))
               for i in range(CLIENTS)]
    began = time.monotonic()
    for t in threads:
        t.start()
    time.sleep(SECONDS)
    stop.set()
    for t in threads:
        t.join()
    print(f"{sum(counts) / (time.monotonic() - began):.1f}")


if __name__ == "__main__":
    main()
