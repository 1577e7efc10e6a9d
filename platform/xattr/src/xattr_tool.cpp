// qv-xattr: removes an extended attribute from files, the part of the system's xattr tool that
// the installer uses:
//
//   qv-xattr [-r] -d <attribute> <path>...
//
// Attribute names without a namespace live in the user namespace ("com.apple.quarantine" is
// stored as "user.com.apple.quarantine"). An item without the attribute is reported as
// "xattr: <path>: No such xattr: <attribute>"; every problem goes to standard error, and the
// exit status is 1 when there was any. With -r the folder's contents are handled too (symbolic
// links below the top are skipped: Linux keeps no user attributes on them).

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int usage() {
    std::fputs("usage: xattr [-r] -d attr_name file [file ...]\n", stderr);
    return 2;
}

std::string storedName(const std::string& attribute) {
    for (const char* ns : {"user.", "trusted.", "security.", "system."})
        if (attribute.rfind(ns, 0) == 0) return attribute;
    return "user." + attribute;
}

bool removeFrom(const std::filesystem::path& path, const std::string& attribute, const std::string& stored) {
    if (removexattr(path.c_str(), stored.c_str()) == 0) return true;
    if (errno == ENODATA)
        std::fprintf(stderr, "xattr: %s: No such xattr: %s\n", path.c_str(), attribute.c_str());
    else
        std::fprintf(stderr, "xattr: %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
}

bool removeRecursively(const std::filesystem::path& top, const std::string& attribute, const std::string& stored) {
    bool ok = removeFrom(top, attribute, stored);
    std::error_code error;
    if (!std::filesystem::is_directory(top, error)) return ok;
    std::filesystem::recursive_directory_iterator it(top, error), end;
    if (error) {
        std::fprintf(stderr, "xattr: %s: %s\n", top.c_str(), error.message().c_str());
        return false;
    }
    for (; it != end; it.increment(error)) {
        if (error) {
            std::fprintf(stderr, "xattr: %s: %s\n", top.c_str(), error.message().c_str());
            return false;
        }
        if (it->is_symlink(error)) continue;
        ok = removeFrom(it->path(), attribute, stored) && ok;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    bool recursive = false;
    bool remove = false;
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        }
        for (const char* c = argv[i] + 1; *c; ++c) {
            if (*c == 'r')
                recursive = true;
            else if (*c == 'd')
                remove = true;
            else
                return usage();
        }
    }
    if (!remove || argc - i < 2) return usage();
    const std::string attribute = argv[i++];
    const std::string stored = storedName(attribute);
    bool ok = true;
    for (; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        struct stat st{};
        if (stat(path.c_str(), &st) != 0) {
            std::fprintf(stderr, "xattr: No such file: %s\n", path.c_str());
            ok = false;
            continue;
        }
        ok = (recursive ? removeRecursively(path, attribute, stored) : removeFrom(path, attribute, stored)) && ok;
    }
    return ok ? 0 : 1;
}
