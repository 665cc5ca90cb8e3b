#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vexaplot with the given CSV or workspace files.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/install-deps.sh"
"$root/tools/build.sh" "$root/build" >/dev/null
if [ -x "$root/build/app/vexaplot" ]; then
  exec "$root/build/app/vexaplot" "$@"
fi
# Until the window exists: show how each file reads.
[ $# -gt 0 ] || { echo "usage: ./run.sh FILE..." >&2; exit 2; }
status=0
for f in "$@"; do
  "$root/build/app/csv/vexaplot-csv" "$f" || status=$?
done
exit $status
