#!/usr/bin/env bash
# Installs what is missing, builds and installs the program into its own folder,
# and starts it from there. When no device is configured (no port in section "cp"
# of the settings file, or the port does not exist), the device simulator is started
# and the program is pointed at it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=${KRV_BUILD_DIR:-build}
prefix=${KRV_PROGRAM_DIR:-$PWD/program}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
cmake --install "$build" --prefix "$prefix" >/dev/null
exec scripts/start-program.sh "$prefix"
