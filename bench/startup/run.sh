#!/usr/bin/env bash
# Start-up to a drawn graph: Vexaplot opening a 10-million-line numeric CSV file until its
# first graph has been painted, against KST plotting the same column to a PNG, in one run.
#
# Usage: bench/startup/run.sh [--build DIR] [--data DIR] [--runs N] [--rows N]
#   --build DIR  build folder holding app/vexaplot (default: build)
#   --data DIR   where the input, the images and the results go (default: $BENCHDATA or
#                the system's temporary folder /benchdata); nothing is written to the repository
#   --runs N     timed runs per tool (default 3)
#   --rows N     lines of the input (default 10000000)
# Needs: hyperfine, python3 and KST (installed here); the input comes from bench/data's gen_csv.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build
data=${BENCHDATA:-${TMPDIR:-/tmp}/benchdata}
runs=3
rows=10000000
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --data) data=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --rows) rows=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
binary=$build/app/vexaplot
[ -x "$binary" ] && [ -x "$build/bench/data/gen_csv" ] ||
  { echo "build the program first: $binary or the generator is missing" >&2; exit 1; }

sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
need=()
command -v kst2 >/dev/null || need+=(kst)
command -v hyperfine >/dev/null || need+=(hyperfine)
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${need[@]}" \
    >/dev/null
fi

mkdir -p "$data/startup"
work=$data/startup
input=$data/startup/num_$rows.csv
if [ ! -s "$input" ]; then
  echo "Writing $input ..."
  "$build/bench/data/gen_csv" num "$rows" "$input"
fi
echo "input: $input ($(stat -c %s "$input") bytes, $(wc -l <"$input") lines)"

# Both tools draw without a display, on Qt's offscreen platform. KST reads a comma-separated
# file with the header as field names only with these settings.
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$work/xdg; mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
mkdir -p "$work/kstcfg/kst" "$work/vexcfg"
cat >"$work/kstcfg/kst/data.conf" <<'CFG'
[ASCII%20file]
Column%20Type=2
Column%20Delimiter=","
Data%20Start=1
Read%20Fields=true
Fields%20Line=0
Read%20Units=false
CFG

ours="env XDG_CONFIG_HOME=$work/vexcfg $binary --quit-after-draw $input"
kst="env XDG_CONFIG_HOME=$work/kstcfg kst2 $input -y ch1 --png $work/kst.png"

echo "== check runs"
$ours
rm -f "$work/kst.png"
$kst >/dev/null 2>&1
[ -s "$work/kst.png" ] || { echo "KST wrote no image" >&2; exit 1; }

echo "== timed runs (hyperfine, $runs each, one warm-up)"
hyperfine --warmup 1 --runs "$runs" --export-json "$work/startup.json" \
  -n vexaplot "$ours" -n kst2-png "$kst"

/usr/bin/python3 - "$work/startup.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
ours, kst = r["vexaplot"], r["kst2-png"]
print(f"vexaplot  median {ours['median']:.3f} s  (min {ours['min']:.3f})")
print(f"kst2-png  median {kst['median']:.3f} s  (min {kst['min']:.3f})")
print(f"KST / Vexaplot (medians): {kst['median'] / ours['median']:.1f}x")
PY
