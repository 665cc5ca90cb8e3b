#!/usr/bin/env bash
# Installs lintian (only for this check, the build does not need it), builds, makes the Debian
# package and checks it. Usage: tools/check-package.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
"$root/tools/install-deps.sh" lintian
"$root/tools/build.sh" "$build"
cd "$build"
ctest -R '^package_check$' --output-on-failure
