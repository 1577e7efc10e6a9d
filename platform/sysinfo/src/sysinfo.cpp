/*
 * Answers the query through checks in a fixed order: the name, an attempted write, the processor,
 * then the caller's buffer. The machine name from uname goes through cpuTypeForMachine, whose
 * empty result becomes ENOTSUP. The caller's memory stays untouched on each path that returns -1.
 */
#include "qv_platform/sysinfo.hpp"

#include <sys/utsname.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace qv_platform {

std::optional<std::int32_t> cpuTypeForMachine(std::string_view machine) {
    struct Entry {
        std::string_view machine;
        std::int32_t type;
    };
    // The 64-bit flag is OR-ed onto the family number: "x86_64" gives 7 | 0x01000000 = 0x01000007.
    static constexpr Entry kTable[] = {
        {"x86_64", kCpuTypeX86 | kCpuArchAbi64},
        {"amd64", kCpuTypeX86 | kCpuArchAbi64},
        {"aarch64", kCpuTypeArm | kCpuArchAbi64},
        {"arm64", kCpuTypeArm | kCpuArchAbi64},
        {"ppc64", kCpuTypePowerPC | kCpuArchAbi64},
        {"ppc64le", kCpuTypePowerPC | kCpuArchAbi64},
        {"ppc", kCpuTypePowerPC},
    };
    for (const auto& e : kTable)
        if (machine == e.machine) return e.type;
    // 32-bit families come in several spellings: i386 … i686, armv6l, armv7l, armv8l.
    if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86") return kCpuTypeX86;
    // substr clips to the length, so a shorter or empty name just fails to match.
    if (machine.substr(0, 4) == "armv" || machine == "arm") return kCpuTypeArm;
    return std::nullopt;
}

int sysctlbyname(const char* name, void* oldp, std::size_t* oldlenp, const void* newp,
                 std::size_t newlen) {
    if (name == nullptr || std::strcmp(name, "hw.cputype") != 0) {
        errno = ENOENT;
        return -1;
    }
    if (newp != nullptr || newlen != 0) {
        errno = EPERM;
        return -1;
    }
    utsname uts{};
    // uname has set errno itself.
    if (uname(&uts) != 0) return -1;
    const auto type = cpuTypeForMachine(uts.machine);
    if (!type) {
        errno = ENOTSUP;
        return -1;
    }
    if (oldlenp == nullptr) {
        errno = EINVAL;
        return -1;
    }
    // The incoming *oldlenp is ignored here, so a size query succeeds whatever it holds.
    if (oldp == nullptr) {  // size query
        *oldlenp = sizeof(std::int32_t);
        return 0;
    }
    if (*oldlenp < sizeof(std::int32_t)) {
        errno = ENOMEM;
        return -1;
    }
    std::memcpy(oldp, &*type, sizeof(std::int32_t));
    *oldlenp = sizeof(std::int32_t);
    return 0;
}

}  // namespace qv_platform
