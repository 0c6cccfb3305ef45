# krv_add_test(<name> LABEL <label> SOURCES <files...> LIBS <targets...>)
# One Qt Test executable, registered with ctest under its label. Widget tests run
# on the offscreen platform so the suite needs no display; sanitizer builds ignore
# the memory system libraries keep until exit (KRV_LSAN_OPTIONS).
set(KRV_LSAN_OPTIONS "suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
function(krv_add_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "${ARG_LABEL}"
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KRV_SOURCE_DIR=${PROJECT_SOURCE_DIR};KRV_BINARY_DIR=${PROJECT_BINARY_DIR};LSAN_OPTIONS=${KRV_LSAN_OPTIONS}")
endfunction()
