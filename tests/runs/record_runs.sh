#!/usr/bin/env bash
# Records what every headless scripted run of .ci/run leaves behind (its --log, its --dump-state, the
# files it writes into its data folder, its exit status and what it prints), one folder per run, so
# that two builds can be compared file by file:
#
#     tests/runs/record_runs.sh BIN OUTDIR [SCRATCH]
#     tests/runs/record_runs.sh build/dev/vellorin /tmp/before
#     ... change the code, build ...
#     tests/runs/record_runs.sh build/dev/vellorin /tmp/after
#     diff -r /tmp/before /tmp/after && echo identical
#
# The runs take .ci/run's arguments, each with a --log and a --dump-state added; the windowed runs of
# .ci/run are recorded headless with the same scene, frames and input (a window's clock is real time,
# so only the headless ones repeat exactly); the runs .ci/run expects to be refused are recorded by
# their status, what they print and the names of what they leave. Dumps name the data folder, so
# every run gets a fresh one of a fixed name under SCRATCH (default /tmp/vellorin-record-$USER): use the same SCRATCH for
# both builds, and a SCRATCH of your own when someone else records on the same machine.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 BIN OUTDIR [SCRATCH]" >&2
  exit 2
fi
bin=$(realpath "$1")
out=$(realpath -m "$2")
scratch=$(realpath -m "${3:-/tmp/vellorin-record-${USER:-$(id -un)}}")
cd "$(dirname "$0")/../.."
runs=tests/runs

rm -rf "$out" "$scratch"
mkdir -p "$out" "$scratch"

# run NAME DATA-DIR ARGS...: one run into $out/NAME; the data folder is $scratch/DATA-DIR, kept as it is
# (several runs of .ci/run share one, in order), and copied into $out/NAME/data afterwards.
run() {
  local name=$1 data=$2
  shift 2
  local dir="$out/$name"
  mkdir -p "$dir" "$scratch/$data"
  local status=0
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" --headless --data-dir "$scratch/$data" \
    --log "$dir/log.jsonl" --dump-state "$dir/dump.json" "$@" >"$dir/stdout" 2>"$dir/stderr" || status=$?
  echo "$status" >"$dir/status"
  # A training instance listens on any free port: the number it prints differs from run to run.
  sed -i 's/agent trainer port [0-9]*/agent trainer port N/' "$dir/stdout"
  cp -r "$scratch/$data" "$dir/data"
}

# refused NAME DATA-DIR ARGS...: a run that .ci/run expects to stop early (a refused argument or
# input): its status and what it prints, with no --log or --dump-state of the recorder's own added;
# only the names of what it leaves in its data folder (which may hold a pipe).
refused() {
  local name=$1 data=$2
  shift 2
  local dir="$out/$name"
  mkdir -p "$dir" "$scratch/$data"
  local status=0
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" --headless --data-dir "$scratch/$data" "$@" \
    >"$dir/stdout" 2>"$dir/stderr" || status=$?
  echo "$status" >"$dir/status"
  (cd "$scratch/$data" && find . | LC_ALL=C sort) >"$dir/data-files"
  # The paths the recorder chose appear in the messages: name them the same way for both builds.
  sed -i "s|$scratch|SCRATCH|g" "$dir/stdout" "$dir/stderr"
}

# fresh DATA-DIR: empties a data folder before a run that must start without stored files.
fresh() { rm -rf "${scratch:?}/$1"; }

# with-save DATA-DIR JSON: a data folder holding only this save file.
with_save() {
  fresh "$1"
  mkdir -p "$scratch/$1"
  printf '%s' "$2" >"$scratch/$1/playerdata.json"
}

# --- the smoke runs
run demo-a data --scene EngineDemo --frames 600
run demo-b data2 --scene EngineDemo --frames 600
run unknown-scene data-none --scene NoSuchScene --frames 1

# --- the training arena
run hits r1 --scene 实战演练 --frames 600
run hero-moves r2 --scene 实战演练 --frames 400 --input $runs/hero-moves.json
run switching r3 --scene 实战演练 --frames 760 --input $runs/switching.json
run elements-fight r6 --scene 实战演练 --frames 900 --input $runs/elements-fight.json

# --- the boss and the save file
run boss-down r4 --scene 实战演练 --frames 720 --input $runs/boss-down.json
with_save r5 '{"gameCurrency": 12, "clearedScenes": ['
run boss-down-corrupt-save r5 --scene 实战演练 --frames 720 --input $runs/boss-down.json

# --- the roguelike level
run level7a l1 --scene RougelikeRoom --seed 7 --frames 60
run level7b l2 --scene RougelikeRoom --seed 7 --frames 60
run level8 l3 --scene RougelikeRoom --seed 8 --frames 60
run level-fight l4 --scene RougelikeRoom --seed 7 --frames 900 --input $runs/level-fight.json
run level-walk data4 --scene RougelikeRoom --seed 7 --frames 170 --input $runs/level-walk.json

# --- the projectile range
run projectile-range p1 --scene ProjectileRange --frames 3600

# --- Rinsolde's challenge, from its card to the reward (the windowed screenshot run recorded headless)
run rinsolde rs1 --frames 2660 --input $runs/rinsolde.json
run rinsolde-short rs2 --frames 320 --input $runs/rinsolde.json

# --- the wind dragon's challenge
run vyrmoth v1 --scene Vyrmoth --team Aerolin,Ilvane,Peloria --seed 2 --frames 10800 --input $runs/vyrmoth.json

# --- the heroes on the mode-driven body
team=Aerolin,Ilvane,Traveler,NewBehaviourScript,Sarokh,ZhuJue,Peloria
run mode-heroes m1 --scene 实战演练 --team "$team" --frames 2300 --input $runs/mode-heroes.json
run unknown-hero data-none --scene 实战演练 --team Aerolin,NoSuchHero --frames 1

# --- values at the edges
run extreme-input edges --scene 实战演练 --frames 120 --input $runs/extreme-input.json

# --- arguments and files refused
printf '%s' '[{"frame": 1, "down": 4294967393}]' >"$scratch/wrapped.json"
refused refused-input refused --scene EngineDemo --frames 30 --input "$scratch/wrapped.json"
refused refused-dump refused --scene EngineDemo --frames 30 --dump-state "$scratch/missing/state.json"
refused refused-log refused --scene EngineDemo --frames 30 --log /dev/full
fresh pipe
mkdir -p "$scratch/pipe" && mkfifo "$scratch/pipe/settings.json"
refused settings-pipe pipe --scene EngineDemo --frames 30
refused agent-bad-port data-none --scene EngineDemo --frames 1 --agent-port 70000
refused agent-bad-allow data-none --scene EngineDemo --frames 1 --agent-port 0 --agent-allow 192.0.2.7,nobody

# --- the town
run town-walk t1 --scene Brevholm --frames 1860 --input $runs/town-walk.json
run town-walk-short data5 --scene Brevholm --frames 130 --input $runs/town-walk.json

# --- Selvaran: its data folder holds its six bought levels
fresh sv
mkdir -p "$scratch/sv"
printf '{"HeroUpgrade.Selvaran.Level": 6}\n' >"$scratch/sv/settings.json"
run selvaran sv --scene 实战演练 --team Selvaran,TrainingHero --frames 1500 --input $runs/selvaran.json

# --- Tolvane and Corwen: Tolvane's sixth bought level starts it with 6 Ember
fresh tc
mkdir -p "$scratch/tc"
printf '{"HeroUpgrade.Tolvane.Level": 6}\n' >"$scratch/tc/settings.json"
run tolvane-corwen tc --scene 实战演练 --team Tolvane,Corwen --frames 3260 --input $runs/tolvane-corwen.json

# --- Miraxa
run miraxa mx --scene 实战演练 --team Miraxa --frames 4800 --input $runs/miraxa.json

# --- Ravelle启行 alone, then with Miraxa
run ravelle rv --scene 实战演练 --team Ravelle,TrainingHero --frames 1700 --input $runs/ravelle.json
run ravelle-miraxa rm --scene 实战演练 --team Ravelle,Miraxa --frames 6500 --input $runs/ravelle-miraxa.json

# --- Oriselle and the training agent
run oriselle o1 --scene 实战演练 --frames 2400 --input $runs/oriselle.json
run agent o2 --scene 实战演练 --agent-port 0 --frames 1200

# --- the training zone: the shop and the spawner
with_save shop '{"gameCurrency": 100}'
run shop-buy shop --scene 实战模拟区 --frames 120 --input $runs/shop-buy.json
run shop-later shop --scene 实战模拟区 --frames 10
with_save shop-poor '{"gameCurrency": 39}'
run shop-poor shop-poor --scene 实战模拟区 --frames 120 --input $runs/shop-buy.json
run training-spawn spawn --scene 实战模拟区 --frames 150 --input $runs/training-spawn.json
run shop-short shop-shot --scene 实战模拟区 --frames 100 --input $runs/shop-buy.json

# --- combat feedback
run feedback-hit f1 --scene 实战演练 --frames 136 --input $runs/feedback-hit.json
fresh f1
run feedback-hit-again f1 --scene 实战演练 --frames 136 --input $runs/feedback-hit.json

# --- from the title to the fight, and the pause menu (.ci/run's title run reuses m1)
run title-to-fight m1 --frames 200 --input $runs/title-to-fight.json
run title-short m3 --frames 30 --input $runs/title-to-fight.json
run pause-settings m2 --scene 实战演练 --frames 60 --input $runs/pause-settings.json
run pause-later m2 --scene 实战演练 --frames 5
run pause-short m4 --scene 实战演练 --frames 26 --input $runs/pause-settings.json

# --- the inventory panel
run inventory i1 --scene 实战演练 --team Aerolin,Traveler --frames 260 --input $runs/inventory.json
run inventory-short i2 --scene 实战演练 --team Aerolin,Traveler --frames 45 --input $runs/inventory.json

# --- the input editor: a key rebound and played again after a restart, a touch control moved and
# read back (the same data folder, in order), and the screens the windowed runs show
run rebind k1 --scene 实战演练 --frames 240 --input $runs/rebind.json
run rebind-again k1 --scene 实战演练 --frames 160 --input $runs/rebind-again.json
run touch-layout k2 --scene 实战演练 --frames 200 --input $runs/touch-layout.json
run touch-layout-next k2 --scene 实战演练 --frames 5
run touch-layout-fresh k3 --scene 实战演练 --frames 5
run rebind-short k4 --scene 实战演练 --frames 45 --input $runs/rebind.json
run touch-layout-short k5 --scene 实战演练 --frames 55 --input $runs/touch-layout.json

# --- Kaltheri's challenge from her card
run kaltheri kal1 --scene MainManu --seed 1 --frames 3300 --input $runs/kaltheri.json

# --- the engine demo as the rendering check starts it
run demo-short data3 --scene EngineDemo --frames 120

# --- the full-screen pixelate pass (windowed in .ci/run; headless the pass has nothing to draw)
run fullscreen-plain fs-plain --scene 实战演练 --frames 60 --input $runs/fullscreen-pixelate.json
run fullscreen-pixelated fs-pixelated --scene 实战演练 --frames 60 --input $runs/fullscreen-pixelate.json --render-feature BlurRendererFeature

# --- the characters pixelated inside the render pipeline (windowed in .ci/run)
run entity-pixelation epx --scene 实战演练 --frames 50 --input $runs/pixelation-plain.json --render-feature EntityPixelationRendererFeature

# --- the parallax backdrop and Oriselle's hem (windowed in .ci/run)
run parallax-start plx-start --scene 实战演练 --frames 90 --input $runs/parallax.json
run parallax-moved plx-moved --scene 实战演练 --frames 164 --input $runs/parallax.json

echo "recorded $(find "$out" -mindepth 1 -maxdepth 1 -type d | wc -l) runs into $out"
