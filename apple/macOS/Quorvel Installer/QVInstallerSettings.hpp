#pragma once
// The hosts the installer talks to. Both are settings so that a test or a demonstration can
// point the installer at a loopback server; the product's hosts are the defaults.
//
//   QV_DOWNLOAD_HOST  host[:port] of the archive downloads
//   QV_SUPPORT_HOST   host[:port] of the support web page

#include <optional>
#include <string>
#include <string_view>

namespace qv_installer {

inline constexpr const char* kDefaultDownloadHost = "downloads.quorvel.com";
inline constexpr const char* kDefaultSupportHost = "support.quorvel.com";

// A host name, an IPv4 address or a bracketed IPv6 address, with an optional port: nothing
// that could change the path, user or scheme of the address it goes into.
bool isValidHost(std::string_view host);

// The setting's value when it is a valid host, else the default (an invalid value is logged).
std::string downloadHost();
std::string supportHost();

}  // namespace qv_installer
