# The Debian package, made with CPack from the same install rules as `cmake --install`, so the
# package holds exactly what an install puts down; the CI packages the build it has already
# tested instead of building the app a second time. `bash scripts/package.sh` makes it.
#
# Beside the install rules above: the icon in the hicolor sizes (drawn from ruler.svg by
# rsvg-convert), a manual page made from --help (help2man), the AppStream metadata, and the
# copyright and changelog files a Debian package carries. Those made at build time are
# installed where they exist, so a plain build without the tools still installs.
include(GNUInstallDirs)
set(RULER_PACKAGE_MAINTAINER "The ruler developers <ruler@users.noreply.invalid>" CACHE STRING
    "The Maintainer field of the Debian package")

# AppStream names a desktop app by the reverse of a domain its makers hold; this project has
# none yet, so its own name under the reserved "invalid" domain stands in until one is set.
set(RULER_APPSTREAM_ID "invalid.ruler.Ruler" CACHE STRING "The AppStream component id")

set(RULER_ICON_SIZES 16 24 32 48 64 128 256 512)
find_program(RSVG_CONVERT rsvg-convert)
find_program(HELP2MAN help2man)
set(generated "${CMAKE_BINARY_DIR}/packaging")
set(package_files)
if(RSVG_CONVERT)
  foreach(size IN LISTS RULER_ICON_SIZES)
    add_custom_command(OUTPUT "${generated}/icons/${size}/ruler.png"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${generated}/icons/${size}"
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o "${generated}/icons/${size}/ruler.png"
              "${PROJECT_SOURCE_DIR}/packaging/ruler.svg"
      DEPENDS "${PROJECT_SOURCE_DIR}/packaging/ruler.svg" VERBATIM)
    list(APPEND package_files "${generated}/icons/${size}/ruler.png")
    install(FILES "${generated}/icons/${size}/ruler.png" OPTIONAL
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()
if(HELP2MAN)
  add_custom_command(OUTPUT "${generated}/ruler.1.gz"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${generated}"
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section 1
            --name "screen ruler at true physical scale" --output "${generated}/ruler.1" $<TARGET_FILE:ruler>
    COMMAND gzip -9nf "${generated}/ruler.1"
    DEPENDS ruler VERBATIM)
  list(APPEND package_files "${generated}/ruler.1.gz")
  install(FILES "${generated}/ruler.1.gz" OPTIONAL DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
add_custom_command(OUTPUT "${generated}/changelog.gz"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${generated}"
  COMMAND gzip -9nc "${PROJECT_SOURCE_DIR}/packaging/changelog" > "${generated}/changelog.gz"
  DEPENDS "${PROJECT_SOURCE_DIR}/packaging/changelog" VERBATIM)
list(APPEND package_files "${generated}/changelog.gz")
add_custom_target(package_files ALL DEPENDS ${package_files})

configure_file("${PROJECT_SOURCE_DIR}/packaging/ruler.metainfo.xml.in" "${generated}/${RULER_APPSTREAM_ID}.metainfo.xml" @ONLY)
install(FILES "${generated}/${RULER_APPSTREAM_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" "${generated}/changelog.gz" OPTIONAL
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ruler)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen ruler at true physical scale")
set(CPACK_PACKAGE_DESCRIPTION "A ruler drawn at true physical scale, in centimetres or inches, from the
display's density and a calibration factor set against a real ruler or a
bank card. Beside the plain ruler it measures a segment, the span between
two edges and the width and height of a rectangle, and has a bubble level;
results can be named, saved, listed and exported.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RULER_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-core, fonts-noto-cjk, xdg-utils")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX "${CMAKE_BINARY_DIR}/package")
include(CPack)
