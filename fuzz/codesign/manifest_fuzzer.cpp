// Reads arbitrary manifests; whatever reads must write back to the same manifest.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "qv_platform/codesign_manifest.hpp"

namespace cs = qv_platform::codesign;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto manifest = cs::readManifest(std::string_view(reinterpret_cast<const char*>(data), size));
    if (manifest && cs::readManifest(cs::writeManifest(*manifest)) != manifest) std::abort();
    return 0;
}
