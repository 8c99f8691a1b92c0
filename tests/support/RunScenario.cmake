# Runs one scenario script through vrpark: cmake -DVRPARK=... -DSCRIPT=... -DCONTENT=... -DFIXTURES=...
# -DWORK=... [-DSEED=N] -P RunScenario.cmake. The run gets a fresh work folder with its own settings file and
# data folder, and no console. A first line "# args: ..." adds vrpark arguments, in which @FIXTURES@,
# @CONTENT@ and @WORK@ stand for those folders. The test fails when vrpark exits non-zero.
cmake_policy(VERSION 3.25)

foreach(v VRPARK SCRIPT CONTENT FIXTURES WORK)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "RunScenario.cmake needs -D${v}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data")

set(extra "")
file(STRINGS "${SCRIPT}" first LIMIT_COUNT 1)
if(first MATCHES "^#[ \t]*args:(.*)$")
  set(line "${CMAKE_MATCH_1}")
  string(CONFIGURE "${line}" line @ONLY)
  separate_arguments(extra UNIX_COMMAND "${line}")
endif()

set(content_args --content "${CONTENT}")
if("--content" IN_LIST extra)
  set(content_args "")
endif()
# A fixed seed, unless the script asks for its own.
if(DEFINED SEED AND NOT "--seed" IN_LIST extra)
  list(APPEND content_args --seed ${SEED})
endif()

# Nothing the app writes may land in the user's own data folder.
set(ENV{XDG_DATA_HOME} "${WORK}/data")
set(ENV{HOME} "${WORK}")

execute_process(
  COMMAND "${VRPARK}" ${content_args} --settings "${WORK}/settings.db" --script "${SCRIPT}" ${extra}
  WORKING_DIRECTORY "${WORK}"
  INPUT_FILE /dev/null
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)

message("${out}")
if(err)
  message("${err}")
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vrpark exited with ${rc} running ${SCRIPT}")
endif()
