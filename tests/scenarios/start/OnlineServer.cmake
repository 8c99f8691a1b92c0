# Two apps on one vrpark-room server, over the network on 127.0.0.1: each sees the other's
# player. Runs in real time, since the network does not follow the virtual clock.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(here ${CMAKE_CURRENT_LIST_DIR})
math(EXPR seed2 "${SEED} + 1")
# The three run side by side as one pipeline; each writes to its own file, so nothing flows
# between them.
execute_process(
  COMMAND sh -c "exec timeout 12 \"$0\" --port ${PORT} --bind 127.0.0.1 --content \"$1\" >\"$2/room.log\" 2>&1"
          ${ROOM} ${CONTENT} ${WORK}
  COMMAND sh -c "exec \"$0\" --content \"$1\" --settings \"$2/first.db\" --server 127.0.0.1:${PORT} --realtime --seed ${SEED} --seconds 9 --script \"$3\" >\"$2/first.log\" 2>&1"
          ${VRPARK} ${CONTENT} ${WORK} ${here}/online_server_first.client
  COMMAND sh -c "exec \"$0\" --content \"$1\" --settings \"$2/second.db\" --server 127.0.0.1:${PORT} --realtime --seed ${seed2} --seconds 7 --script \"$3\" >\"$2/second.log\" 2>&1"
          ${VRPARK} ${CONTENT} ${WORK} ${here}/online_server_second.client
  RESULTS_VARIABLE results)
foreach(part room first second)
  file(READ ${WORK}/${part}.log text)
  message("--- ${part}\n${text}")
endforeach()
list(GET results 1 first)
list(GET results 2 second)
if(NOT first EQUAL 0 OR NOT second EQUAL 0)
  message(FATAL_ERROR "the apps on the room server failed: ${results}")
endif()
