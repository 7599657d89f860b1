# Refreshes the desktop's caches below the data folder `cindral_data` of a
# live prefix after an install or an uninstall, so that Open With and the
# menus list what is there at once. The icon cache is only refreshed where
# one exists already or the theme itself is installed: elsewhere desktops
# read the folders themselves, and a cache made there would go stale with
# the next program that installs no cache.
find_program(cindral_desktop_database update-desktop-database)
if(cindral_desktop_database AND IS_DIRECTORY "${cindral_data}/applications")
	message(STATUS "Refreshing ${cindral_data}/applications")
	execute_process(COMMAND ${cindral_desktop_database} -q "${cindral_data}/applications"
		RESULT_VARIABLE failed)
	if(failed)
		message(WARNING "update-desktop-database failed on ${cindral_data}/applications")
	endif()
endif()
find_program(cindral_icon_cache gtk-update-icon-cache)
set(hicolor "${cindral_data}/icons/hicolor")
if(cindral_icon_cache AND (EXISTS "${hicolor}/icon-theme.cache" OR EXISTS "${hicolor}/index.theme"))
	message(STATUS "Refreshing ${hicolor}")
	execute_process(COMMAND ${cindral_icon_cache} -q -f -t "${hicolor}" RESULT_VARIABLE failed)
	if(failed)
		message(WARNING "gtk-update-icon-cache failed on ${hicolor}")
	endif()
endif()
