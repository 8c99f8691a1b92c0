/*
 * Hands the command line to runner::RunMain and returns its result as the exit code.
 */
#include "app/runner/Runner.h"

int main(int argc, char** argv) { return runner::RunMain(argc, argv); }
