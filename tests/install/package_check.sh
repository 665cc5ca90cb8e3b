#!/usr/bin/env bash
# Makes the Debian package of the build (cpack) and checks what Debian asks of it: the copyright
# file in the machine-readable format, the Debian changelog with an entry for this version,
# compressed without a name or time, and no error from lintian. Its warnings are shown.
# Usage: package_check.sh BUILD_DIR WORK_DIR VERSION        (exit 77: skipped)
# tools/check-package.sh installs lintian and runs this check.
set -euo pipefail
build=$1
work=$2
version=$3

for tool in lintian cpack dpkg-deb dpkg-parsechangelog; do
  command -v "$tool" >/dev/null || {
    echo "SKIP: $tool is missing (tools/install-deps.sh installs it)"
    exit 77
  }
done

rm -rf "$work" && mkdir -p "$work"
(cd "$build" && cpack -G DEB -B "$work" --config CPackConfig.cmake) >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  echo "FAIL: cpack did not make the package"
  exit 1
}
debs=("$work"/vexaplot_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || {
  echo "FAIL: cpack made no vexaplot_*.deb: $(ls "$work")"
  exit 1
}
deb=${debs[0]}

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

root="$work/root"
mkdir -p "$root"
dpkg-deb -x "$deb" "$root"
doc="$root/usr/share/doc/vexaplot"

# The copyright file: the format's header, then a Files paragraph for every file, with the
# holder and a licence whose text is given.
copyright="$doc/copyright"
if [ ! -f "$copyright" ]; then
  fail "no usr/share/doc/vexaplot/copyright"
else
  head -1 "$copyright" | grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright: the first line does not name the machine-readable format"
  grep -qxF 'Files: *' "$copyright" || fail "copyright: no paragraph for every file (Files: *)"
  grep -q '^Copyright: [0-9]' "$copyright" || fail "copyright: no Copyright field with a year"
  grep -q '^License: ' "$copyright" || fail "copyright: no License field"
fi

# The changelog: gzip -9n (no name, no time, best compression), readable by dpkg, one entry of
# this package's version.
changelog="$doc/changelog.Debian.gz"
if [ ! -f "$changelog" ]; then
  fail "no usr/share/doc/vexaplot/changelog.Debian.gz"
else
  # gzip header: flags (byte 3), time (bytes 4 to 7), compression level (byte 8, 2 = best).
  header=$(od -An -tx1 -j3 -N6 "$changelog" | tr -d ' \n')
  [ "$header" = "000000000002" ] || fail "changelog.Debian.gz is not gzip -9n: header $header"
  zcat "$changelog" >"$work/changelog" || fail "changelog.Debian.gz does not decompress"
  fields=$(dpkg-parsechangelog -l "$work/changelog" 2>&1) || fail "dpkg-parsechangelog: $fields"
  package_version=$(dpkg-deb -f "$deb" Version)
  grep -qxF "Source: vexaplot" <<<"$fields" || fail "changelog: not of vexaplot: $fields"
  grep -qxF "Version: $package_version" <<<"$fields" ||
    fail "changelog: not of the package's version $package_version: $fields"
  [[ $package_version == "$version"-* ]] || fail "package version $package_version is not of $version"
  entries=$(grep -c '^vexaplot (' "$work/changelog")
  [ "$entries" -eq 1 ] || fail "changelog: $entries entries instead of one"
fi

# lintian: errors fail (its exit code 2 with --fail-on error), warnings are shown; exit code 1
# means it did not run. It says it should not run as root; that is no tag.
status=0
lintian --fail-on error --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
case $status in
  0) ;;
  2) fail "lintian found errors" ;;
  *) fail "lintian did not run (exit code $status)" ;;
esac

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed; files under usr/share/doc:"
  (cd "$root/usr/share/doc" 2>/dev/null && find . -type f | sort)
  exit 1
fi
echo "package $(basename "$deb") checked"
