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

# A main module of the machine: every platform function is there for the programs, whoever
# calls it, and it exports what they import.
function(morvel_main_module target source)
  add_executable(${target} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${source})
  target_link_libraries(${target} PRIVATE -Wl,--whole-archive morvel_machine -Wl,--no-whole-archive)
  target_link_options(${target} PRIVATE "@${imports}" -sMAIN_MODULE=2 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
                                        -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=8388608 ${ARGN})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${imports})
  add_dependencies(${target} morvel_web_imports)
  morvel_warnings(${target})
endfunction()

morvel_main_module(morvel_web WebMain.cpp
  -sENVIRONMENT=worker -sMODULARIZE=1 -sEXPORT_NAME=createMorvel
  -sFORCE_FILESYSTEM=1 "-sEXPORTED_RUNTIME_METHODS=['FS']"
  "SHELL:--js-library ${CMAKE_CURRENT_LIST_DIR}/webio.js")
set_target_properties(morvel_web PROPERTIES OUTPUT_NAME morvel SUFFIX ".js"
                                            RUNTIME_OUTPUT_DIRECTORY ${MORVEL_SITE})
set_property(TARGET morvel_web APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/webio.js)

# The page's own files beside the machine.
file(GLOB page_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*.html ${PROJECT_SOURCE_DIR}/web/*.js
                                        ${PROJECT_SOURCE_DIR}/web/*.css)
foreach(file ${page_files})
  get_filename_component(name ${file} NAME)
  configure_file(${file} ${MORVEL_SITE}/${name} COPYONLY)
endforeach()
# The service worker that isolates the page on a host that sends no isolation headers, from the
# npm package web/package-lock.json names (tools/web.sh installs it).
set(isolating_worker ${PROJECT_SOURCE_DIR}/web/node_modules/coi-serviceworker/coi-serviceworker.min.js)
if(NOT EXISTS ${isolating_worker})
  message(FATAL_ERROR "${isolating_worker} is missing: run npm ci in web/ (tools/web.sh does)")
endif()
configure_file(${isolating_worker} ${MORVEL_SITE}/coi-serviceworker.min.js COPYONLY)
# The zip writer of the drive's download, with its licence.
set(zip_writer ${PROJECT_SOURCE_DIR}/web/node_modules/fflate)
if(NOT EXISTS ${zip_writer}/umd/index.js)
  message(FATAL_ERROR "${zip_writer} is missing: run npm ci in web/ (tools/web.sh does)")
endif()
configure_file(${zip_writer}/umd/index.js ${MORVEL_SITE}/fflate.js COPYONLY)
configure_file(${zip_writer}/LICENSE ${MORVEL_SITE}/fflate.LICENSE.txt COPYONLY)

# The same machine for node, headless, for the tests (host/web/NodeMain.cpp).
morvel_main_module(morvel_node NodeMain.cpp -sENVIRONMENT=node -sNODERAWFS=1)
set_target_properties(morvel_node PROPERTIES OUTPUT_NAME morvel-node SUFFIX ".js"
                                             RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node)
