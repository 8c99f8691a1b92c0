/*
 * Hands the command line to room::RunRoomServer and returns its result as the exit code.
 */
#include "app/room/RoomServerApp.h"

int main(int argc, char** argv) { return room::RunRoomServer(argc, argv); }
