#pragma once
// The little-endian fields and the CRC of ZIP archives, for the tests that write archives byte by
// byte in the forms that other writers use.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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

// An archive of empty files stored from Unix (mode 0644) by those names; `centralBytes`, where
// given, takes the size of its central directory.
inline std::string emptyFilesArchive(const std::vector<std::string>& names, std::size_t* centralBytes = nullptr) {
    std::string out, central;
    for (const auto& name : names) {
        const auto offset = static_cast<std::uint32_t>(out.size());
        const auto length = static_cast<std::uint32_t>(name.size());
        put32(out, 0x04034b50), put16(out, 20), put16(out, 0), put16(out, 0), put32(out, 0);
        put32(out, crc32("")), put32(out, 0), put32(out, 0), put16(out, length), put16(out, 0);
        out += name;
        put32(central, 0x02014b50), put16(central, 0x031e), put16(central, 20), put16(central, 0), put16(central, 0);
        put32(central, 0), put32(central, crc32("")), put32(central, 0), put32(central, 0), put16(central, length);
        put16(central, 0), put16(central, 0), put16(central, 0), put16(central, 0), put32(central, 0100644u << 16);
        put32(central, offset);
        central += name;
    }
    if (centralBytes) *centralBytes = central.size();
    const auto count = static_cast<std::uint32_t>(names.size());
    const auto at = static_cast<std::uint32_t>(out.size());
    out += central;
    put32(out, 0x06054b50), put32(out, 0), put16(out, count), put16(out, count);
    put32(out, static_cast<std::uint32_t>(central.size())), put32(out, at), put16(out, 0);
    return out;
}

// 600 names of 2,045 parts ("000/a/a/…/a"), each just short of PATH_MAX: in about 5 MB they imply
// 1.2 million folders that no entry stands for.
inline std::vector<std::string> deepNames() {
    std::vector<std::string> names;
    for (int k = 0; k < 600; ++k) {
        char first[8];
        std::snprintf(first, sizeof first, "%03d", k);
        std::string name = first;
        for (int part = 1; part < 2045; ++part) name += "/a";
        names.push_back(name);
    }
    return names;
}

}  // namespace qv_platform_testing
