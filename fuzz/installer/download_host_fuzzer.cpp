// Checks arbitrary host settings. A setting taken as valid must make an address whose host and
// port are exactly the setting and whose scheme, user, path, query and fragment it cannot touch,
// as an independent URL parser (libcurl's, the one that fetches it) reads the address.
#include <curl/curl.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "QVInstallerSettings.hpp"

namespace {

constexpr std::string_view kPath = "/mac/Quorvel-latest-x86_64.zip";

std::string part(CURLU* url, CURLUPart which) {
    char* value = nullptr;
    if (curl_url_get(url, which, &value, 0) != CURLUE_OK) return "<none>";
    std::string out = value ? value : "<none>";
    curl_free(value);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string host(reinterpret_cast<const char*>(data), size);
    if (!qv_installer::isValidHost(host)) return 0;
    if (host.find('\0') != std::string::npos) std::abort();
    const std::string address = "https://" + host + std::string(kPath);
    CURLU* url = curl_url();
    if (!url) return 0;
    if (curl_url_set(url, CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) {
        // curl refuses some texts we let through (a port above 65535, say): the download then
        // fails, which is safe. What it accepts must mean what we meant.
        curl_url_cleanup(url);
        return 0;
    }
    const std::string port = part(url, CURLUPART_PORT);
    if (part(url, CURLUPART_SCHEME) != "https" || part(url, CURLUPART_USER) != "<none>" ||
        part(url, CURLUPART_PATH) != kPath || part(url, CURLUPART_QUERY) != "<none>" ||
        part(url, CURLUPART_FRAGMENT) != "<none>")
        std::abort();
    // The host is the setting, case aside. curl writes IPv4 and IPv6 addresses in their normal
    // form ("0" becomes "0.0.0.0", "0x7f.1" becomes "127.0.0.1"), so only names are compared.
    const bool numeric = host.front() == '[' || (host.front() >= '0' && host.front() <= '9' &&
                                                 host.find_first_not_of("0123456789abcdefABCDEFxX.:") == std::string::npos);
    if (numeric) {
        curl_url_cleanup(url);
        return 0;
    }
    const auto colon = host.find(':');
    std::string name;
    for (const char c : host.substr(0, colon)) name += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    std::string parsedName;
    for (const char c : part(url, CURLUPART_HOST)) parsedName += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    // The port as a number: curl drops leading zeros.
    const std::string ourPort = colon == std::string::npos ? "<none>" : std::to_string(std::stoul(host.substr(colon + 1)));
    if (parsedName != name || port != ourPort) std::abort();
    curl_url_cleanup(url);
    return 0;
}
