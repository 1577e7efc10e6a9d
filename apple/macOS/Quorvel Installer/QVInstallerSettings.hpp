#pragma once
// The hosts the installer talks to. Both are settings so that a test or a demonstration can
// point the installer at a loopback server; the product's hosts are the defaults.
//
//   QV_DOWNLOAD_HOST  host[:port] of the archive downloads
//   QV_SUPPORT_HOST   host[:port] of the support web page
//
// It also checks the path settings once, before anything reads them.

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

// The path settings (QV_HOME, QV_APPLICATIONS_DIR, QV_TRASH_DIR, QV_LOG_DIR,
// QV_NOTIFICATIONS_DIR, QV_TLS_CA_FILE, QV_CODESIGN_ANCHOR_KEY, QV_XATTR_TOOL,
// QV_LAUNCHCTL_TOOL, TMPDIR, and the base directories XDG_DATA_HOME, XDG_STATE_HOME and
// XDG_RUNTIME_DIR) must be absolute: a relative one would depend on the folder the installer was
// started in, and one that begins with "-" could reach a tool as an option. The
// Trash must not lie inside the application's place (the installer would trash itself into the
// new copy), nor the Applications folder inside the Trash, as spelled or as the folders stand on
// disk (links resolved, a place not made yet judged by its deepest existing folder). Each setting
// that breaks a rule is logged and removed, so that its default applies; for the Trash that is
// the one its place came from (QV_TRASH_DIR, XDG_DATA_HOME, QV_HOME, HOME), judged again with
// the next. The others are put in their lexical normal form ("//", "/./", ".." and a trailing
// "/" taken out; no link is resolved), so that every reader, every comparison and every
// privileged command sees one spelling of each path. Call before anything else but
// spellPathSettings().
void checkPathSettings();

// The part of checkPathSettings() that reads nothing but the environment: settings that are not
// absolute removed, the others in their lexical normal form. What it removed is logged by
// checkPathSettings(), which does this too (a second time changes nothing).
void spellPathSettings();

}  // namespace qv_installer
