#!/bin/sh
# check-includes.sh ROOT: fails, naming each offender, when a file of the
# application half (ROOT/app, ROOT/window, ROOT/editor) includes anything
# but a kit header of ROOT/platform/include, a header of the C++ standard
# library, one of the few C and POSIX headers below, or an application
# header by a path that stays inside the application. The build runs it
# before it compiles the application, so the seam is kept by the build.
# With --headers it prints the standard headers it allows, one a line (the
# symbol check, check-symbols.sh, allows what they declare).
set -eu

# The C++17 standard library.
cxx="algorithm any array atomic bitset cassert ccomplex cctype cerrno cfenv
cfloat charconv chrono cinttypes ciso646 climits clocale cmath codecvt
complex condition_variable csetjmp csignal cstdalign cstdarg cstdbool cstddef
cstdint cstdio cstdlib cstring ctgmath ctime cuchar cwchar cwctype deque
exception execution filesystem forward_list fstream functional future
initializer_list iomanip ios iosfwd iostream istream iterator limits list
locale map memory memory_resource mutex new numeric optional ostream queue
random ratio regex scoped_allocator set shared_mutex sstream stack stdexcept
streambuf string string_view strstream system_error thread tuple type_traits
typeindex typeinfo unordered_map unordered_set utility valarray variant
vector"
# The C and POSIX headers of the calls the application makes itself
# (getcwd, system, exit, printf, strcmp), and <sys/stat.h>, whose struct
# stat the kit's BNode::GetStat hands out.
c_posix="stdio.h stdlib.h string.h unistd.h sys/stat.h"

if [ "${1:-}" = --headers ]; then
	printf '%s\n' $cxx $c_posix
	exit 0
fi
root=$(cd "${1:?usage: check-includes.sh ROOT}" && pwd -P)
kit="$root/platform/include"
[ -d "$kit" ] || { echo "check-includes: no $kit" >&2; exit 2; }

# An application header, from the including file's folder: it must be a
# file (not a link) in one of the application's folders.
allowed_local() {
	file_dir=$1
	name=$2
	case "$name" in
	/* | "") return 1 ;;
	esac
	target_dir=$(dirname "$name")
	resolved=$(cd "$file_dir" 2>/dev/null && cd "$target_dir" 2>/dev/null && pwd -P) || return 1
	[ -f "$resolved/$(basename "$name")" ] && [ ! -L "$resolved/$(basename "$name")" ] || return 1
	for half in app window editor; do
		case "$resolved/" in
		"$root/$half/"*) return 0 ;;
		esac
	done
	return 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The names allowed in <...>: the standard ones, and each kit header as it
# lies in platform/include.
{
	printf '%s\n' $cxx $c_posix
	(cd "$kit" && find . -type f -print | sed 's,^\./,,')
} >"$work/allowed"

# One pass over every file finds every directive that pulls in a file,
# whatever its spacing. A <name> is judged here; a "name" is printed for
# the folder test below; any other form (a macro, a continued line,
# include_next, import) is refused.
judge='
	FNR == NR && FILENAME == ARGV[1] { allowed[$0] = 1; next }
	/^[ \t]*#[ \t]*(include|include_next|import)([^A-Za-z0-9_]|$)/ {
		text = $0
		sub(/^[ \t]*#[ \t]*/, "", text)
		directive = text
		sub(/[^a-z_].*$/, "", directive)
		operand = substr(text, length(directive) + 1)
		sub(/^[ \t]+/, "", operand)
		sub(/[ \t]*(\/\/.*|\/\*.*)?$/, "", operand)
		if (directive == "include" && operand ~ /^<[^>]+>$/) {
			if (!(substr(operand, 2, length(operand) - 2) in allowed))
				print "refused\t" FILENAME "\t" FNR "\t" operand
		} else if (directive == "include" && operand ~ /^"[^"]+"$/) {
			print "local\t" FILENAME "\t" FNR "\t" operand
		} else {
			print "refused\t" FILENAME "\t" FNR "\t" operand
		}
	}'
for half in app window editor; do
	[ -d "$root/$half" ] || continue
	find "$root/$half" -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.cxx' \
		-o -name '*.c' -o -name '*.h' -o -name '*.hh' -o -name '*.hpp' \
		-o -name '*.inl' \) -exec awk "$judge" "$work/allowed" {} +
done >"$work/found"

tab=$(printf '\t')
while IFS=$tab read -r verdict file line operand; do
	if [ "$verdict" = local ]; then
		name=${operand#\"}
		name=${name%\"}
		allowed_local "$(dirname "$file")" "$name" && continue
	fi
	echo "${file#"$root"/}:$line: $operand: neither a kit header, a standard one, nor an application header reached from this folder" >&2
	: >"$work/failed"
done <"$work/found"
if [ -e "$work/failed" ]; then
	echo "check-includes: the application may include only the kit headers of platform/include, the C++ standard library, $c_posix, and its own headers by a path inside app/, window/ or editor/" >&2
	exit 1
fi
