#!/bin/sh
# Installs what is needed, builds, and starts Saldora Credit in the desktop panel.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake -S . -B build
cmake --build build -j "$(nproc)" --target saldora-credit
exec ./build/saldora-credit
