#!/usr/bin/env bash
# Builds and starts Velmora under a virtual X server, saves what the screen shows after
# a while as a PNG file, then stops the program.
#   scripts/screenshot.sh [file.png] [seconds]     (default: velmora.png after 20 s)
# Nobody can type into the login dialog on a virtual screen: set VELMORA_LOGIN_USER and
# VELMORA_LOGIN_PASSWORD, as for scripts/run.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=$(realpath -m "${1:-velmora.png}")
WAIT=${2:-20}
bash scripts/build.sh >/dev/null
if [[ -z "${VELMORA_LOGIN_USER:-}" || -z "${VELMORA_LOGIN_PASSWORD+set}" ]]; then
  echo "screenshot: set VELMORA_LOGIN_USER and VELMORA_LOGIN_PASSWORD to log in unattended" >&2
  exit 1
fi
export OUT WAIT
xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  build/bin/Velmora & app=$!
  sleep "$WAIT"
  build/bin/velmora-snapshot "$OUT"; rc=$?
  kill "$app" 2>/dev/null; wait "$app" 2>/dev/null
  exit $rc'
echo "screenshot: $OUT"
