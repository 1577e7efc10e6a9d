// Compiles arbitrary requirement texts and evaluates what compiles over a fixed signature.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "qv_platform/codesign.hpp"
#include "requirement_internal.hpp"

namespace cs = qv_platform::codesign;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once, on the first call, and const, so no input can change what later inputs are
    // evaluated against.
    static const cs::Manifest manifest = [] {
        cs::Manifest m;
        m.identifier = "com.example.app";
        m.teamIdentifier = "TEAM1";
        m.certificates = {{{{"OU", "TEAM1"}, {"CN", "Leaf"}}, {"1.2.840.113635.100.6.1.13"}, {}},
                          {{{"CN", "Issuer"}}, {"1.2.840.113635.100.6.2.6"}, {}}};
        return m;
    }();
    cs::RequirementRef requirement;
    const cs::Status status =
        cs::createRequirement(std::string_view(reinterpret_cast<const char*>(data), size), 0, requirement);
    // Status and object must agree: ok without a requirement, or a failure that still hands one
    // out, aborts.
    if ((status == cs::status::ok) != static_cast<bool>(requirement)) std::abort();
    // The result is dropped because either answer is acceptable; running the evaluation is the
    // check.
    if (requirement) cs::evaluateRequirement(*requirement, manifest);
    return 0;
}
