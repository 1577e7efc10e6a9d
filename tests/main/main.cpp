/*
 * Passes the arguments on and exits with the runner's status: 1 when tests fail or no home could
 * be made.
 */
#include "run_tests.hpp"

int main(int argc, char** argv) { return qv_testing::runTestsInOwnHome(argc, argv); }
