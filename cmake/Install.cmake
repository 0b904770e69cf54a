# Installing (cmake --install) and the Debian package (cpack -G DEB).
#   bin/                         the tools and the viewer
#   lib/libOstrell.so            the export window module, which the viewer links
#   share/ostrell/               the installed application folder: DB/ with the sample
#                                catalogue, the message dictionary and the sample formatter
#                                library, and demo.qlg (the tools find it from bin/)
#   include/ostrell/             OstrellFormatter.h, for formatter libraries
#   lib/pkgconfig/               ostrell-formatter.pc
#   lib/cmake/OstrellFormatter/  the CMake package of the header
#   share/man/man1/              the manual pages
#   share/bash-completion/completions/ostrell-convert
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(OSTRELL_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/ostrell)

set(OSTRELL_INSTALLED_TOOLS ostrell-convert ostrell-catalogue ostrell-loggen)
if(TARGET ostrell-bench)
    list(APPEND OSTRELL_INSTALLED_TOOLS ostrell-bench)
endif()
install(TARGETS ${OSTRELL_INSTALLED_TOOLS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET ostrell-plot)
    install(TARGETS ostrell-plot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET ostrell-viewer)
    set_target_properties(ostrell-viewer PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
    install(TARGETS ostrell-viewer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(TARGETS Ostrell LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()

install(TARGETS SampleFormatters LIBRARY DESTINATION ${OSTRELL_INSTALL_DATADIR}/DB)
install(FILES
    ${CMAKE_SOURCE_DIR}/resources/sample/ExportParameters.mdb
    ${CMAKE_SOURCE_DIR}/resources/sample/MessageDictionary.txt
    DESTINATION ${OSTRELL_INSTALL_DATADIR}/DB)
install(FILES ${OSTRELL_APP_DIR}/demo.qlg DESTINATION ${OSTRELL_INSTALL_DATADIR})

# The formatter header, with its pkg-config file and CMake package. The ABI version is the
# header's OSTRELL_FORMATTER_ABI_VERSION, read from it here.
file(STRINGS ${CMAKE_SOURCE_DIR}/formatters/OstrellFormatter.h OSTRELL_ABI_LINE
     REGEX "^#define OSTRELL_FORMATTER_ABI_VERSION [0-9]+")
string(REGEX REPLACE ".* ([0-9]+)$" "\\1" OSTRELL_FORMATTER_ABI_VERSION "${OSTRELL_ABI_LINE}")
install(FILES ${CMAKE_SOURCE_DIR}/formatters/OstrellFormatter.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ostrell)
# The file names its prefix relative to itself, so that any install prefix works.
file(RELATIVE_PATH OSTRELL_PC_TO_PREFIX "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" OSTRELL_PC_TO_PREFIX "${OSTRELL_PC_TO_PREFIX}")
configure_file(${CMAKE_SOURCE_DIR}/formatters/ostrell-formatter.pc.in
               ${CMAKE_BINARY_DIR}/ostrell-formatter.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/ostrell-formatter.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
set(OSTRELL_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/OstrellFormatter)
configure_package_config_file(${CMAKE_SOURCE_DIR}/formatters/OstrellFormatterConfig.cmake.in
    ${CMAKE_BINARY_DIR}/OstrellFormatterConfig.cmake
    INSTALL_DESTINATION ${OSTRELL_CMAKE_PACKAGE_DIR}
    PATH_VARS CMAKE_INSTALL_INCLUDEDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/OstrellFormatterConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${CMAKE_BINARY_DIR}/OstrellFormatterConfig.cmake
              ${CMAKE_BINARY_DIR}/OstrellFormatterConfigVersion.cmake
        DESTINATION ${OSTRELL_CMAKE_PACKAGE_DIR})

# Manual pages (written by hand in docs/man) and the completion of ostrell-convert.
set(OSTRELL_MAN_PAGES ostrell-convert ostrell-catalogue ostrell-loggen ostrell-bench ostrell-viewer
    ostrell-plot)
list(TRANSFORM OSTRELL_MAN_PAGES PREPEND ${CMAKE_SOURCE_DIR}/docs/man/)
list(TRANSFORM OSTRELL_MAN_PAGES APPEND .1)
install(FILES ${OSTRELL_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/scripts/completion/ostrell-convert
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The Debian package: cpack -G DEB in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ostrell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Ostrell maintainers <ostrell@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "UE diagnostic log to CSV converter")
set(CPACK_PACKAGE_DESCRIPTION "Converts cellular-modem (UE) diagnostic logs into CSV tables \
of chosen message fields: command-line tools for batch work and a log viewer with an \
export wizard.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The runtime dependencies come from the binaries' linked libraries (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# and the window framework's platform plugins, which the viewer loads rather than links.
if(TARGET ostrell-viewer)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
# The Python module needs the system's Python 3 (Debian 12's 3.11, which it is built for);
# pandas makes its tables DataFrames and Dask spreads conversions over machines.
if(TARGET _ostrell)
    set(OSTRELL_PYTHON_DEPENDS
        "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}), python3 (<< ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}.99)")
    if(CPACK_DEBIAN_PACKAGE_DEPENDS)
        string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${OSTRELL_PYTHON_DEPENDS}")
    else()
        set(CPACK_DEBIAN_PACKAGE_DEPENDS "${OSTRELL_PYTHON_DEPENDS}")
    endif()
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3-pandas, python3-distributed")
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${OSTRELL_APP_DIR})
include(CPack)
