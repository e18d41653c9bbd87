#!/usr/bin/env bash
# How our server and nginx hold up under hostile clients, side by side in one run, both on
# loopback serving the same 3 MB package: 1000 slow clients (a head byte a second) while a
# normal client keeps asking, 1000 clients connecting at once, 8 clients flooding 98 MB of
# headers (peak memory of the server's processes), and 780 overlapping ranges (reply size).
# Usage: bench/hostile_clients.sh [BUILD_DIR]
set -euo pipefail
build="${1:-build/release}"
[ -x "$build/wordfinch-server" ] || { echo "no $build/wordfinch-server; build first" >&2; exit 1; }
work=$(mktemp -d)
source "$(dirname "$0")/server_lib.sh"
ulimit -n "$(ulimit -Hn)"

mkdir -p "$work/content/book_kb"
head -c $((3 * 1024 * 1024)) /dev/urandom > "$work/content/book_kb/7.zip"
p1=$(free_port); start_ours "$p1" "$work/content" "$work/db"; ours=${pids[-1]}
p2=$(free_port); start_nginx "$p2" "$work/content"; theirs=${pids[-1]}
python3 "$(dirname "$0")/hostile_clients.py" "wordfinch-server=$p1:$ours" "nginx=$p2:$theirs"
