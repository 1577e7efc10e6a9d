#pragma once
// Runs a test program's tests in a home folder of its own, made in the build tree for this
// process and removed when the tests end: what a test or the code under test writes in the
// user's places (records, locks, the Trash, notification sockets) never reaches the real home
// of the account that runs the suite. The XDG folders that would lead elsewhere are dropped, so
// that each place follows the home; the runtime folder is one of the home's own.

namespace qv_testing {

// Google Test's start and run, inside that home; the tests' exit status.
int runTestsInOwnHome(int argc, char** argv);

}  // namespace qv_testing
