# Installs the desktop entry with Exec naming the installed program by its
# full path. Desktops hide an entry whose program they cannot find, and a
# ~/.local install would otherwise be missing from Open With until the next
# login puts ~/.local/bin on PATH.
set(bindir "${cindral_bindir}")
if(NOT IS_ABSOLUTE "${bindir}")
	set(bindir "${CMAKE_INSTALL_PREFIX}/${bindir}")
endif()
set(program "${bindir}/cindral")
if(program MATCHES "[%\\]")
	# Desktops find the program by the Exec key's first word without
	# undoing %% or backslashes: such a prefix keeps the name, and PATH.
	set(program "cindral")
elseif(NOT program MATCHES "^[A-Za-z0-9/._+-]+$")
	# A quoted argument of the Exec key: double quote, backquote and dollar
	# take a backslash, which the key's own string escapes double.
	string(REPLACE "\"" "\\\\\"" program "${program}")
	string(REPLACE "`" "\\\\`" program "${program}")
	string(REPLACE "$" "\\\\$" program "${program}")
	set(program "\"${program}\"")
endif()
# A folder for each destination, so that installs into other prefixes at
# the same time (tests run in parallel) never install each other's entry.
string(SHA1 destination "$ENV{DESTDIR}\n${CMAKE_INSTALL_PREFIX}")
foreach(source ${cindral_entry_sources})
	file(READ "${source}" entry)
	string(REPLACE "\nExec=cindral " "\nExec=${program} " entry "${entry}")
	get_filename_component(name "${source}" NAME)
	set(built "${cindral_entry_folder}/${destination}/${name}")
	file(WRITE "${built}" "${entry}")
	file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${cindral_datadir}/applications"
		TYPE FILE FILES "${built}")
endforeach()
