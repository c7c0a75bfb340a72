#!/usr/bin/env bash
# Takes every known screenshot, with its benchmark, into one folder for a person to look
# through: one PNG per shot name, and lines.txt with every SHOT, BENCH, BREAK and ABLATE line.
# Shots whose scene is not built yet print their error and are listed at the end.
#
#   bash scripts/shots.sh [folder] [extra switches...]     (folder: build/shots_all)
#   SHOTS="menu desk_egg" bash scripts/shots.sh            (only these names)
#   JOBS=2 bash scripts/shots.sh                           (games at once; default 2)
set -uo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/shots_all}"
shift || true
extra=("$@")
jobs="${JOBS:-2}"

names_menu="menu menu_settings menu_notebook menu_quests menu_daily menu_story menu_about
  menu_welcome menu_feedback menu_review menu_backdrop"
names_room="room room_setup room_setup_tank room_desk room_door"
names_desk="desk desk_egg desk_larva desk_pupa desk_adult desk_snake desk_edit desk_layout desk_mist
  desk_vivarium desk_paludarium desk_vivarium_snake desk_kinds desk_tools desk_morph desk_sick
  desk_incubate desk_wanted desk_moment desk_cosmetics desk_sell desk_letter desk_cultures desk_live
  desk_shop desk_tutorial desk_tutorial_grow desk_tutorial_clean desk_poll desk_poll_why
  desk_poll_other desk_feed desk_clean"
names_garden="tutorial_net garden garden_stones garden_stone garden_trap garden_dip garden_pondside
  garden_gear garden_lures garden_lure garden_track garden_photo garden_photo_taken world_rocky
  world_pond world_thicket world_meadow catch catch_snake catch_lizard caught garden_gate
  garden_pond garden_door garden_corner inventory inventory_life"
names="${SHOTS:-$names_menu $names_room $names_desk $names_garden}"

if [ ! -x build/src/glimmerholt ]; then
  bash scripts/setup.sh build || exit 1
fi
mkdir -p "$out"
out="$(cd "$out" && pwd)"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

one() {
  local name="$1"
  local dir="$home/$name"
  mkdir -p "$dir"
  HOME="$dir" XDG_DATA_HOME="$dir/share" SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" \
    SDL_AUDIODRIVER=dummy GLIM_ALLOW_URL="" GLIM_TRACK_URL="" \
    timeout 300 ./build/src/glimmerholt "--shot=$name" "--out=$out/$name.png" --bench "${extra[@]}" \
    > "$dir/stdout.txt" 2>&1
  echo "$?" > "$dir/status"
}
export -f one
export home out
export extra_joined="${extra[*]:-}"

printf '%s\n' $names | xargs -P "$jobs" -I{} bash -c 'extra=($extra_joined); one "$@"' _ {}

: > "$out/lines.txt"
failed=()
for name in $names; do
  grep -E '^(SHOT|BENCH|BREAK|ABLATE3D|ABLATE|MENU_READY) |^\[services\] (shot|refusing)' \
    "$home/$name/stdout.txt" >> "$out/lines.txt" 2>/dev/null
  [ "$(cat "$home/$name/status" 2>/dev/null)" = "0" ] || failed+=("$name")
done
echo "pictures and lines in $out"
if [ "${#failed[@]}" -gt 0 ]; then
  echo "not taken (${#failed[@]}): ${failed[*]}"
  exit 1
fi
