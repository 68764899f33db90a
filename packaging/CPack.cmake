# A Debian package of what `cmake --install` puts in place: cpack -G DEB.
set(CPACK_PACKAGE_NAME lift-split)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Lift Split")
set(CPACK_PACKAGE_CONTACT "Lift Split maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Split cam lift profiles at their peak into opening and closing flanks")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
if(WIN32)
    # The installer (NSIS) and the folder Windows users unzip (ZIP): programs, DLLs and plugins
    # together.
    set(CPACK_GENERATOR NSIS ZIP)
    set(CPACK_PACKAGE_FILE_NAME lift-${PROJECT_VERSION}-windows-x86_64)
    set(CPACK_PACKAGE_INSTALL_DIRECTORY "Lift Split")
    set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Lift Split")
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    set(CPACK_NSIS_DISPLAY_NAME "Lift Split")
    set(CPACK_NSIS_PACKAGE_NAME "Lift Split")
    set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
    set(CPACK_PACKAGE_EXECUTABLES lift "Lift Split") # the Start menu entry for the window
    set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
    set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/packaging/copyright)
    # A 64-bit installer for the 64-bit programs: it runs where they do, 64-bit wine included.
    set(CPACK_NSIS_DEFINES "Unicode true\nTarget amd64-unicode")
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_PACKAGE_DESCRIPTION
    "A small tool for cam and engine designers. A cam lift profile is a text
file with one lift value per line; the program finds the peak lift and splits
the profile there into the opening flank (from the peak back toward the start)
and the closing flank (from the peak to the end), both printed with ten
decimals, and saves them as NAME.OPN and NAME.CLS for the designer's tools.

The package holds the window (lift), with a lift plot and the profile facts
designers check, and the lift-split command for whole folders of profiles.")
# Programs and libraries without their debugging symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(LIFT_GUI)
    # The window needs a platform plugin, which no library links to.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
include(CPack)
