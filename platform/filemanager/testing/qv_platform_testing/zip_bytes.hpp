#pragma once
// The little-endian fields and the CRC of ZIP archives, for the tests that write archives byte by
// byte in the forms that other writers use.

#include <cstdint>
#include <string>

namespace qv_platform_testing {

inline void put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}
inline void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

inline std::uint32_t crc32(const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : data) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A data descriptor, with its signature (16 bytes) or without it (12).
inline std::string dataDescriptor(std::uint32_t crc, std::uint32_t packed, std::uint32_t size, bool signature) {
    std::string out;
    if (signature) put32(out, 0x08074b50);
    put32(out, crc), put32(out, packed), put32(out, size);
    return out;
}

}  // namespace qv_platform_testing
