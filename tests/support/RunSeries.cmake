# Runs of vrpark one after the other on one settings file, each script in turn.
# cmake -DVRPARK=... -DCONTENT=... -DWORK=... "-DSCRIPTS=a.vrs|b.vrs.in" [-DSEED=N] -P RunSeries.cmake
foreach(v VRPARK CONTENT WORK SCRIPTS)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "RunSeries.cmake needs -D${v}=...")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data")
set(ENV{XDG_DATA_HOME} "${WORK}/data")
set(ENV{HOME} "${WORK}")
string(REPLACE "|" ";" scripts "${SCRIPTS}")
set(seed_args "")
if(DEFINED SEED)
  set(seed_args --seed ${SEED})
endif()
foreach(script ${scripts})
  execute_process(
    COMMAND "${VRPARK}" --content "${CONTENT}" --settings "${WORK}/settings.db" ${seed_args}
            --script "${script}"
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
