#!/usr/bin/env bash
# The deployment figures, in one run on loopback:
#  - account posts per second from 8 concurrent clients: the SQLite store, the PostgreSQL store
#    with one server process, and with two processes sharing the database;
#  - package throughput of 50 parallel downloads of a 50 MiB package: our server next to nginx
#    (median of five rounds).
# Usage: bench/deploy_compare.sh [BUILD_DIR]
set -euo pipefail
build="${1:-build/release}"
[ -x "$build/wordfinch-server" ] || { echo "no $build/wordfinch-server; build first" >&2; exit 1; }
work=$(mktemp -d)
source "$(dirname "$0")/server_lib.sh"

mkdir -p "$work/content/book_kb"
head -c $((50 * 1024 * 1024)) /dev/urandom > "$work/content/book_kb/900.zip"
start_postgres

posts() { python3 "$(dirname "$0")/post_rate.py" "$@"; }
median() { python3 -c 'import statistics, sys; print(statistics.median(float(v) for v in sys.argv[1:]))' "$@"; }
p1=$(free_port); start_ours "$p1" "$work/content" "$work/server.db"
p2=$(free_port); start_ours "$p2" "$work/content" "$pg_address"
p3=$(free_port); start_ours "$p3" "$work/content" "$pg_address"
# The disk is shared with whatever else runs, so the stores take turns, five rounds each.
s=(); o=(); t=(); c=()
for _ in 1 2 3 4 5; do
  s+=("$(posts "$p1")"); o+=("$(posts "$p2")"); t+=("$(posts "$p2" "$p3")"); c+=("$(posts --ceiling "$p1")")
done
sqlite=$(median "${s[@]}"); pg_one=$(median "${o[@]}"); pg_two=$(median "${t[@]}"); ceiling=$(median "${c[@]}")
echo "rounds: SQLite ${s[*]} | PostgreSQL one ${o[*]} | two ${t[*]}" >&2

p4=$(free_port); start_nginx "$p4" "$work/content"
# Seconds for 50 parallel whole downloads, the median of five rounds.
parallel() {
  local times=() _
  for _ in 1 2 3 4 5; do
    times+=("$( { /usr/bin/time -f %e bash -c 'seq 50 | xargs -P 50 -I{} curl -s -o /dev/null "$0"' "$1"; } 2>&1 )")
  done
  median "${times[@]}"
}
ours=$(parallel "http://127.0.0.1:$p1/book_kb/900.zip")
theirs=$(parallel "http://127.0.0.1:$p4/book_kb/900.zip")

python3 - "$sqlite" "$pg_one" "$pg_two" "$ours" "$theirs" "$ceiling" <<'PY'
import sys
sqlite, pg1, pg2 = (float(v) for v in sys.argv[1:4])
ours, theirs, ceiling = (float(v) for v in sys.argv[4:7])
mib = 50 * 50
print("posts per second, 8 concurrent clients (median of five rounds of 3 s)")
print(f"  SQLite store, one process        {sqlite:8.0f}")
print(f"  PostgreSQL store, one process    {pg1:8.0f}   ({pg1 / sqlite:.2f} x SQLite)")
print(f"  PostgreSQL store, two processes  {pg2:8.0f}   ({pg2 / sqlite:.2f} x SQLite)")
print(f"  (refused posts, nothing stored   {ceiling:8.0f}: the HTTP and client ceiling)")
print("50 parallel downloads of 50 MiB (median of five)")
print(f"  wordfinch-server  {ours:6.2f} s  {mib / ours:8.0f} MiB/s")
print(f"  nginx             {theirs:6.2f} s  {mib / theirs:8.0f} MiB/s")
print(f"  ratio (ours / nginx throughput) {theirs / ours:.2f}")
PY
