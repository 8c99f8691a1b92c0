# Two runs of vrpark on one settings file, each on its own script, both on the app's content:
# cmake -DVRPARK=... -DCONTENT=... -DWORK=... -DFIRST=... -DSECOND=... -P TwoRuns.cmake
foreach(v VRPARK CONTENT WORK FIRST SECOND)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "TwoRuns.cmake needs -D${v}=...")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data")
set(ENV{XDG_DATA_HOME} "${WORK}/data")
set(ENV{HOME} "${WORK}")
foreach(script "${FIRST}" "${SECOND}")
  execute_process(
    COMMAND "${VRPARK}" --content "${CONTENT}" --settings "${WORK}/settings.db" --script "${script}"
    WORKING_DIRECTORY "${WORK}"
    INPUT_FILE /dev/null
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE rc)
  message("${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "vrpark exited with ${rc} running ${script}")
  endif()
endforeach()
