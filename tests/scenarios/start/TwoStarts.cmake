# Two runs of vrpark on one settings file: the second start resumes where the first one ended.
# cmake -DVRPARK=... -DCONTENT=... -DWORK=... -DSEED=N -P TwoStarts.cmake
foreach(v VRPARK CONTENT WORK SEED)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "TwoStarts.cmake needs -D${v}=...")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data")
set(ENV{XDG_DATA_HOME} "${WORK}/data")
set(ENV{HOME} "${WORK}")
foreach(script two_starts.vrs two_starts_again.vrs.in)
  execute_process(
    COMMAND "${VRPARK}" --content "${CONTENT}" --settings "${WORK}/settings.db" --seed ${SEED}
            --script "${CMAKE_CURRENT_LIST_DIR}/${script}"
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
