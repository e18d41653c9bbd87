#!/usr/bin/env bash
# Loopback throughput of serving a 200 MB package: wordfinch-server next to python3 -m http.server
# on the same file, both fetched with curl in one run. Usage: bench/serve_throughput.sh [BUILD_DIR]
set -euo pipefail
build="${1:-build/release}"
server="$build/wordfinch-server"
[ -x "$server" ] || { echo "no $server; build first" >&2; exit 1; }
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/content/book_kb"
head -c $((200 * 1024 * 1024)) /dev/urandom > "$work/content/book_kb/900.zip"

free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() { for _ in $(seq 100); do curl -s -o /dev/null "http://127.0.0.1:$1/" && return 0; sleep 0.1; done; return 1; }

p1=$(free_port)
"$server" --port "$p1" --content "$work/content" --db "$work/db" 2>/dev/null & pids+=($!)
p2=$(free_port)
(cd "$work/content" && exec /usr/bin/python3 -m http.server "$p2" --bind 127.0.0.1 >/dev/null 2>&1) & pids+=($!)
wait_port "$p1"; wait_port "$p2"

best() {  # best of three, bytes per second
  local url=$1 b=0 s
  for _ in 1 2 3; do
    s=$(curl -s -o /dev/null -w '%{speed_download}' "$url")
    s=${s%.*}
    [ "$s" -gt "$b" ] && b=$s
  done
  echo "$b"
}
ours=$(best "http://127.0.0.1:$p1/book_kb/900.zip")
theirs=$(best "http://127.0.0.1:$p2/book_kb/900.zip")
/usr/bin/python3 - "$ours" "$theirs" <<'PY'
import sys
ours, theirs = (int(v) for v in sys.argv[1:])
mb = 1024 * 1024
print(f"wordfinch-server   {ours / mb:8.1f} MiB/s")
print(f"python3 http.server {theirs / mb:8.1f} MiB/s")
print(f"ratio (ours / python) {ours / theirs:.2f}")
PY
