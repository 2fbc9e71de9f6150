# The browser build of the app: ruler.js and ruler.wasm, the packaged files (ruler.data) and
# the page, all in the build folder. Included by the top-level CMakeLists after src/.
set(RULER_WEB_FONTS "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf;/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
    CACHE STRING "The font files packaged with the page (found where the app looks for them)")

set_target_properties(ruler PROPERTIES SUFFIX ".js")
set(ruler_web_files "--preload-file=${RULER_WEB_ASSET_SOURCE}@/assets")

# Japanese, Korean and Chinese texts: DejaVu has no CJK glyphs, and the whole CJK collection
# is 20 MB a weight. So the build cuts one face of it down to the characters the shipped texts
# use (every locale file, so a new or changed text is covered at once) and the small ranges
# of web/cjk-characters.txt. Face 0 is the collection's Japanese face, the one the desktop's
# fallback chain opens, so both draw the same glyphs. The subsets are regenerated whenever a
# locale file changes and packaged where the font library looks for them
# (platform/drawing/fonts.cpp).
set(RULER_WEB_CJK_DIR "/usr/share/fonts/opentype/noto"
    CACHE PATH "Where NotoSansCJK-Regular.ttc and NotoSansCJK-Bold.ttc are (package fonts-noto-cjk)")
set(RULER_WEB_CJK_FACE 0 CACHE STRING "The face inside the CJK collections the subsets are cut from")
find_program(RULER_PYFTSUBSET pyftsubset NO_CMAKE_FIND_ROOT_PATH)
find_program(RULER_FONTTOOLS_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT RULER_PYFTSUBSET OR NOT RULER_FONTTOOLS_PYTHON)
  message(FATAL_ERROR "pyftsubset or the system's python3 is missing (package fonttools)")
endif()
file(GLOB ruler_web_locale_texts CONFIGURE_DEPENDS "${RULER_WEB_ASSET_SOURCE}/locales/*.txt")
if(NOT ruler_web_locale_texts)
  message(FATAL_ERROR "No locale files in ${RULER_WEB_ASSET_SOURCE}/locales")
endif()
set(ruler_web_cjk_extra "${CMAKE_CURRENT_SOURCE_DIR}/web/cjk-characters.txt")
set(ruler_web_cjk_texts)
foreach(text IN LISTS ruler_web_locale_texts)
  list(APPEND ruler_web_cjk_texts "--text-file=${text}")
endforeach()
# DejaVu Sans is cut down too, to the blocks of web/latin-characters.txt and the texts'
# characters (the whole of each weight is three times that): packaged at the path the font
# library searches on Linux, so it finds them unchanged.
set(ruler_web_latin_extra "${CMAKE_CURRENT_SOURCE_DIR}/web/latin-characters.txt")
set(ruler_web_latin_subsets)
foreach(font IN LISTS RULER_WEB_FONTS)
  if(NOT EXISTS "${font}")
    message(FATAL_ERROR "Font ${font} is missing (package fonts-dejavu-core)")
  endif()
  get_filename_component(font_name "${font}" NAME)
  set(subset "${CMAKE_BINARY_DIR}/web-fonts/${font_name}")
  add_custom_command(OUTPUT "${subset}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/web-fonts"
    # Every layout feature is kept (Arabic joins and ligatures), with the names. The hints are
    # not: a phone's screen is dense enough to draw well without them, and they are a fifth of
    # the download.
    COMMAND "${RULER_PYFTSUBSET}" "${font}" ${ruler_web_cjk_texts} "--unicodes-file=${ruler_web_latin_extra}"
            "--layout-features=*" "--name-IDs=*" --notdef-outline --no-hinting "--output-file=${subset}"
    DEPENDS "${font}" ${ruler_web_locale_texts} "${ruler_web_latin_extra}"
    COMMENT "Cutting ${font_name} down to the shipped languages' scripts"
    VERBATIM)
  list(APPEND ruler_web_latin_subsets "${subset}")
  list(APPEND ruler_web_files "--preload-file=${subset}@${font}")
endforeach()
# Only the regular weight: CJK bold texts (titles) are drawn from it in the font library's
# synthetic bold, which saves a quarter of a megabyte. And it is not packaged: the page fetches
# it (and the service worker keeps it) only once text needs a character only it has, a
# Japanese, Korean or Chinese language chosen or a name typed in them
# (platform/drawing/web_font_arrivals.cpp). What every language shows, the languages' own names
# on the settings page, comes from a small subset that is packaged.
set(RULER_WEB_CJK_LANGUAGES "ja;ko;zh-Hans;zh-Hant"
    CACHE STRING "The languages whose texts bring the CJK face (their locale files' names)")
set(ruler_web_cjk_served "NotoSansCJK-Subset-Regular.otf")
set(ruler_web_cjk_collection "${RULER_WEB_CJK_DIR}/NotoSansCJK-Regular.ttc")
if(NOT EXISTS "${ruler_web_cjk_collection}")
  message(FATAL_ERROR "Font ${ruler_web_cjk_collection} is missing (package fonts-noto-cjk)")
endif()
set(ruler_web_cjk_regular "${CMAKE_BINARY_DIR}/web-fonts/${ruler_web_cjk_served}")
add_custom_command(OUTPUT "${ruler_web_cjk_regular}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/web-fonts"
  # Without subroutines the file is a little larger but compresses smaller; every English
  # name record is kept (the font's copyright and licence among them); no hints, as above.
  COMMAND "${RULER_PYFTSUBSET}" "${ruler_web_cjk_collection}" "--font-number=${RULER_WEB_CJK_FACE}"
          ${ruler_web_cjk_texts} "--unicodes-file=${ruler_web_cjk_extra}"
          --desubroutinize "--name-IDs=*" --no-hinting "--output-file=${ruler_web_cjk_regular}"
  DEPENDS "${ruler_web_cjk_collection}" ${ruler_web_locale_texts} "${ruler_web_cjk_extra}"
  COMMENT "Cutting the CJK regular face down to the shipped texts"
  VERBATIM)
# The packaged one: the CJK characters of the other languages' texts.
set(ruler_web_other_texts)
foreach(text IN LISTS ruler_web_locale_texts)
  get_filename_component(language "${text}" NAME_WE)
  if(NOT language IN_LIST RULER_WEB_CJK_LANGUAGES AND NOT language STREQUAL "keys")
    list(APPEND ruler_web_other_texts "${text}")
  endif()
endforeach()
set(ruler_web_cjk_names_text "${CMAKE_BINARY_DIR}/web-fonts/cjk-names.txt")
set(ruler_web_cjk_names "${CMAKE_BINARY_DIR}/web-fonts/NotoSansCJK-Names-Regular.otf")
add_custom_command(OUTPUT "${ruler_web_cjk_names}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/web-fonts"
  COMMAND "${RULER_FONTTOOLS_PYTHON}" "${CMAKE_CURRENT_SOURCE_DIR}/web/cjk_names.py" "${ruler_web_cjk_names_text}"
          ${ruler_web_other_texts}
  COMMAND "${RULER_PYFTSUBSET}" "${ruler_web_cjk_collection}" "--font-number=${RULER_WEB_CJK_FACE}"
          "--text-file=${ruler_web_cjk_names_text}" --desubroutinize "--name-IDs=*" --no-hinting
          "--output-file=${ruler_web_cjk_names}"
  DEPENDS "${ruler_web_cjk_collection}" ${ruler_web_other_texts} "${CMAKE_CURRENT_SOURCE_DIR}/web/cjk_names.py"
  COMMENT "Cutting the CJK face down to the languages' names"
  VERBATIM)
set(ruler_web_cjk_subsets "${ruler_web_cjk_regular}" "${ruler_web_cjk_names}")
list(APPEND ruler_web_files "--preload-file=${ruler_web_cjk_names}@/usr/share/fonts/opentype/noto/NotoSansCJK-Names-Regular.otf")
# Every character of the texts must be in the browser's regular faces, and in those bold texts use:
# it has no other fonts to fall back on. And the languages not fetching the CJK face must be
# drawn by the packaged faces alone. (The system's python3, which has fontTools.)
list(GET ruler_web_latin_subsets 0 ruler_web_regular_font)
list(GET ruler_web_latin_subsets 1 ruler_web_bold_font)
set(ruler_web_cjk_bold "${ruler_web_cjk_regular}")  # bold CJK is the regular face made bold
set(ruler_web_coverage_check "${CMAKE_CURRENT_SOURCE_DIR}/web/check_text_coverage.py")
set(ruler_web_coverage_stamp "${CMAKE_BINARY_DIR}/web-fonts/coverage")
add_custom_command(OUTPUT "${ruler_web_coverage_stamp}-regular" "${ruler_web_coverage_stamp}-bold" "${ruler_web_coverage_stamp}-packaged"
  COMMAND "${RULER_FONTTOOLS_PYTHON}" "${ruler_web_coverage_check}" "${ruler_web_coverage_stamp}-regular"
          --fonts "${ruler_web_regular_font}" "${ruler_web_cjk_regular}" --texts ${ruler_web_locale_texts}
  COMMAND "${RULER_FONTTOOLS_PYTHON}" "${ruler_web_coverage_check}" "${ruler_web_coverage_stamp}-bold"
          --fonts "${ruler_web_bold_font}" "${ruler_web_cjk_bold}" --texts ${ruler_web_locale_texts}
  COMMAND "${RULER_FONTTOOLS_PYTHON}" "${ruler_web_coverage_check}" "${ruler_web_coverage_stamp}-packaged"
          --fonts "${ruler_web_regular_font}" "${ruler_web_bold_font}" "${ruler_web_cjk_names}" --texts ${ruler_web_other_texts}
  DEPENDS "${ruler_web_coverage_check}" ${ruler_web_latin_subsets} ${ruler_web_cjk_subsets} ${ruler_web_locale_texts}
  COMMENT "Checking that the browser's fonts draw every character of the texts"
  VERBATIM)
add_custom_target(ruler_web_cjk_fonts DEPENDS ${ruler_web_latin_subsets} ${ruler_web_cjk_subsets} "${ruler_web_coverage_stamp}-regular"
                                              "${ruler_web_coverage_stamp}-bold" "${ruler_web_coverage_stamp}-packaged")
add_dependencies(ruler ruler_web_cjk_fonts)
# The packaged files are read at link time: a changed asset or font links (and packages) again.
file(GLOB_RECURSE ruler_web_assets CONFIGURE_DEPENDS "${RULER_WEB_ASSET_SOURCE}/*")
set_property(TARGET ruler APPEND PROPERTY LINK_DEPENDS ${ruler_web_assets} ${ruler_web_latin_subsets} "${ruler_web_cjk_names}")

# The libraries Asyncify need not rewrite (web/asyncify-remove.txt), as the JSON list the linker reads.
set(ruler_web_asyncify_remove_source "${CMAKE_CURRENT_SOURCE_DIR}/web/asyncify-remove.txt")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ruler_web_asyncify_remove_source}")
file(STRINGS "${ruler_web_asyncify_remove_source}" ruler_web_asyncify_lines)
set(ruler_web_asyncify_names)
foreach(line IN LISTS ruler_web_asyncify_lines)
  string(STRIP "${line}" line)
  if(line AND NOT line MATCHES "^#")
    list(APPEND ruler_web_asyncify_names "\"${line}\"")
  endif()
endforeach()
list(JOIN ruler_web_asyncify_names ", " ruler_web_asyncify_json)
set(ruler_web_asyncify_remove "${CMAKE_BINARY_DIR}/asyncify-remove.json")
file(CONFIGURE OUTPUT "${ruler_web_asyncify_remove}" CONTENT "[${ruler_web_asyncify_json}]\n" @ONLY)
set_property(TARGET ruler APPEND PROPERTY LINK_DEPENDS "${ruler_web_asyncify_remove}")

target_link_options(ruler PRIVATE
  ${ruler_web_files}
  # The window loop sleeps between frames and waits for events as on the desktop; Asyncify
  # turns those waits into returns to the browser's event loop.
  -sASYNCIFY=1
  -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_REMOVE=@${ruler_web_asyncify_remove}"
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=callMain,ccall,FS,addRunDependency,removeRunDependency
  # What the page calls: main, the viewport's changes (platform/world/web_viewport.cpp), the
  # motion sensor's readings and its absence (web_motion_sensor.cpp), a finished download
  # (web_download.cpp), the back action (web_back_action.cpp), the state for test drivers
  # (platform/harness/web_state_request.cpp), the text fields' editor (web_text_input.cpp), the
  # controls' mirrors (web_accessibility.cpp), another tab's stored writes (web_store_sharing.cpp)
  # and a fetched font (platform/drawing/web_font_arrivals.cpp).
  -sEXPORTED_FUNCTIONS=_main,_ruler_web_font_arrived,_ruler_web_viewport_changed,_ruler_web_canvas_cleared,_ruler_web_device_motion,_ruler_web_motion_missing,_ruler_web_download_done,_ruler_web_back,_ruler_web_request_state,_ruler_web_text_field_at,_ruler_web_text_edit,_ruler_web_a11y_resend,_ruler_web_store_changed
  # A failed start ends the page's runtime and reports its status to the page.
  -sEXIT_RUNTIME=1)
# The page beside them (copied again whenever it changes).
if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
  set(ruler_web_out "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
else()
  set(ruler_web_out "${CMAKE_BINARY_DIR}/src")
endif()
# With the manifest, the icons and the service worker that make it installable and open offline.
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/web/input.js" "${ruler_web_out}/input.js" COPYONLY)
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/web/a11y.js" "${ruler_web_out}/a11y.js" COPYONLY)
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/web/store.js" "${ruler_web_out}/store.js" COPYONLY)
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/web/manifest.webmanifest" "${ruler_web_out}/manifest.webmanifest" COPYONLY)
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/packaging/ruler.svg" "${ruler_web_out}/ruler.svg" COPYONLY)
# The CJK face the page fetches when text needs it, served beside the app.
add_custom_command(OUTPUT "${ruler_web_out}/${ruler_web_cjk_served}"
  COMMAND "${CMAKE_COMMAND}" -E copy "${ruler_web_cjk_regular}" "${ruler_web_out}/${ruler_web_cjk_served}"
  DEPENDS "${ruler_web_cjk_regular}"
  VERBATIM)
# The PNG icons a home screen wants, drawn from the app's own icon.
set(ruler_web_icons icon-192.png icon-512.png icon-maskable-512.png apple-touch-icon.png)
list(TRANSFORM ruler_web_icons PREPEND "${ruler_web_out}/" OUTPUT_VARIABLE ruler_web_icon_files)
add_custom_command(OUTPUT ${ruler_web_icon_files}
  COMMAND "${RULER_FONTTOOLS_PYTHON}" "${CMAKE_CURRENT_SOURCE_DIR}/web/draw_icons.py"
          "${CMAKE_CURRENT_SOURCE_DIR}/packaging/ruler.svg" "${ruler_web_out}"
  DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/web/draw_icons.py" "${CMAKE_CURRENT_SOURCE_DIR}/packaging/ruler.svg"
  COMMENT "Drawing the web app's icons"
  VERBATIM)
# The page and the service worker carry the version of everything else (web/stamp_version.cmake);
# then every text file gets a brotli copy beside it for servers that send those (web/serve.py).
# ruler.js changes with every link, so depending on it covers ruler.wasm and ruler.data.
set(ruler_web_versioned ruler.js ruler.wasm ruler.data ${ruler_web_cjk_served} input.js store.js a11y.js manifest.webmanifest ruler.svg ${ruler_web_icons})
set(ruler_web_compressed index.html sw.js ruler.js ruler.wasm ruler.data ${ruler_web_cjk_served} input.js store.js a11y.js manifest.webmanifest ruler.svg)
list(TRANSFORM ruler_web_compressed PREPEND "${ruler_web_out}/" OUTPUT_VARIABLE ruler_web_compressed_files)
add_custom_command(OUTPUT "${ruler_web_out}/index.html" "${ruler_web_out}/sw.js" "${ruler_web_out}/version.txt"
                          "${ruler_web_out}/ruler.wasm.br"
  COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}/web" "-DOUT_DIR=${ruler_web_out}"
          "-DFILES=${ruler_web_versioned}" -P "${CMAKE_CURRENT_SOURCE_DIR}/web/stamp_version.cmake"
  COMMAND "${RULER_FONTTOOLS_PYTHON}" "${CMAKE_CURRENT_SOURCE_DIR}/web/precompress.py" ${ruler_web_compressed_files}
  DEPENDS ruler "$<TARGET_FILE:ruler>" ${ruler_web_icon_files} "${ruler_web_out}/${ruler_web_cjk_served}"
          "${CMAKE_CURRENT_SOURCE_DIR}/web/index.html" "${CMAKE_CURRENT_SOURCE_DIR}/web/sw.js"
          "${CMAKE_CURRENT_SOURCE_DIR}/web/input.js" "${CMAKE_CURRENT_SOURCE_DIR}/web/store.js"
          "${CMAKE_CURRENT_SOURCE_DIR}/web/a11y.js" "${CMAKE_CURRENT_SOURCE_DIR}/web/manifest.webmanifest"
          "${CMAKE_CURRENT_SOURCE_DIR}/packaging/ruler.svg"
          "${CMAKE_CURRENT_SOURCE_DIR}/web/stamp_version.cmake" "${CMAKE_CURRENT_SOURCE_DIR}/web/precompress.py"
  COMMENT "Stamping the web app's version and compressing its files"
  VERBATIM)
add_custom_target(ruler_web_page ALL DEPENDS "${ruler_web_out}/index.html" "${ruler_web_out}/sw.js")
