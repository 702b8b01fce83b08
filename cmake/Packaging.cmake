# `make package`: what a producer installs, made by CPack from a release build.
#
#   Vantrel-<version>-linux-x86_64.tar.gz  the bundles, the app, its launcher entry and
#       icons, install.sh / uninstall.sh for a per-user install, the fonts' licences;
#   vantrel_<version>_amd64.deb            the same installed system-wide under /usr.
#
# The two layouts are two install components, "archive" and "system"; each generator
# packs its own (cmake/PackagingPerGenerator.cmake). The binaries are stripped as they
# are installed into CPack's staging folder, so the build folder keeps its symbols
# (the soak attributes audio-thread allocations by them).
if(NOT VANTREL_WITH_JUCE OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
endif()

set(VANTREL_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(VANTREL_STAGE ${CMAKE_BINARY_DIR}/packaging)
find_program(VANTREL_RSVG rsvg-convert REQUIRED)
find_program(VANTREL_GZIP gzip REQUIRED)
find_program(VANTREL_STRIP_PROGRAM NAMES ${CMAKE_STRIP} strip REQUIRED)

# Icons: the SVG and PNGs of the usual launcher sizes drawn from it.
set(VANTREL_ICON_SIZES 16 24 32 48 64 128 256 512)
set(icon_outputs)
foreach(size IN LISTS VANTREL_ICON_SIZES)
    set(png ${VANTREL_STAGE}/icons/hicolor/${size}x${size}/apps/vantrel.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTREL_STAGE}/icons/hicolor/${size}x${size}/apps
        COMMAND ${VANTREL_RSVG} -w ${size} -h ${size} -o ${png} ${VANTREL_PACKAGING_DIR}/vantrel.svg
        DEPENDS ${VANTREL_PACKAGING_DIR}/vantrel.svg
        VERBATIM)
    list(APPEND icon_outputs ${png})
endforeach()

# Debian's documentation of the package: its copyright (the fonts' licence in full, as
# Debian's format wants it) and a changelog compressed without a time stamp.
file(READ ${CMAKE_SOURCE_DIR}/web/fonts/OFL-Sora.txt ofl_text)
string(FIND "${ofl_text}" "SIL OPEN FONT LICENSE Version 1.1" ofl_start)
string(SUBSTRING "${ofl_text}" ${ofl_start} -1 ofl_text)
string(STRIP "${ofl_text}" ofl_text)
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" ofl_text "${ofl_text}")
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" ofl_text "${ofl_text}")
string(REPLACE "\n" "\n " VANTREL_OFL_TEXT "${ofl_text}")
configure_file(${VANTREL_PACKAGING_DIR}/copyright.in ${VANTREL_STAGE}/doc/copyright @ONLY)
configure_file(${VANTREL_PACKAGING_DIR}/changelog.in ${VANTREL_STAGE}/changelog @ONLY)
add_custom_command(OUTPUT ${VANTREL_STAGE}/doc/changelog.gz
    COMMAND ${VANTREL_GZIP} -9 -n -c ${VANTREL_STAGE}/changelog > ${VANTREL_STAGE}/doc/changelog.gz
    DEPENDS ${VANTREL_STAGE}/changelog
    VERBATIM)
add_custom_command(OUTPUT ${VANTREL_STAGE}/doc/vantrel.1.gz
    COMMAND ${VANTREL_GZIP} -9 -n -c ${VANTREL_PACKAGING_DIR}/vantrel.1 > ${VANTREL_STAGE}/doc/vantrel.1.gz
    DEPENDS ${VANTREL_PACKAGING_DIR}/vantrel.1
    VERBATIM)

# The system-wide command is a link to the app in /usr/lib/vantrel, where its web view
# program lies beside it.
file(CREATE_LINK ../lib/vantrel/Vantrel ${VANTREL_STAGE}/vantrel SYMBOLIC)

add_custom_target(vantrel_package_files ALL DEPENDS ${icon_outputs} ${VANTREL_STAGE}/doc/changelog.gz
                  ${VANTREL_STAGE}/doc/vantrel.1.gz)

set(data_modes OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(program_modes OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Installs both plug-in bundles, the app with its web view program and the icons of one
# layout. Every file is 644 but the programs (755); the modules are loaded, not run.
function(vantrel_install_layout component vst3_dir lv2_dir app_dir icon_dir)
    foreach(bundle vst3 lv2)
        install(DIRECTORY ${CMAKE_BINARY_DIR}/Vantrel.${bundle} DESTINATION ${${bundle}_dir}
            COMPONENT ${component}
            FILE_PERMISSIONS ${data_modes}
            DIRECTORY_PERMISSIONS ${program_modes}
            PATTERN vantrel-webview PERMISSIONS ${program_modes})
    endforeach()
    install(FILES $<TARGET_FILE:Vantrel_Standalone> $<TARGET_FILE:vantrel-webview>
        DESTINATION ${app_dir} COMPONENT ${component} PERMISSIONS ${program_modes})
    install(DIRECTORY ${VANTREL_STAGE}/icons/hicolor DESTINATION ${icon_dir}
        COMPONENT ${component} FILE_PERMISSIONS ${data_modes} DIRECTORY_PERMISSIONS ${program_modes})
endfunction()

# The archive: everything in one folder, installed per user by install.sh.
vantrel_install_layout(archive . . app icons)
install(FILES ${VANTREL_PACKAGING_DIR}/vantrel.svg DESTINATION icons/hicolor/scalable/apps
    COMPONENT archive PERMISSIONS ${data_modes})
install(FILES ${VANTREL_PACKAGING_DIR}/vantrel.desktop ${VANTREL_PACKAGING_DIR}/README.txt
    DESTINATION . COMPONENT archive PERMISSIONS ${data_modes})
install(FILES ${VANTREL_PACKAGING_DIR}/install.sh ${VANTREL_PACKAGING_DIR}/uninstall.sh
    DESTINATION . COMPONENT archive PERMISSIONS ${program_modes})
install(FILES ${CMAKE_SOURCE_DIR}/web/fonts/OFL-Sora.txt ${CMAKE_SOURCE_DIR}/web/fonts/OFL-Unbounded.txt
    DESTINATION licences COMPONENT archive PERMISSIONS ${data_modes})

# The Debian package: the system's plug-in folders under /usr.
vantrel_install_layout(system lib/vst3 lib/lv2 lib/vantrel share/icons)
install(FILES ${VANTREL_PACKAGING_DIR}/vantrel.svg DESTINATION share/icons/hicolor/scalable/apps
    COMPONENT system PERMISSIONS ${data_modes})
install(FILES ${VANTREL_STAGE}/vantrel DESTINATION bin COMPONENT system)
install(FILES ${VANTREL_PACKAGING_DIR}/vantrel.desktop DESTINATION share/applications
    COMPONENT system PERMISSIONS ${data_modes})
install(FILES ${VANTREL_STAGE}/doc/copyright ${VANTREL_STAGE}/doc/changelog.gz
    DESTINATION share/doc/vantrel COMPONENT system PERMISSIONS ${data_modes})
install(FILES ${VANTREL_STAGE}/doc/vantrel.1.gz DESTINATION share/man/man1 COMPONENT system PERMISSIONS ${data_modes})

# Strips every ELF file of a component as Debian's packaging does: symbols, comments
# and notes go; the dynamic symbols that hosts look up stay.
foreach(component archive system)
    install(CODE "
        file(GLOB_RECURSE installed LIST_DIRECTORIES false \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*\")
        foreach(f IN LISTS installed)
            if(IS_SYMLINK \"\${f}\")
                continue()
            endif()
            file(READ \"\${f}\" magic LIMIT 4 HEX)
            if(magic STREQUAL \"7f454c46\")
                execute_process(COMMAND \"${VANTREL_STRIP_PROGRAM}\" --remove-section=.comment
                                        --remove-section=.note --strip-unneeded \"\${f}\"
                                COMMAND_ERROR_IS_FATAL ANY)
            endif()
        endforeach()"
        COMPONENT ${component})
endforeach()

set(CPACK_PACKAGE_NAME Vantrel)
set(CPACK_PACKAGE_VENDOR Tolvaney)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tempo-locked time effect plug-in (VST3, LV2 and app)")
set(CPACK_PACKAGE_FILE_NAME Vantrel-${PROJECT_VERSION}-linux-x86_64)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_GENERATOR TGZ DEB)
set(CPACK_STRIP_FILES OFF) # stripped above, the bundles' modules included
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/PackagingPerGenerator.cmake)

set(CPACK_DEBIAN_PACKAGE_NAME vantrel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tolvaney <packages@vantrel.example>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VANTREL_WEBSITE})
# The summary above is its first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vantrel plays a track's audio back through a pattern of 16 steps:
time blocks stutter, slow down, reverse, tape-stop or scratch; volume
blocks gate, pump and duck; filter blocks sweep, wobble, crush and drive.
Twelve pattern slots are switched by a parameter, MIDI notes, transient
hits or a chain of bars.
.
This package installs the VST3 and LV2 plug-ins for every user, and the
standalone app with its launcher entry. The web editor needs WebKitGTK;
without it the plug-in opens its native editor.")
# The run-time libraries the modules link, found by dpkg-shlibdeps; the web view's
# library is loaded only when present.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libwebkit2gtk-4.0-37")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)

# The packages' tests: built once by the first test (which the others need), then the
# archive and the Debian package each extracted into a temporary root and checked
# there; nothing is installed on the machine. Sanitizer builds leave them out.
if(NOT VANTREL_SANITIZED)
    set(package_tests ${CMAKE_SOURCE_DIR}/tests/package)
    add_test(NAME package_build
             COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake)
    set_tests_properties(package_build PROPERTIES FIXTURES_SETUP vantrel_packages LABELS package
                         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    foreach(kind archive deb)
        add_test(NAME package_${kind}
                 COMMAND bash ${package_tests}/${kind}_test.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${VANTREL_LV2_URI})
        set_tests_properties(package_${kind} PROPERTIES FIXTURES_REQUIRED vantrel_packages
                             LABELS package TIMEOUT 600)
    endforeach()
    add_test(NAME version_agrees
             COMMAND bash ${package_tests}/version_test.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION}
                     ${CMAKE_SOURCE_DIR})
    set_tests_properties(version_agrees PROPERTIES FIXTURES_REQUIRED vantrel_packages LABELS package)
endif()
