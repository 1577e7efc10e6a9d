#pragma once
// The system's query of values by name, for the one name the installer asks: "hw.cputype".
// The processor comes from uname(2) and is reported as the CPU type numbers of the platform the
// installer was designed for: family in the low bits, the 64-bit flag in bit 24.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qv_platform {

inline constexpr std::int32_t kCpuArchAbi64 = 0x01000000;
inline constexpr std::int32_t kCpuTypeX86 = 7;
inline constexpr std::int32_t kCpuTypeArm = 12;
inline constexpr std::int32_t kCpuTypePowerPC = 18;

// The CPU type for a uname machine name ("x86_64", "aarch64", "i686" ...); none for a
// processor family without a number.
std::optional<std::int32_t> cpuTypeForMachine(std::string_view machine);

// Same contract as the system call it stands in for: 0 and the value written on success;
// -1 with errno set (ENOENT for an unknown name, ENOMEM for a buffer too small, EPERM for a new
// value, ENOTSUP when the processor has no CPU type number).
int sysctlbyname(const char* name, void* oldp, std::size_t* oldlenp, const void* newp,
                 std::size_t newlen);

}  // namespace qv_platform
