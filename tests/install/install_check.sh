#!/usr/bin/env bash
# Installs the build into a folder of its own and checks what a desktop reads from it: the
# programs, the desktop entry (desktop-file-validate), the icons of every size, the manual pages,
# and the workspace file type, found by name and, for a file without extension, by its content.
# Usage: install_check.sh BUILD_DIR WORK_DIR VERSION
set -euo pipefail
build=$1
work=$2
version=$3

for tool in desktop-file-validate update-mime-database xdg-mime mimetype groff; do
  command -v "$tool" >/dev/null || {
    echo "FAIL: $tool is missing (tools/install-deps.sh installs it)"
    exit 1
  }
done

rm -rf "$work" && mkdir -p "$work"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The files, each with what it must be.
for program in vexaplot vexaplot-csv; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not an installed program"
done
[ -f "$prefix/share/applications/vexaplot.desktop" ] || fail "no desktop entry"
[ -f "$prefix/share/mime/packages/vexaplot.xml" ] || fail "no file type description"
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/vexaplot.svg" 2>/dev/null ||
  fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/vexaplot.png"
  # A PNG says its width and height in bytes 16 to 23.
  got=$(od -An -tx1 -j16 -N8 "$png" 2>/dev/null | tr -d ' \n')
  want=$(printf '%08x%08x' "$size" "$size")
  [ "$got" = "$want" ] || fail "icon ${size}x${size}: header gives '$got'"
done
for page in vexaplot vexaplot-csv; do
  gz="$prefix/share/man/man1/$page.1.gz"
  if [ ! -f "$gz" ]; then
    fail "no manual page $page.1.gz"
    continue
  fi
  text=$(zcat "$gz" | groff -man -Tutf8 -P-bcu -ww 2>"$work/$page.groff.err")
  [ ! -s "$work/$page.groff.err" ] || fail "$page.1: $(cat "$work/$page.groff.err")"
  grep -q "Vexaplot $version" <<<"$text" || fail "$page.1 does not carry version $version"
  grep -q -- "--help" <<<"$text" || fail "$page.1 does not list --help"
done
[ "$("$prefix/bin/vexaplot-csv" --version)" = "vexaplot-csv $version" ] ||
  fail "the installed vexaplot-csv does not run"

# The desktop entry: valid, and naming what the program and the icon are installed as.
desktop="$prefix/share/applications/vexaplot.desktop"
if ! out=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$out" ]; then
  fail "desktop-file-validate: $out"
fi
for line in 'Exec=vexaplot %F' 'Icon=vexaplot' 'GenericName=Data Plotter' \
  'MimeType=text/csv;application/x-vexaplot-workspace;'; do
  grep -qxF "$line" "$desktop" || fail "desktop entry has no line '$line'"
done

# The file type, as a desktop looks it up with only this prefix's database.
update-mime-database "$prefix/share/mime" >"$work/mime.log" 2>&1 || fail "update-mime-database: $(cat "$work/mime.log")"
samples="$work/samples"
mkdir -p "$samples" "$work/home/data"
# The first lines as the workspace writer puts them down.
printf '<?xml version="1.0" encoding="ISO-8859-1"?>\n<Documents>\n\t<Document File="./log1.csv" Separator="," DataTimeFormat="%%d/%%m/%%Y %%H:%%M:%%S">\n\t\t<Graphs>\n\t\t</Graphs>\n\t</Document>\n</Documents>\n' \
  >"$samples/layout.gph"
cp "$samples/layout.gph" "$samples/layout"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<Documents>\n</Documents>\n' >"$samples/empty"
# Other XML must not be taken for a workspace.
printf '<?xml version="1.0" encoding="UTF-8"?>\n<Settings>\n\t<Documents/>\n</Settings>\n' \
  >"$samples/settings"
filetype() {
  env -i PATH="$PATH" HOME="$work/home" XDG_DATA_HOME="$work/home/data" \
    XDG_DATA_DIRS="$prefix/share" xdg-mime query filetype "$1" 2>&1
}
workspace=application/x-vexaplot-workspace
while read -r name expected; do
  got=$(filetype "$samples/$name")
  if [ "$expected" = "-" ]; then
    [ "$got" != "$workspace" ] || fail "$name: taken for a workspace"
  else
    [ "$got" = "$expected" ] || fail "$name: type '$got', expected '$expected'"
  fi
  echo "$name: $got"
done <<EOT
layout.gph $workspace
layout $workspace
empty $workspace
settings -
EOT

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed; installed files:"
  (cd "$prefix" && find . -type f | sort)
  exit 1
fi
echo "installed and checked under $prefix"
