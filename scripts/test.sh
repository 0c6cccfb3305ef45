#!/usr/bin/env bash
# Installs what is missing, builds the program and runs the whole test suite.
# Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=${KRV_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKRV_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" -LE "fuzz|bench" --output-on-failure -j2 --timeout 600

# The core again under AddressSanitizer and UndefinedBehaviorSanitizer: the unit
# tests only, which build quickly and need neither display nor database.
sanitized=${build}-sanitize
cmake -S . -B "$sanitized" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKRV_WERROR=ON -DKRV_SANITIZE=ON -DKRV_BENCH=OFF >/dev/null
mapfile -t unit_tests < <(ctest --test-dir "$sanitized" -N -L unit | awk '/Test +#/{print $3}')
cmake --build "$sanitized" -j"$(nproc)" --target "${unit_tests[@]}"
ctest --test-dir "$sanitized" -L unit --output-on-failure -j2 --timeout 600
