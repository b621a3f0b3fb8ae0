#!/bin/sh
# Prints the path of wine64: the one place that knows where it is, for the
# cross build's CTest, scripts/build-windows.sh and tests/release/check.sh.
# Debian keeps it in wine's own folder, off PATH.
for wine in /usr/lib/wine/wine64 /usr/lib64/wine/wine64 "$(command -v wine64 || true)"; do
  if [ -n "$wine" ] && [ -x "$wine" ]; then
    echo "$wine"
    exit 0
  fi
done
echo "find-wine.sh: no wine64 here (Debian package wine64)" >&2
exit 1
