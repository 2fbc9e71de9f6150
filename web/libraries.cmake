# The browser build's libraries: the static WebAssembly builds scripts/web-deps.sh installs
# into one prefix (configure with emcmake; scripts/web.sh does). Included by the top-level
# CMakeLists before it finds the libraries, so the same find_package calls find these.
set(WEB_DEPS_PREFIX "${CMAKE_CURRENT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "The prefix scripts/web-deps.sh installs the wasm libraries into")
if(NOT EXISTS "${WEB_DEPS_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ${WEB_DEPS_PREFIX}: run scripts/web-deps.sh first")
endif()
# The prefix goes before emscripten's sysroot, whose own SDL2 config turns on the SDL2 port
# (a download, which fails here).
list(PREPEND CMAKE_PREFIX_PATH "${WEB_DEPS_PREFIX}")
list(PREPEND CMAKE_FIND_ROOT_PATH "${WEB_DEPS_PREFIX}")

find_package(SDL2_ttf REQUIRED CONFIG)
# The static install names only SDL2_ttf::SDL2_ttf-static.
if(NOT TARGET SDL2_ttf::SDL2_ttf)
  add_library(SDL2_ttf::SDL2_ttf ALIAS SDL2_ttf::SDL2_ttf-static)
endif()

# Static ICU reads its (reduced) data from a library of its own.
find_package(ICU REQUIRED COMPONENTS uc i18n data)
set_property(TARGET ICU::uc APPEND PROPERTY INTERFACE_LINK_LIBRARIES ICU::data)

# The assets are packaged into the page's file system at /assets; the source folder is
# what gets packaged.
set(RULER_WEB_ASSET_SOURCE "${RULER_ASSET_DIR}")
set(RULER_ASSET_DIR "/assets")

# nlohmann/json is header-only: the system's headers serve, reached through a folder that
# holds nothing else (adding /usr/include itself would put the host's C headers ahead of
# emscripten's).
set(RULER_WEB_JSON_INCLUDE "${CMAKE_BINARY_DIR}/web-json-include")
file(MAKE_DIRECTORY "${RULER_WEB_JSON_INCLUDE}")
file(CREATE_LINK /usr/include/nlohmann "${RULER_WEB_JSON_INCLUDE}/nlohmann" SYMBOLIC)
if(NOT EXISTS "${RULER_WEB_JSON_INCLUDE}/nlohmann/json.hpp")
  message(FATAL_ERROR "No /usr/include/nlohmann/json.hpp (package nlohmann-json3-dev)")
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${RULER_WEB_JSON_INCLUDE}")

include_directories(SYSTEM "${CMAKE_CURRENT_SOURCE_DIR}/web/include")

# The app catches exceptions (bad input, a failed call); emscripten ignores them unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# EM_ASM's JavaScript inside C++ sources trips the pedantic warnings about '$' in names.
add_compile_options(-Wno-dollar-in-identifier-extension)
