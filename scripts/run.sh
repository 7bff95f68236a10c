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
  # Nobody can type into the login dialog on a virtual screen.
  if [[ -z "${VELMORA_LOGIN_USER:-}" || -z "${VELMORA_LOGIN_PASSWORD+set}" ]]; then
    echo "run: no display; set VELMORA_LOGIN_USER and VELMORA_LOGIN_PASSWORD to log in unattended" >&2
  fi
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$APP" "$@"
fi
exec "$APP" "$@"
