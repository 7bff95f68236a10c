#!/usr/bin/env bash
# Installs, builds and starts Velmora against the simulated devices of the default world.
# Without a display the program runs under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
APP=build/bin/Velmora
if [[ ! -x "$APP" ]]; then
  echo "run: $APP was not built" >&2
  exit 1
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$APP" "$@"
fi
exec "$APP" "$@"
