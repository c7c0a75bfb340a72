#!/usr/bin/env bash
# Draws the renderer's stress scene with our engine and with the peer engine's project under
# ../shared/peers/godot3, one after the other, N times interleaved, on the same display path
# (a virtual X server), and prints each run's figures and the ratio of the medians.
#
#   scripts/bench_peer.sh [N=3] [BUILD_DIR=build] [extra arguments for our program...]
#
# Needs our bench_peer_scene (cmake --build build --target bench_peer_scene) and xvfb-run; the
# peer runs only where godot3 is installed:
#   apt-get install -y godot3 xvfb
# The machine is shared: only the ratio within one sitting means anything.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
n="${1:-3}"
build="${2:-$root/build}"
shift $(( $# > 2 ? 2 : $# )) || true
ours="$build/bench/bench_peer_scene"
[[ -x "$ours" ]] || { echo "bench_peer: $ours is missing; build the bench_peer_scene target" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "bench_peer: xvfb-run is missing: apt-get install -y xvfb" >&2; exit 1; }
[[ "$n" =~ ^[1-9][0-9]*$ ]] || { echo "bench_peer: N must be a positive whole number" >&2; exit 1; }

peer_src=""
for d in "$root/../shared/peers/godot3" "/work/shared/peers/godot3"; do
  [[ -f "$d/project.godot" ]] && { peer_src="$d"; break; }
done
have_peer=0
if command -v godot3 >/dev/null && [[ -n "$peer_src" ]]; then have_peer=1; else
  echo "bench_peer: the peer is skipped (install it with: apt-get install -y godot3 xvfb)" >&2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The peer writes its import cache into the project: run a copy.
[[ $have_peer == 1 ]] && cp -r "$peer_src" "$work/peer"
screen=(-s "-screen 0 1600x900x24")

ours_ms=() peer_ms=()
for ((i = 1; i <= n; i++)); do
  line="$(xvfb-run -a "${screen[@]}" "$ours" --png="$work/ours.png" "$@" 2>/dev/null | grep '^OURS' || true)"
  echo "run $i: $line"
  ms="$(sed -n 's/.*frame_ms=\([0-9.]*\).*/\1/p' <<<"$line")"
  [[ -n "$ms" ]] && ours_ms+=("$ms")
  if [[ $have_peer == 1 ]]; then
    pline="$(xvfb-run -a "${screen[@]}" godot3 --path "$work/peer" 2>/dev/null | grep '^PEER' || true)"
    echo "run $i: $pline"
    pms="$(sed -n 's/.*frame_ms=\([0-9.]*\).*/\1/p' <<<"$pline")"
    [[ -n "$pms" ]] && peer_ms+=("$pms")
  fi
done
cp "$work/ours.png" "$build/peer_scene.png" 2>/dev/null && echo "last frame: $build/peer_scene.png"

median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {if (NR==0) exit; if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
[[ ${#ours_ms[@]} -gt 0 ]] || { echo "bench_peer: our program printed no figures" >&2; exit 1; }
om="$(median "${ours_ms[@]}")"
echo "ours median of means: $om ms over ${#ours_ms[@]} runs"
if [[ ${#peer_ms[@]} -gt 0 ]]; then
  pm="$(median "${peer_ms[@]}")"
  echo "peer median of means: $pm ms over ${#peer_ms[@]} runs"
  awk -v o="$om" -v p="$pm" 'BEGIN {printf "ratio peer/ours: %.2fx\n", p / o}'
fi
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
