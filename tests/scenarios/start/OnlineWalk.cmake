# Two users on one vrpark-room server over 127.0.0.1: the second walks 3 m, and the first sees
# the other's body within 0.2 m of where the walker has it, turned within 3 degrees of how the
# walker has it, though the first looks away. Real time, as the network runs.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(here ${CMAKE_CURRENT_LIST_DIR})
math(EXPR seed2 "${SEED} + 1")
execute_process(
  COMMAND sh -c "exec timeout 10 \"$0\" --port ${PORT} --bind 127.0.0.1 --content \"$1\" >\"$2/room.log\" 2>&1"
          ${ROOM} ${CONTENT} ${WORK}
  COMMAND sh -c "exec \"$0\" --content \"$1\" --settings \"$2/first.db\" --server 127.0.0.1:${PORT} --realtime --seed ${SEED} --seconds 7 --script \"$3\" >\"$2/first.log\" 2>&1"
          ${VRPARK} ${CONTENT} ${WORK} ${here}/online_walk_first.client
  COMMAND sh -c "exec \"$0\" --content \"$1\" --settings \"$2/second.db\" --server 127.0.0.1:${PORT} --realtime --seed ${seed2} --seconds 7 --script \"$3\" >\"$2/second.log\" 2>&1"
          ${VRPARK} ${CONTENT} ${WORK} ${here}/online_walk_second.client
  RESULTS_VARIABLE results)
foreach(part room first second)
  file(READ ${WORK}/${part}.log text)
  set(${part}_log "${text}")
  message("--- ${part}\n${text}")
endforeach()
list(GET results 1 first)
list(GET results 2 second)
if(NOT first EQUAL 0 OR NOT second EQUAL 0)
  message(FATAL_ERROR "the apps on the room server failed: ${results}")
endif()

# "PATH at (x, y, z)" as millimetres, from the first or the last such line of a log.
set(number "(-?[0-9]+\\.[0-9][0-9][0-9])")
function(position_mm log path which out)
  string(REGEX MATCHALL "${path} at \\(${number}, ${number}, ${number}\\)" lines "${log}")
  if(NOT lines)
    message(FATAL_ERROR "no position of ${path} in the log")
  endif()
  list(GET lines ${which} line)
  string(REGEX MATCH "\\(${number}, ${number}, ${number}\\)" _ "${line}")
  set(mm "")
  foreach(i 1 2 3)
    string(REPLACE "." "" v "${CMAKE_MATCH_${i}}")
    math(EXPR v "${v}")
    list(APPEND mm ${v})
  endforeach()
  set(${out} ${mm} PARENT_SCOPE)
endfunction()
# The yaw of "PATH at (...), rotation (x, y, z)" in thousandths of a degree, from the last such line.
function(yaw_millidegrees log path out)
  string(REGEX MATCHALL "${path} at \\([^)]*\\), rotation \\(${number}, ${number}, ${number}\\)" lines "${log}")
  if(NOT lines)
    message(FATAL_ERROR "no rotation of ${path} in the log")
  endif()
  list(GET lines -1 line)
  string(REGEX MATCH "rotation \\(${number}, ${number}, ${number}\\)" _ "${line}")
  string(REPLACE "." "" v "${CMAKE_MATCH_2}")
  math(EXPR v "${v}")
  set(${out} ${v} PARENT_SCOPE)
endfunction()
function(distance_sq_mm a b out)
  set(sum 0)
  foreach(i 0 1 2)
    list(GET a ${i} u)
    list(GET b ${i} v)
    math(EXPR sum "${sum} + (${u} - ${v}) * (${u} - ${v})")
  endforeach()
  set(${out} ${sum} PARENT_SCOPE)
endfunction()

position_mm("${second_log}" "QAV/Body" 0 start)
position_mm("${second_log}" "QAV/Body" -1 walked)
position_mm("${first_log}" "QAV \\(remote\\)/Body" -1 seen)
distance_sq_mm("${start}" "${walked}" walk)
distance_sq_mm("${walked}" "${seen}" gap)
message("walker from ${start} to ${walked} mm; the other user sees it at ${seen} mm")
if(walk LESS 7840000)  # 2.8 m
  message(FATAL_ERROR "the walker did not walk 3 m (squared distance ${walk} mm^2)")
endif()
if(gap GREATER 40000)  # 0.2 m
  message(FATAL_ERROR "the other user sees the walker's body ${gap} mm^2 (squared) away from where it is")
endif()
yaw_millidegrees("${second_log}" "QAV/Body" faces)
yaw_millidegrees("${first_log}" "QAV \\(remote\\)/Body" seen_facing)
math(EXPR turn "((${faces} - ${seen_facing}) % 360000 + 360000) % 360000")
if(turn GREATER 180000)
  math(EXPR turn "360000 - ${turn}")
endif()
message("the walker faces ${faces} millidegrees; the other user sees it face ${seen_facing}")
if(turn GREATER 3000)  # 3 degrees
  message(FATAL_ERROR "the other user sees the walker's body turned ${turn} millidegrees from how it faces")
endif()
