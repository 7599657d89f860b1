#!/bin/sh
# Sets up, builds and runs Cindral on a Debian machine.
#   ./do demo    install what is missing, build, run examples/hello.sh in a terminal
#   ./do test    install what is missing, build, run every test (then again
#                under AddressSanitizer and UndefinedBehaviorSanitizer)
#   ./do build   build only, into build/
#   ./do deps    install the Debian packages only
set -eu
cd "$(dirname "$0")"

PACKAGES="cmake g++ make pkg-config libgtest-dev libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core
libpng-dev libbenchmark-dev attr bash dash tmux xterm xvfb x11-utils x11-apps
imagemagick xdotool python3 python3-xlib libx11-dev openbox desktop-file-utils zenity util-linux"

JOBS=$(nproc 2>/dev/null || echo 2)

deps() {
	missing=""
	for package in $PACKAGES; do
		if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
			missing="$missing $package"
		fi
	done
	[ -z "$missing" ] && return 0
	echo "Installing:$missing"
	sudo=""
	[ "$(id -u)" = 0 ] || sudo=sudo
	$sudo apt-get update
	# shellcheck disable=SC2086
	DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
}

build() {
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j"$JOBS"
}

run_tests() {
	build
	ctest --test-dir build --output-on-failure -j2 --label-exclude bench
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCINDRAL_SANITIZE=ON
	cmake --build build-sanitize -j"$JOBS"
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --test-dir build-sanitize --output-on-failure -j2 --label-exclude "bench|nosanitize"
}

case "${1:-}" in
	demo)
		deps
		build
		./build/cindral examples/hello.sh
		;;
	test)
		deps
		run_tests
		;;
	build)
		build
		;;
	deps)
		deps
		;;
	*)
		echo "usage: ./do demo | test | build | deps" >&2
		exit 2
		;;
esac
