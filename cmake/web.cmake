# The browser build's libraries: everything comes from the prefix scripts/setup-web fills from
# Debian's source packages (WF_WEB_PREFIX), linked statically, under the same target names the
# desktop build finds on the system, so the layers link alike.
if(NOT WF_WEB_PREFIX OR NOT EXISTS "${WF_WEB_PREFIX}/.done")
  message(FATAL_ERROR "WF_WEB_PREFIX must name a prefix scripts/setup-web built (got '${WF_WEB_PREFIX}')")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${WF_WEB_PREFIX}/lib/pkgconfig:${WF_WEB_PREFIX}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_USE_CMAKE_PREFIX_PATH OFF)
find_package(PkgConfig REQUIRED)

# wf_web_library(TARGET module...): an imported target with the modules' static link line.
function(wf_web_library target)
  string(MAKE_C_IDENTIFIER "${target}" var)
  pkg_check_modules(${var} REQUIRED ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(dirs ${${var}_STATIC_INCLUDE_DIRS} ${${var}_INCLUDE_DIRS})
  target_include_directories(${target} INTERFACE ${dirs})
  target_compile_options(${target} INTERFACE ${${var}_STATIC_CFLAGS_OTHER})
  target_link_directories(${target} INTERFACE ${${var}_STATIC_LIBRARY_DIRS})
  target_link_libraries(${target} INTERFACE ${${var}_STATIC_LIBRARIES})
endfunction()

# SDL2's companions install no pkg-config files for wasm: their link line is written out, each
# library before what it needs.
wf_web_library(WF_WEB_SDL_DEPS sdl2 freetype2 harfbuzz libpng libjpeg libmpg123 zlib)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED GLOBAL)
target_include_directories(PkgConfig::SDL2 INTERFACE "${WF_WEB_PREFIX}/include/SDL2")
target_link_libraries(PkgConfig::SDL2 INTERFACE
  "${WF_WEB_PREFIX}/lib/libSDL2_mixer.a" "${WF_WEB_PREFIX}/lib/libSDL2_ttf.a"
  "${WF_WEB_PREFIX}/lib/libSDL2_image.a" "${WF_WEB_PREFIX}/lib/libharfbuzz.a"
  "${WF_WEB_PREFIX}/lib/libfreetype.a" WF_WEB_SDL_DEPS)
wf_web_library(PkgConfig::SOUNDTOUCH soundtouch)
wf_web_library(PkgConfig::MINIZIP minizip)
wf_web_library(PkgConfig::PUGIXML pugixml)
wf_web_library(SQLite::SQLite3 sqlite3)
wf_web_library(ZLIB::ZLIB zlib)
wf_web_library(PNG::PNG libpng)
wf_web_library(JPEG::JPEG libjpeg)
find_package(Threads REQUIRED)
