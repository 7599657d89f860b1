#!/bin/sh
# Builds the fuzz targets with clang into FOLDER and runs each for SECONDS
# from the committed seeds in tests/fuzz/corpus (which it leaves as they
# are: what a run finds goes to WORK, a fresh folder unless given), printing
# each target's runs and coverage. Fails on the first crash, leak or broken
# rule, showing the input.
#   tests/fuzz/run.sh SECONDS [FOLDER [WORK]]
set -eu
cd "$(dirname "$0")/../.."
seconds=${1:?usage: tests/fuzz/run.sh SECONDS [FOLDER [WORK]]}
folder=${2:-build-fuzz}
work=${3:-}

CC=clang CXX=clang++ cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$folder" -j"${JOBS:-$(nproc)}" --target fuzz_targets >/dev/null

if [ -z "$work" ]; then
	work=$(mktemp -d "${TMPDIR:-/tmp}/cindral-fuzz-XXXXXX")
	trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"
for corpus in tests/fuzz/corpus/*/; do
	name=$(basename "$corpus")
	target="$folder/tests/fuzz/fuzz_$name"
	mkdir -p "$work/$name"
	if ! "$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/" \
		"$work/$name" "$corpus" >"$work/$name.log" 2>&1; then
		tail -n 60 "$work/$name.log" >&2
		for artifact in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
			[ -e "$artifact" ] && { echo "input:" >&2; od -c "$artifact" | head -n 20 >&2; }
		done
		echo "fuzz_$name failed" >&2
		exit 1
	fi
	runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
	cov=$(grep -o 'cov: [0-9]*' "$work/$name.log" | tail -n 1)
	echo "fuzz_$name: $runs runs in ${seconds} s, $cov"
done
