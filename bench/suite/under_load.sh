#!/bin/sh
# Runs the suite again and again while every core is busy, to show that no
# test depends on the machine's speed. Stops at the first red run.
#   bench/suite/under_load.sh [rounds] [build folder...]
# The folders default to build and build-sanitize (configured and built as
# ./do test does); the load is stress-ng, one worker on every core.
set -eu
cd "$(dirname "$0")/../.."
rounds=${1:-20}
[ $# -gt 0 ] && shift
folders=${*:-build build-sanitize}

if ! command -v stress-ng >/dev/null 2>&1; then
	echo "stress-ng is missing (apt-get install stress-ng)" >&2
	exit 2
fi
stress-ng --cpu 0 --quiet &
load=$!
trap 'kill "$load" 2>/dev/null || true' EXIT INT TERM

round=1
while [ "$round" -le "$rounds" ]; do
	for folder in $folders; do
		exclude="bench"
		case "$folder" in *sanitize*) exclude="bench|nosanitize" ;; esac
		if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
			ctest --test-dir "$folder" --output-on-failure -j2 --label-exclude "$exclude" \
			>"$folder/under-load.log" 2>&1; then
			echo "round $round: $folder failed, see $folder/under-load.log" >&2
			exit 1
		fi
		echo "round $round: $folder green"
	done
	round=$((round + 1))
done
echo "$rounds rounds green under load"
