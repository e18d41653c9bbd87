#!/bin/sh
# Runs the app through screens full of labels twice, as the machine is and with FONTCONFIG_FILE
# naming CONF, and fails unless every frame is the same: labels come from the app's own font
# files, whatever fonts the system knows.
#   same_frames.sh APP CONF SCRIPT_TEMPLATE
set -eu
app=$1 conf=$2 template=$3
# fontconfig reads a relative name against its own folder, and on a missing file falls back to
# the system's fonts: the test would pass without testing anything.
case $conf in /*) ;; *) echo "CONF must be an absolute path" >&2; exit 2 ;; esac
[ -f "$conf" ] || { echo "no $conf" >&2; exit 2; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
run() {
  mkdir -p "$scratch/$1"
  sed "s|@OUT@|$scratch/$1|g" "$template" >"$scratch/$1.txt"
  if [ -n "$2" ]; then
    FONTCONFIG_FILE=$2 "$app" --headless --writable "$scratch/$1/data" --now 1780000000 \
      --script "$scratch/$1.txt"
  else
    env -u FONTCONFIG_FILE "$app" --headless --writable "$scratch/$1/data" --now 1780000000 \
      --script "$scratch/$1.txt"
  fi
}
run system ""
run only "$conf"
frames=0
for frame in "$scratch"/system/*.png; do
  name=$(basename "$frame")
  cmp "$frame" "$scratch/only/$name" || { echo "$name differs under $conf" >&2; exit 1; }
  frames=$((frames + 1))
done
[ "$frames" -eq 4 ] || { echo "expected 4 frames, got $frames" >&2; exit 1; }
echo "$frames frames the same"
