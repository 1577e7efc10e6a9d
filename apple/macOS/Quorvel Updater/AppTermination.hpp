#pragma once
// Quitting the running copies of the product's application before it is replaced, and removing
// the browser helper's launchd job.

#include <cstdint>
#include <string_view>

namespace qv_installer {

// Asks every running copy with the bundle identifier to quit; aggressively, also kills each
// with /bin/kill -9. Then removes the launchd job with the helper's label (launchctl remove).
// Each tool gets its own wait of at most timeOutInSeconds. True when, at the end, no copy is
// running any more.
bool terminateMainApp(std::string_view withBundleId, std::string_view browserHelperBundleID,
                      std::int64_t timeOutInSeconds, bool aggressively);

}  // namespace qv_installer
