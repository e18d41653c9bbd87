# Which layer target owns each system library, and fences that keep the others off it.
#
# Linking a library PRIVATE to its owner keeps the owner's include folders to itself, but many
# headers sit in the compiler's default folders (<curl/curl.h>, <SDL2/SDL.h>, <sqlite3.h>), where
# any file would find them. A fence is a folder of stand-in headers of the same names that stop
# the compile with the owner's name; every layer target but the owner searches it first.

# library | owner target | headers (comma-separated)
set(WF_SYSTEM_HEADERS
  "sdl|wf_platform|SDL.h,SDL_image.h,SDL_ttf.h,SDL_mixer.h,SDL2/SDL.h,SDL2/SDL_image.h,SDL2/SDL_ttf.h,SDL2/SDL_mixer.h"
  "fontconfig|wf_platform|fontconfig/fontconfig.h"
  "soundtouch|wf_platform|SoundTouch.h,soundtouch/SoundTouch.h"
  "png|wf_platform|png.h"
  "jpeg|wf_platform|jpeglib.h"
  "curl|wf_engine|curl/curl.h"
  "sqlite|wf_storage|sqlite3.h"
  "minizip|wf_storage|minizip/unzip.h,minizip/zip.h"
  "zlib|wf_storage|zlib.h"
  "pugixml|wf_storage|pugixml.hpp"
  "libpq|wf_server_lib|libpq-fe.h,postgresql/libpq-fe.h")

set(WF_FENCE_DIR ${CMAKE_BINARY_DIR}/fences)
foreach(entry ${WF_SYSTEM_HEADERS})
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 lib)
  list(GET fields 1 owner)
  list(GET fields 2 headers)
  string(REPLACE "," ";" headers "${headers}")
  foreach(header ${headers})
    set(text "#error \"<${header}> belongs to ${owner}: use it through that layer's own interfaces\"\n")
    set(path ${WF_FENCE_DIR}/${lib}/${header})
    # Written only when changed, so a configure does not rebuild every fenced file.
    if(EXISTS ${path})
      file(READ ${path} old)
    else()
      set(old "")
    endif()
    if(NOT old STREQUAL text)
      file(WRITE ${path} "${text}")
    endif()
  endforeach()
  set(WF_OWNER_${lib} ${owner})
  list(APPEND WF_FENCED_LIBS ${lib})
endforeach()

# wf_fence(target [EXCEPT lib...]): the target may not include the headers of any system
# library it does not own (but those after EXCEPT).
function(wf_fence target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXCEPT")
  foreach(lib ${WF_FENCED_LIBS})
    if(NOT WF_OWNER_${lib} STREQUAL target AND NOT lib IN_LIST arg_EXCEPT)
      target_include_directories(${target} BEFORE PRIVATE ${WF_FENCE_DIR}/${lib})
    endif()
  endforeach()
  # Every include is written from the source root, which each layer passes on to its users.
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()
