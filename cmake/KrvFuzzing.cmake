# Fuzz targets for the parsers of outside input, built with libFuzzer.
#
# With KRV_FUZZ=ON and clang, the whole tree is compiled with coverage feedback for
# the fuzzer and with AddressSanitizer and UndefinedBehaviorSanitizer, so the
# libraries a fuzzer links are explored and checked as well as the fuzzer itself. Use a
# build directory of its own for it:
#   CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DKRV_FUZZ=ON -DBUILD_TESTING=ON
#   cmake --build build-fuzz --target <fuzzers>; ctest --test-dir build-fuzz -L fuzz
# With any other compiler, or with KRV_FUZZ off, krv_add_fuzzer does nothing.

option(KRV_FUZZ "Build the libFuzzer targets (clang only) and instrument the tree for them" OFF)
# Bounds of one ctest run of a fuzzer.
set(KRV_FUZZ_SECONDS 15 CACHE STRING "Seconds each fuzzer runs under ctest")
set(KRV_FUZZ_RSS_MB 1024 CACHE STRING "Memory limit of a fuzzer run, in MB")

set(KRV_FUZZ_ACTIVE OFF)
if(KRV_FUZZ)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(KRV_FUZZ_ACTIVE ON)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    # Warning options written for gcc elsewhere in the tree mean nothing to clang.
    add_compile_options(-Wno-unknown-warning-option)
  else()
    message(WARNING "KRV_FUZZ needs clang; the fuzz targets are not built with ${CMAKE_CXX_COMPILER_ID}")
  endif()
endif()

# krv_add_fuzzer(<name> SOURCES <files...> [LIBS <targets...>] [SEEDS <folders or files...>])
# One libFuzzer executable and a ctest test labelled "fuzz" that runs it for
# KRV_FUZZ_SECONDS on a working corpus in the build tree, started from the seeds (which
# it only reads; single seed files are copied into a folder of the build tree, since
# the fuzzer takes folders). Crash inputs land in <build>/<name>-artifacts/.
function(krv_add_fuzzer name)
  if(NOT KRV_FUZZ_ACTIVE)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;SEEDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)

  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  set(artifacts ${CMAKE_CURRENT_BINARY_DIR}/${name}-artifacts/)
  file(MAKE_DIRECTORY ${corpus} ${artifacts})
  set(seed_folders)
  foreach(seed IN LISTS ARG_SEEDS)
    if(IS_DIRECTORY ${seed})
      list(APPEND seed_folders ${seed})
    else()
      get_filename_component(seed_name ${seed} NAME)
      configure_file(${seed} ${CMAKE_CURRENT_BINARY_DIR}/${name}-seeds/${seed_name} COPYONLY)
      list(APPEND seed_folders ${CMAKE_CURRENT_BINARY_DIR}/${name}-seeds)
    endif()
  endforeach()
  list(REMOVE_DUPLICATES seed_folders)
  add_test(NAME ${name}
           COMMAND ${name} -max_total_time=${KRV_FUZZ_SECONDS} -rss_limit_mb=${KRV_FUZZ_RSS_MB}
                   -timeout=10 -artifact_prefix=${artifacts} ${corpus} ${seed_folders})
  math(EXPR timeout "${KRV_FUZZ_SECONDS} * 4 + 60")
  set_tests_properties(${name} PROPERTIES
    LABELS fuzz
    TIMEOUT ${timeout}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KRV_SOURCE_DIR=${PROJECT_SOURCE_DIR};LSAN_OPTIONS=${KRV_LSAN_OPTIONS}")
endfunction()
