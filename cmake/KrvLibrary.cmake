# krv_library(<name> [INTERFACE] SOURCES <files...>)
#
# A library of the program whose headers are included by their path from the source
# root ("db/DataSet.h"), but only by targets that link it. Its headers are linked into
# a folder of the build tree of its own (include/<name>/db/DataSet.h), and that folder,
# not the source root, is its public include folder. So the layers are facts of the
# build: a unit that includes a header of a library it does not link (a lower layer
# reaching up to a higher one) fails to compile.
#
# Headers include each other by their full path too ("device/SerialLink.h"), never by
# a bare sibling name: the staged copy of a header sees only its own library's folder.
function(krv_library name)
  cmake_parse_arguments(ARG "INTERFACE" "" "SOURCES" ${ARGN})
  set(stage ${PROJECT_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${stage})
  if(ARG_INTERFACE)
    add_library(${name} INTERFACE)
    target_sources(${name} INTERFACE ${ARG_SOURCES})
    target_include_directories(${name} INTERFACE ${stage})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${stage})
  endif()
  foreach(source IN LISTS ARG_SOURCES)
    if(NOT source MATCHES "\\.h$")
      continue()
    endif()
    get_filename_component(absolute ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${absolute})
    get_filename_component(folder ${stage}/${relative} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${absolute} ${stage}/${relative} SYMBOLIC)
  endforeach()
endfunction()
