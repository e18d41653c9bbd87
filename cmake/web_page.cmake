# The browser program and its page: build/web/ holds index.html, wordfinch.js/.wasm, the
# resources as one preloaded package (wordfinch.data: a first start reads one file instead of
# hundreds), manifest.webmanifest, sw.js and the icons.
set(WF_WEB_RESOURCES "${PROJECT_SOURCE_DIR}/build/release/resources" CACHE PATH
    "The generated content the page preloads (the desktop build writes it)")
set_property(TARGET wordfinch PROPERTY SOURCES
  ${PROJECT_SOURCE_DIR}/app/web/main.cpp ${WF_APP_DELEGATE_SOURCE})
set_target_properties(wordfinch PROPERTIES SUFFIX ".js")
file(WRITE ${CMAKE_BINARY_DIR}/sdl_js_functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(wordfinch PRIVATE
  "SHELL:-s ALLOW_MEMORY_GROWTH=1"
  "SHELL:-s INITIAL_MEMORY=67108864"
  "SHELL:-s PTHREAD_POOL_SIZE=8"
  "SHELL:-s FORCE_FILESYSTEM=1"
  "SHELL:-s ENVIRONMENT=web,worker"
  "SHELL:-s EXPORTED_FUNCTIONS=['_main','_wf_web_start','_malloc','_free']"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS','ccall','UTF8ToString','stringToNewUTF8']"
  "SHELL:-s EXIT_RUNTIME=0"
  # What SDL2's Emscripten audio calls from its inline JavaScript: the audio context resumed on
  # the first touch or key (browsers keep it suspended until then).
  # (a list in a file: its names start with "$", which no shell or ninja line keeps)
  "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl_js_functions.json"
  -lidbfs.js
  "SHELL:--preload-file ${WF_WEB_RESOURCES}@/resources")

# The page, the manifest, the service worker and the icons, next to the program.
set(WF_WEB_PAGE_DIR ${PROJECT_SOURCE_DIR}/tools/web)
# Debian's Python, which has the imaging module (as the content generators use).
find_program(WF_SYSTEM_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
add_custom_target(wf_web_page ALL
  COMMAND ${WF_SYSTEM_PYTHON} ${WF_WEB_PAGE_DIR}/make_page.py
          --page ${WF_WEB_PAGE_DIR} --resources ${WF_WEB_RESOURCES} --out ${CMAKE_BINARY_DIR}
  DEPENDS wordfinch ${WF_WEB_PAGE_DIR}/index.html ${WF_WEB_PAGE_DIR}/sw.js
          ${WF_WEB_PAGE_DIR}/make_page.py
  COMMENT "The web page, manifest, service worker and icons")
