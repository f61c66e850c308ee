#!/usr/bin/env bash
# Installs what is missing, builds, and starts Korvex. Without a display it
# starts under a virtual one (xvfb-run), which is only useful for a look
# through a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh --run
cmake --preset release
cmake --build --preset release -j"$(nproc)" --target korvex
if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display found: starting on a virtual one."
  exec xvfb-run -a build/release/ui/korvex
fi
exec build/release/ui/korvex
