# The browser machine's main module and its page (see CMakeLists.txt beside this file).
# What the programs import, from their side modules once they are linked.
get_property(programs GLOBAL PROPERTY MORVEL_PROGRAMS)
set(imports ${CMAKE_BINARY_DIR}/imports.rsp)
set(program_files)
foreach(program ${programs})
  list(APPEND program_files $<TARGET_FILE:${program}>)
endforeach()
add_custom_command(OUTPUT ${imports}
  COMMAND node ${PROJECT_SOURCE_DIR}/tools/web-imports.js ${imports} ${program_files}
  DEPENDS ${programs} ${PROJECT_SOURCE_DIR}/tools/web-imports.js
  COMMENT "Listing what the programs import from the machine"
  VERBATIM)
add_custom_target(morvel_web_imports DEPENDS ${imports})

add_executable(morvel_web ${CMAKE_CURRENT_LIST_DIR}/WebMain.cpp)
set_target_properties(morvel_web PROPERTIES OUTPUT_NAME morvel SUFFIX ".js"
                                            RUNTIME_OUTPUT_DIRECTORY ${MORVEL_SITE})
# The whole machine: every platform function is there for the programs, whoever calls it.
target_link_libraries(morvel_web PRIVATE -Wl,--whole-archive morvel_machine -Wl,--no-whole-archive)
target_link_options(morvel_web PRIVATE "@${imports}"
  -sMAIN_MODULE=2 -sENVIRONMENT=worker -sMODULARIZE=1 -sEXPORT_NAME=createMorvel
  -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=8388608
  -sFORCE_FILESYSTEM=1 "-sEXPORTED_RUNTIME_METHODS=['FS']"
  "SHELL:--js-library ${CMAKE_CURRENT_LIST_DIR}/webio.js")
set_property(TARGET morvel_web APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/webio.js ${imports})
add_dependencies(morvel_web morvel_web_imports)
morvel_warnings(morvel_web)

# The page's own files beside the machine.
file(GLOB page_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*.html ${PROJECT_SOURCE_DIR}/web/*.js
                                        ${PROJECT_SOURCE_DIR}/web/*.css)
foreach(file ${page_files})
  get_filename_component(name ${file} NAME)
  configure_file(${file} ${MORVEL_SITE}/${name} COPYONLY)
endforeach()

# The same machine for node, headless, for the tests (host/web/NodeMain.cpp).
add_executable(morvel_node ${CMAKE_CURRENT_LIST_DIR}/NodeMain.cpp)
set_target_properties(morvel_node PROPERTIES OUTPUT_NAME morvel-node SUFFIX ".js"
                                             RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node)
target_link_libraries(morvel_node PRIVATE -Wl,--whole-archive morvel_machine -Wl,--no-whole-archive)
target_link_options(morvel_node PRIVATE "@${imports}"
  -sMAIN_MODULE=2 -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=8388608)
set_property(TARGET morvel_node APPEND PROPERTY LINK_DEPENDS ${imports})
add_dependencies(morvel_node morvel_web_imports)
morvel_warnings(morvel_node)
