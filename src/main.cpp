/*
 * Hands the command-line arguments to the application's entry point and returns its exit code.
 */
#include "app/lib/run.hpp"

int main(int argc, char** argv) { return ostrel::app::entry_main(argc, argv); }
