# Installs the program twice into one folder, the second time over a database the
# shop has filled: that database must come through unchanged, and a folder without one
# must get the fresh database.
# Run as: cmake -DBUILD=<build dir> -DWORK=<scratch folder> -P InstallKeepsDatabase.cmake
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${WORK}" OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed OR NOT EXISTS "${WORK}/data/archive.gdb")
  message(FATAL_ERROR "the first installation did not lay down data/archive.gdb")
endif()
file(WRITE "${WORK}/data/archive.gdb" "the shop's own records")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${WORK}" OUTPUT_QUIET RESULT_VARIABLE failed)
file(READ "${WORK}/data/archive.gdb" kept)
if(failed OR NOT kept STREQUAL "the shop's own records")
  message(FATAL_ERROR "installing again replaced the shop's database")
endif()
file(REMOVE_RECURSE "${WORK}")
