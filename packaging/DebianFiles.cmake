# Run by CPack on the staged package before it is packed: adds the copyright
# file and the Debian changelog, and compresses the manual pages and the
# changelog as Debian has them (gzip -9n: no name or time stamp inside).
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_DIRECTORY}/*/share/man/*.1"
	"${CPACK_TEMPORARY_DIRECTORY}/share/man/*.1")
if(NOT pages)
	message(FATAL_ERROR "no manual page in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
list(GET pages 0 first)
string(REGEX REPLACE "/share/man/.*" "" usr "${first}")
set(doc "${usr}/share/doc/cindral")
file(MAKE_DIRECTORY "${doc}")
file(COPY "${CPACK_CINDRAL_PACKAGING_DIR}/copyright" DESTINATION "${doc}"
	FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(COPY "${CPACK_CINDRAL_PACKAGING_DIR}/changelog.Debian" DESTINATION "${doc}"
	FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
foreach(file ${pages} "${doc}/changelog.Debian")
	execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
	if(failed)
		message(FATAL_ERROR "gzip failed on ${file}")
	endif()
endforeach()
