# Layers are static libraries made of every source file under their folders, so a new
# file joins its layer without touching the build.
function(tarnwick_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${dir})
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
      list(APPEND files ${found})
    endif()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# tarnwick_layer(<target> FOLDERS <folder>... [EXCLUDE <folder>...])
# The layer made of the folders under src/ (missing ones skipped), less the EXCLUDE folders
# below them, which are layers of their own. Its headers are reachable by their path from
# src/ ("platform/sql/Driver.h") only to the targets that link it: its include root is a
# folder of the build holding a link to each of its headers and nothing else, so code that
# includes a layer it does not link fails to compile.
function(tarnwick_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;EXCLUDE")
  set(src ${PROJECT_SOURCE_DIR}/src)
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${root})
  set(sources)
  foreach(folder IN LISTS arg_FOLDERS)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${src} ${src}/${folder}/*.cpp ${src}/${folder}/*.h)
    foreach(excluded IN LISTS arg_EXCLUDE)
      list(FILTER files EXCLUDE REGEX "^${excluded}/")
    endforeach()
    foreach(file IN LISTS files)
      if(file MATCHES "\\.cpp$")
        list(APPEND sources ${src}/${file})
      else()
        get_filename_component(dir ${root}/${file} DIRECTORY)
        file(MAKE_DIRECTORY ${dir})
        file(CREATE_LINK ${src}/${file} ${root}/${file} SYMBOLIC)
      endif()
    endforeach()
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${root})
endfunction()
