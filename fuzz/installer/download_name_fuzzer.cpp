// Takes the file name out of arbitrary download addresses. A name, when there is one, must name
// an entry of the download folder: one path component, never "." or "..", no NUL.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "QVInstallationPipeline.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    const auto name = QVInstallationPipeline::lastPathComponent(url);
    if (!name) return 0;
    if (name->empty() || *name == "." || *name == ".." || name->find('/') != std::string::npos ||
        name->find('\0') != std::string::npos)
        std::abort();
    return 0;
}
