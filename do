#!/bin/sh
# Sets up, builds and runs Cindral on a Debian machine.
#   ./do demo    install what is missing, build, run examples/hello.sh in a terminal
#   ./do test    install what is missing, build, run every test (then again
#                under AddressSanitizer and UndefinedBehaviorSanitizer, the
#                threaded ones under ThreadSanitizer, and the fuzz targets)
#   ./do build   build only, into build/
#   ./do package install what is missing, build the Debian package
#                build-package/cindral_1.2-1_amd64.deb
#   ./do deps    install the Debian packages only
set -eu
cd "$(dirname "$0")"

PACKAGES="cmake g++ binutils make pkg-config libgtest-dev libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core fonts-noto-color-emoji
libatk1.0-dev libatk-bridge2.0-dev at-spi2-core python3-pyatspi orca speech-dispatcher
libpng-dev libbenchmark-dev attr bash dash tmux xterm xvfb x11-utils x11-apps
imagemagick xdotool xclip python3 python3-xlib libx11-dev libdbus-1-dev dbus-daemon python3-dbus python3-gi openbox desktop-file-utils zenity util-linux passwd mount e2fsprogs
libglib2.0-bin xdg-utils shared-mime-info file gtk-update-icon-cache man-db groff-base
dpkg-dev lintian appstream thunar dbus-daemon kde-cli-tools libkf5service-bin
rxvt-unicode stterm lxterminal foot
libfontconfig-dev fonts-noto-cjk strace bsdutils
sway grim wtype wl-clipboard libwayland-dev wayland-protocols libdecor-0-0 libdecor-0-plugin-1-cairo
weston xwayland
clang libclang-rt-14-dev"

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
	apt_get update
	# shellcheck disable=SC2086
	apt_get install -y --no-install-recommends $missing
}

# apt-get, through sudo when not root. While another program holds the
# package manager's lock (an upgrade running in the background, say),
# apt-get fails at once with status 100; this waits for the lock instead,
# up to LOCK_WAIT seconds (five minutes), saying so, then tries again.
LOCK_WAIT=${LOCK_WAIT:-300}
apt_get() {
	sudo=""
	[ "$(id -u)" = 0 ] || sudo=sudo
	errors=$(mktemp)
	waited=0
	while :; do
		status=0
		$sudo env DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>"$errors" || status=$?
		if [ "$status" = 100 ] && grep -q 'Could not get lock' "$errors" \
			&& [ "$waited" -lt "$LOCK_WAIT" ]; then
			[ "$waited" != 0 ] || echo "Waiting for the package manager, which another" \
				"program is using ($(grep -m1 -o 'held by .*' "$errors" || echo "its lock is held"));" \
				"up to $LOCK_WAIT seconds..." >&2
			sleep 5
			waited=$((waited + 5))
			continue
		fi
		cat "$errors" >&2
		[ "$status" != 100 ] || ! grep -q 'Could not get lock' "$errors" \
			|| echo "The package manager was still busy after $waited seconds." >&2
		rm -f "$errors"
		return "$status"
	done
}

build() {
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j"$JOBS"
}

# The Debian package, from a build of its own for /usr without the tests.
package() {
	cmake -S . -B build-package -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
		-DBUILD_TESTING=OFF
	cmake --build build-package -j"$JOBS" --target package
}

# Runs ctest in build folder $1 with the further options given. CI installs
# everything every test needs, so there a skipped test fails the run.
run_ctest() {
	folder=$1
	shift
	rm -f "$folder/ctest.failed"
	{ ctest --test-dir "$folder" --output-on-failure -j"$JOBS" "$@" 2>&1 \
		|| touch "$folder/ctest.failed"; } | tee "$folder/ctest.log"
	[ ! -e "$folder/ctest.failed" ] || exit 1
	if [ "${CI:-}" = true ] && grep -q '(Skipped)' "$folder/ctest.log"; then
		echo "CI installs everything, yet these tests skipped:" >&2
		grep '(Skipped)' "$folder/ctest.log" >&2
		exit 1
	fi
}

# The tests of threads handing work to each other, under ThreadSanitizer
# (the accessibility module's loop takes the windows' descriptions and keys
# from their threads and lives on through the exit handlers).
TSAN_TESTS="LooperTest MessengerTest SingleLaunchTest WindowTest FavoriteWindowTest
FavoriteWindowSettingsTest e2e_SingleLaunchTest e2e_AccessibilityTest e2e_ScreenReaderTest"

run_tests() {
	build
	# The package test builds a tree of its own for /usr; built here, with
	# all the cores, the suite only packs it.
	cmake -S . -B build/package-tree -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build/package-tree -j"$JOBS"
	run_ctest build
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCINDRAL_SANITIZE=ON
	cmake --build build-sanitize -j"$JOBS"
	(
		export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
		run_ctest build-sanitize
	)
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCINDRAL_TSAN=ON
	# shellcheck disable=SC2086
	cmake --build build-tsan -j"$JOBS" --target $TSAN_TESTS
	(
		export TSAN_OPTIONS=halt_on_error=1
		# shellcheck disable=SC2086
		run_ctest build-tsan -R "^($(echo $TSAN_TESTS | tr ' ' '|'))\$"
	)
	# The fuzz targets, from the committed seeds: half a minute each in CI.
	if ! command -v clang++ >/dev/null 2>&1; then
		echo "clang++ is missing: the fuzz targets do not run (apt-get install clang libclang-rt-14-dev)" >&2
		[ "${CI:-}" != true ] || exit 1
	elif [ "${CI:-}" = true ]; then
		JOBS=$JOBS tests/fuzz/run.sh 30
	else
		JOBS=$JOBS tests/fuzz/run.sh 5
	fi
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
	package)
		deps
		package
		;;
	deps)
		deps
		;;
	*)
		echo "usage: ./do demo | test | build | package | deps" >&2
		exit 2
		;;
esac
