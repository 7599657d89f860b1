#!/bin/sh
# check-symbols.sh ROOT CXX OBJECT...: fails, naming each, when an object
# (or archive) of the application half uses a symbol that it does not
# define itself and that neither the kit headers of ROOT/platform/include
# nor the standard headers the include check allows declare. The include
# check reads include lines only: a function declared by hand, such as
# extern "C" int setxattr(...), links all the same. The build runs this
# on the application's objects before it links the program; CXX is the
# compiler that asks the headers.
set -eu

root=$(cd "${1:?usage: check-symbols.sh ROOT CXX OBJECT...}" && pwd -P)
cxx=${2:?usage: check-symbols.sh ROOT CXX OBJECT...}
shift 2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

nm -A -u "$@" >"$work/used"
nm -g --defined-only "$@" | awk 'NF == 3 { print $3 }' | sort -u >"$work/own"

# Each symbol used and not the application's own, with the file that uses
# it, demangled beside its linker name.
awk 'NR == FNR { own[$0] = 1; next }
	NF < 2 { next }
	{ name = $NF; file = $1; sub(/:[^:]*$/, "", file) }
	!(name in own) { print name "\t" file }' "$work/own" "$work/used" |
	sort -u >"$work/foreign"
cut -f1 "$work/foreign" | c++filt >"$work/demangled"
paste "$work/foreign" "$work/demangled" >"$work/table"

# What each needs the headers to declare: a class (complete) for a member,
# a vtable or type information, else a name at namespace scope. The
# compiler's runtime (exceptions, unwinding, stack checks, sanitizers),
# the standard library's own namespaces and the global operators new and
# delete need nothing.
awk -F '\t' '
	{
		name = $1; file = $2; shown = $3
		if (name ~ /^(__cxa_|_Unwind_|__gxx_personality|__stack_chk_fail|_GLOBAL_OFFSET_TABLE_|__dso_handle|__tls_get_addr|__asan_|__ubsan_|__tsan_|__sanitizer_|__msan_|__lsan_|__sancov_|__gcov_|__llvm_)/)
			next
		plain = shown
		sub(/^(vtable for |VTT for |construction vtable for |typeinfo for |typeinfo name for |non-virtual thunk to |virtual thunk to |covariant return thunk to |guard variable for )/, "", plain)
		if (plain ~ /^operator (new|delete)/)
			next
		lead = plain
		sub(/[:(< ].*$/, "", lead)
		if (lead ~ /^(std|__gnu_cxx|__cxxabiv1)$/)
			next
		if (name !~ /^_Z/) {
			# The C library names some calls otherwise than its headers:
			# the checked forms of fortified builds, the ISO forms.
			sub(/^__isoc(99|23)_/, "", lead)
			if (lead ~ /^__.*_chk$/) {
				sub(/^__/, "", lead)
				sub(/_chk$/, "", lead)
			}
		}
		whole = plain != shown || plain ~ "^" lead "::"
		print (whole ? "class" : "name") "\t" lead "\t" file "\t" shown
	}' "$work/table" >"$work/needs"

# One probe a line, after every header the application may include; the
# lines the compiler refuses name what is not declared there.
{
	sh "$root/app/check-includes.sh" --headers | sed 's/.*/#include <&>/'
	(cd "$root/platform/include" && find . -type f -name '*.h' | sort | sed 's,^\./,#include <,; s,$,>,')
	echo "namespace seam_probe {"
} >"$work/probe.cpp"
first=$(($(wc -l <"$work/probe.cpp") + 1))
awk -F '\t' '{
	if ($1 == "class")
		print "static_assert(sizeof(::" $2 ") > 0);"
	else
		print "using ::" $2 ";"
}' "$work/needs" >>"$work/probe.cpp"
echo "}" >>"$work/probe.cpp"

"$cxx" -std=c++17 -fsyntax-only -w -I "$root/platform/include" "$work/probe.cpp" \
	>"$work/errors" 2>&1 || true
grep -o '^[^:]*probe\.cpp:[0-9]*:[0-9]*: error' "$work/errors" |
	awk -F: -v first="$first" '{ print $2 - first + 1 }' | sort -un >"$work/refused"

if [ -s "$work/refused" ]; then
	awk -F '\t' 'NR == FNR { refused[$0] = 1; next }
		(FNR in refused) { print $3 ": " $4 ": used but neither defined by the application nor declared by a kit header or an allowed standard one" }' \
		"$work/refused" "$work/needs" | sed "s,^$root/,," >&2
	echo "check-symbols: the application may use only what it defines itself, the kit headers of platform/include and the standard headers the include check allows declare; a declaration written by hand does not open the seam" >&2
	exit 1
fi
