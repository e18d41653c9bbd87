# Interface and word pictures. Included by tools/content/CMakeLists.txt, which
# owns the wf_generated_content target; this file only defines the command and its stamp.
#   include(${CMAKE_CURRENT_SOURCE_DIR}/art/art.cmake)
#   -> WF_ART_STAMP: add it to the DEPENDS of wf_generated_content.
find_program(WF_SYSTEM_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
set(_wf_art_dir ${CMAKE_CURRENT_LIST_DIR})
set(_wf_art_series ${PROJECT_SOURCE_DIR}/resources/series)
file(GLOB _wf_art_scripts CONFIGURE_DEPENDS ${_wf_art_dir}/*.py)
file(GLOB _wf_art_books CONFIGURE_DEPENDS ${_wf_art_series}/book*.json)
set(WF_ART_STAMP ${CMAKE_BINARY_DIR}/resources/.art.stamp)
# A contact sheet per book, for looking the word pictures over in one picture each.
set(WF_ART_SHEETS ${CMAKE_BINARY_DIR}/content_review)
add_custom_command(
  OUTPUT ${WF_ART_STAMP}
  COMMAND ${_wf_with_fonts} ${WF_SYSTEM_PYTHON} ${_wf_art_dir}/generate_art.py
          --series ${_wf_art_series} --out ${CMAKE_BINARY_DIR}/resources --jobs 8 --sheets ${WF_ART_SHEETS}
  COMMAND ${CMAKE_COMMAND} -E touch ${WF_ART_STAMP}
  DEPENDS ${_wf_art_scripts} ${_wf_art_books} ${_wf_art_series}/pictures.json ${_wf_label_fonts}
  COMMENT "Drawing interface and word pictures"
  VERBATIM)
add_test(NAME content_art_generator
         COMMAND ${WF_SYSTEM_PYTHON} -m unittest -q test_generate_art
         WORKING_DIRECTORY ${_wf_art_dir})
set_tests_properties(content_art_generator PROPERTIES LABELS unit ENVIRONMENT WF_LABEL_FONTS=${_wf_fonts})
# The drawn pictures fit the room their screens give them, and the texts over them stand out.
if(WF_GENERATE_CONTENT)
  add_test(NAME content.layout
           COMMAND ${WF_SYSTEM_PYTHON} ${_wf_art_dir}/check_layout.py --ui ${CMAKE_BINARY_DIR}/resources/ui
                   --catalogue ${CMAKE_BINARY_DIR}/resources/strings.plist)
  set_tests_properties(content.layout PROPERTIES LABELS content ENVIRONMENT WF_LABEL_FONTS=${_wf_fonts})
endif()
