# Stamps the build's version into the page and the service worker (@RULER_WEB_VERSION@ in
# web/index.html and web/sw.js): a hash of every file the app is served from, so any change
# to any of them is a new version, which an installed app picks up on its next start (sw.js).
#   cmake -DSOURCE_DIR=<web/> -DOUT_DIR=<the build's web folder> -DFILES=<the built files> -P stamp_version.cmake
set(hashes "")
foreach(file IN LISTS FILES)
  file(SHA256 "${OUT_DIR}/${file}" hash)
  string(APPEND hashes "${file}:${hash};")
endforeach()
foreach(file IN ITEMS index.html sw.js)
  file(SHA256 "${SOURCE_DIR}/${file}" hash)
  string(APPEND hashes "${file}:${hash};")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 RULER_WEB_VERSION)
foreach(file IN ITEMS index.html sw.js)
  configure_file("${SOURCE_DIR}/${file}" "${OUT_DIR}/${file}.tmp" @ONLY)
  file(RENAME "${OUT_DIR}/${file}.tmp" "${OUT_DIR}/${file}")
endforeach()
file(WRITE "${OUT_DIR}/version.txt" "${RULER_WEB_VERSION}\n")
