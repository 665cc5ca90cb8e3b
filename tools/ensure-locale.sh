#!/usr/bin/env bash
# Makes sure a locale such as de_DE.UTF-8 exists (generating it if absent).
set -euo pipefail
want=$1
norm=$(echo "$want" | sed 's/UTF-8/utf8/')
if locale -a 2>/dev/null | grep -qx "$norm"; then exit 0; fi
sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
if command -v localedef >/dev/null; then
  lang=${want%%.*}
  $sudo localedef -i "$lang" -f UTF-8 "$want"
else
  echo "cannot generate locale $want" >&2; exit 1
fi
