# quenda_library(<name> [LIBS <targets...>])
# One library per code folder: every .cpp/.h below the folder belongs to it, so adding a file never
# needs a CMake edit. A folder with no sources yet is an INTERFACE library that passes its LIBS on.
function(quenda_library name)
  cmake_parse_arguments(Q "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER srcs EXCLUDE REGEX "/tools/")
  # A sub-folder with a CMakeLists.txt of its own is a library of its own, not part of this one.
  file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(l ${own_lists})
    get_filename_component(sub ${l} DIRECTORY)
    set(kept "")
    foreach(s ${srcs})
      string(FIND "${s}" "${sub}/" at)
      if(NOT at EQUAL 0)
        list(APPEND kept ${s})
      endif()
    endforeach()
    set(srcs ${kept})
  endforeach()
  set(has_cpp FALSE)
  foreach(s ${srcs})
    if(s MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(has_cpp)
    add_library(${name} STATIC ${srcs})
    # moc must run again when the file list changes (a new Q_OBJECT header after a pull); the
    # autogen step of CMake 3.25 does not notice that by itself, so its stamp goes when the list
    # differs from the one of the last configure.
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt)
    set(old_list "")
    if(EXISTS ${list_file})
      file(READ ${list_file} old_list)
    endif()
    if(NOT old_list STREQUAL "${srcs}")
      file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
      file(WRITE ${list_file} "${srcs}")
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${Q_LIBS})
    target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${Q_LIBS})
  endif()
  add_library(quenda::${name} ALIAS ${name})
endfunction()

# quenda_module(<name> [NO_INSTALL] LIBS <targets...>)
# A folder that wraps libraries only some features need, built as modules/libquenda-<name>.so and
# opened on first use (platform/ProgramModule.h) instead of at every start. The folder has this
# CMakeLists.txt of its own, so the library of the folder above leaves its files out. A module links
# only the libraries it wraps, never one of the program's: the program's side of its interface is
# header-only, and nothing of the program (its settings, its singletons) exists in it a second time.
function(quenda_module name)
  cmake_parse_arguments(Q "NO_INSTALL" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(quenda-${name} MODULE ${srcs})
  target_include_directories(quenda-${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(quenda-${name} PRIVATE ${Q_LIBS})
  target_compile_options(quenda-${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(NOT QUENDA_FUZZ)
    # A symbol of the program's own libraries used here by mistake stops the link, not the first use.
    target_link_options(quenda-${name} PRIVATE LINKER:--no-undefined)
  endif()
  set_target_properties(quenda-${name} PROPERTIES
                        LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/modules
                        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  add_dependencies(quenda_modules quenda-${name})
  if(NOT Q_NO_INSTALL)
    install(TARGETS quenda-${name} LIBRARY DESTINATION modules)
  endif()
endfunction()
