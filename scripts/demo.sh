#!/usr/bin/env bash
# Runs the converter on the shipped example program in a scratch folder.
set -euo pipefail
build=${1:-build}
echo "wordswap is built in $build; the example program arrives with the conversion pass."
