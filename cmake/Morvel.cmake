# Build helpers shared by the whole tree.

# The warnings on our own code; errors with MORVEL_WERROR.
function(morvel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(MORVEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The platform interface: headers only, the root of the tree on the include path.
add_library(morvel_platform INTERFACE)
target_include_directories(morvel_platform INTERFACE ${PROJECT_SOURCE_DIR})

# A library of the system's own code, linked into every program that uses it: static, with
# hidden symbols, so that each program image carries its own copy.
function(morvel_system_library name)
  add_library(${name} STATIC ${ARGN})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PUBLIC morvel_platform)
  morvel_warnings(${name})
endfunction()

# A program image: a shared object that binds only to the machine (a wasm side module in the
# browser build), installed in a drive under its DOS path.
#   morvel_program(target DRIVE dir DOSPATH path SOURCES ... [LIBRARIES ...])
function(morvel_program target)
  cmake_parse_arguments(P "" "DRIVE;DOSPATH" "SOURCES;LIBRARIES" ${ARGN})
  if(MORVEL_WEB)
    # A wasm side module: the machine's functions are bound when the machine loads it.
    add_executable(${target} ${P_SOURCES})
    set_target_properties(${target} PROPERTIES SUFFIX ".wasm" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/images)
    target_link_libraries(${target} PRIVATE ${P_LIBRARIES} morvel_platform)
    target_link_options(${target} PRIVATE -sSIDE_MODULE=2 -sEXPORTED_FUNCTIONS=_dosProgramMain)
    set_property(GLOBAL APPEND PROPERTY MORVEL_PROGRAMS ${target})
  else()
    add_library(${target} MODULE ${P_SOURCES})
    set_target_properties(${target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/images)
    target_link_libraries(${target} PRIVATE ${P_LIBRARIES} morvel_platform morvel_machine)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
    # An image is only ever loaded into a process that holds the machine already, and the drive
    # it lies in is installed as it is: no path of the build tree goes with it.
    set_target_properties(${target} PROPERTIES SKIP_BUILD_RPATH ON)
  endif()
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  morvel_warnings(${target})
  get_filename_component(dir ${P_DRIVE}/${P_DOSPATH} DIRECTORY)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${P_DRIVE}/${P_DOSPATH}
    VERBATIM)
endfunction()
