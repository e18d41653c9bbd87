# Shared by the server benchmarks (sourced): starting our server, nginx and a throw-away
# PostgreSQL cluster in a scratch folder, all on loopback, all stopped on exit.
# Expects $build (the build folder) and $work (a scratch folder) to be set.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
pids=()
pg_data=""
pg_bin=""
as_pg=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -n "$pg_data" ]; then "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pg_data" -m fast -w stop >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() {
  for _ in $(seq 100); do
    python3 -c 'import socket,sys; socket.create_connection(("127.0.0.1",int(sys.argv[1])),0.2)' "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "nothing listens on $1" >&2; return 1
}

# start_ours PORT CONTENT DB: our server in the background; its pid is the last in pids.
start_ours() {
  "$build/wordfinch-server" --port "$1" --content "$2" --db "$3" 2>/dev/null & pids+=($!)
  wait_port "$1"
}

# start_nginx PORT CONTENT: nginx through scripts/serve-nginx, as the benchmark's user.
start_nginx() {
  "$root/scripts/serve-nginx" --content "$2" --run-dir "$work/nginx-$1" "$1" 2>/dev/null & pids+=($!)
  wait_port "$1"
}

# start_postgres: a cluster with durable commits (fsync on, as the SQLite store syncs fully);
# sets pg_address. Under root it runs as the user postgres, which refuses root.
start_postgres() {
  pg_bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
  local dir="$work/pg"
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then as_pg=(runuser -u postgres --); chown postgres: "$dir"; chmod 755 "$work"; fi
  (cd "$dir" && "${as_pg[@]}" "$pg_bin/initdb" -D "$dir/data" -U wordfinch -A trust -E UTF8 --no-locale >/dev/null)
  pg_data="$dir/data"
  (cd "$dir" && "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pg_data" -l "$dir/log" -w \
      -o "-k $dir -p 5432 -c listen_addresses=''" start >/dev/null)
  "${as_pg[@]}" psql -q -h "$dir" -p 5432 -U wordfinch -d postgres -c "CREATE DATABASE wordfinch" >/dev/null
  pg_address="postgresql://wordfinch@/wordfinch?host=$dir&port=5432"
}

# rss_kb PID...: resident memory of these processes and their children, in KiB.
rss_kb() {
  local total=0 p c
  for p in "$@"; do
    for c in $p $(pgrep -P "$p" 2>/dev/null); do
      total=$((total + $(awk '/^VmRSS/ {print $2}' "/proc/$c/status" 2>/dev/null || echo 0)))
    done
  done
  echo "$total"
}
