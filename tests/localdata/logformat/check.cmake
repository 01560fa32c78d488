# Compiles good.cpp (must pass) and bad.cpp (must fail on its format) with
# -Werror=format against WriteLog.h.
foreach(kind good bad)
  execute_process(
    COMMAND ${CXX} -std=c++17 -fsyntax-only -Wformat -Werror=format -I${INCLUDE} ${SOURCES}/${kind}.cpp
    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(kind STREQUAL "good" AND NOT rc EQUAL 0)
    message(FATAL_ERROR "a matching WriteLog call does not compile:\n${err}")
  endif()
  if(kind STREQUAL "bad")
    if(rc EQUAL 0)
      message(FATAL_ERROR "a mismatched WriteLog format compiles")
    endif()
    if(NOT err MATCHES "format")
      message(FATAL_ERROR "bad.cpp failed for another reason:\n${err}")
    endif()
  endif()
endforeach()
