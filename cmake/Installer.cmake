# The Windows installer, made by CPack's NSIS generator with Debian's makensis beside the zip:
# zvezdolov-VERSION-windows-x86_64-setup.exe. It puts what the zip holds into Program Files, with
# data/installed.txt beside the game: that mark makes the settings.json there the shipped
# defaults, and each player's settings go to %APPDATA%\zvezdolov (lib::data_directory). It adds
# the Start-menu entry "ЗВЕЗДОЛОВ", which opens the game in a console (the game is a console
# program), and registers with Windows' list of installed programs under the one key "zvezdolov",
# whatever the version, so that a newer install replaces the older one in its folder. What it
# checks before it changes anything, so as to lose nothing a player made, is in Installer.nsh.
set(CPACK_PACKAGE_VENDOR zvezdolov)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "ЗВЕЗДОЛОВ")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY zvezdolov)
set(CPACK_NSIS_PACKAGE_NAME "ЗВЕЗДОЛОВ")
set(CPACK_NSIS_DISPLAY_NAME "ЗВЕЗДОЛОВ")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# Not CPack's removal of the older version, which runs before the folder is chosen, and whose
# checks let an uninstaller that left the running game behind pass (Installer.nsh does it).
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL OFF)
# The entry written out rather than through CPACK_PACKAGE_EXECUTABLES, which names the game by a
# path through a folder of its own ("$INSTDIR\bin\").
set(CPACK_NSIS_CREATE_ICONS_EXTRA
  "  CreateShortCut '$SMPROGRAMS\\$STARTMENU_FOLDER\\ЗВЕЗДОЛОВ.lnk' '$INSTDIR\\zvezdolov.exe'")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "  Delete '$SMPROGRAMS\\$MUI_TEMP\\ЗВЕЗДОЛОВ.lnk'")
set(CPACK_NSIS_INSTALLED_ICON_NAME zvezdolov.exe)
set(CPACK_NSIS_UNINSTALL_NAME uninstall)
# A 64-bit installer, as the game is: it sees the 64-bit Program Files and registry as the game
# does, and runs where Windows runs no 32-bit programs (Wine without its 32-bit half). Its
# makensis stub is Unicode, which the Cyrillic names need (CPack's script is UTF-8 with a
# byte-order mark). No file keeps its time from the build: the installer's bytes depend only on
# the files.
set(CPACK_NSIS_DEFINES
  "  Target amd64-unicode\n  !include /CHARSET=UTF8 '${CMAKE_CURRENT_LIST_DIR}/Installer.nsh'")
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "SetDateSave off\n  Call BeforeInstall")
# NSIS's single quotes: CPack's configuration does not carry double ones through.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS
  "  SetOutPath '$INSTDIR'\n  File '${PROJECT_SOURCE_DIR}/data/installed.txt'")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
  "  Call un.BeforeUninstall\n  Delete '$INSTDIR\\installed.txt'")
# The installer's own name, which the zip's must not share.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_generator.cmake)
