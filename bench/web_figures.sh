#!/usr/bin/env bash
# Browser figures next to the native ones in one run (see web_figures.js); needs build/release
# and build/web (scripts/build release; scripts/build web) and playwright-core (scripts/test-web
# installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
node_dir="${XDG_CACHE_HOME:-$HOME/.cache}/wordfinch/node-playwright-1.66.1/node_modules"
run=$(mktemp -d)
server_pid=""
cleanup() { [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$run"; }
trap cleanup EXIT
build/release/wordfinch-server --port 0 --web build/web --content build/release/server \
  --db "$run/server.db" 2>"$run/server.log" &
server_pid=$!
url=""
for _ in $(seq 100); do
  url=$(grep -o 'http://[0-9.]*:[0-9]*/' "$run/server.log" | head -1 || true)
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { echo "web_figures: the server did not start" >&2; exit 1; }
# The native start: launch to the shelf's scene, headless, fresh data; median of three.
printf 'until-scene MenuSence 60\nquit\n' >"$run/shelf.txt"
times=()
for i in 1 2 3; do
  rm -rf "$run/w" && mkdir "$run/w"
  s=$(date +%s.%N)
  build/release/wordfinch --headless --now 1779969600 --writable "$run/w" --script "$run/shelf.txt" \
    --trace /dev/null
  times+=("$(echo "$(date +%s.%N) - $s" | bc)")
done
native=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p)
NODE_PATH="$node_dir" timeout 600 node bench/web_figures.js "$url" "$native"
