// Setting damaged files aside and atomic replacement.
#include "platform/services/ServiceFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

#include <unistd.h>

namespace Platform {

namespace fs = std::filesystem;

// File-system failures come back as text, not exceptions: SetAside and WriteAtomically turn an
// error_code or errno into a reason for the caller. Both build the new name by extending the full
// path, so each rename stays within one folder.
std::string ServiceFiles::ErrorText(int code) {
    return std::error_code(code, std::generic_category()).message();
}

fs::path ServiceFiles::SetAside(const fs::path& path, std::string& error) {
    const std::string base = path.string() + ".bad-" + std::to_string(std::time(nullptr));
    fs::path target = base;
    std::error_code ec;
    // Looks at the name itself, so even a dangling link counts as taken; rename would silently
    // replace a file there. A second call within the same second gets "-1".
    for (int n = 1; fs::exists(fs::symlink_status(target, ec)); ++n)
        target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    return target;
}

std::string ServiceFiles::WriteAtomically(const fs::path& path, std::string_view bytes) {
    const fs::path temp = path.string() + ".tmp";
    // Made afresh: a link left under the name is removed, not written through.
    std::error_code ec;
    fs::remove(temp, ec);
    std::FILE* file = std::fopen(temp.c_str(), "wbx");
    if (!file) return "cannot create " + temp.string() + ": " + ErrorText(errno);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
              std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    // Saved before fclose, which may overwrite errno; a close error counts only when the earlier
    // steps succeeded.
    int code = errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok) fs::rename(temp, path, ec);
    if (ok && !ec) return {};
    // Taken before the clean-up below, which reuses ec.
    const std::string reason = ok ? ec.message() : ErrorText(code);
    fs::remove(temp, ec);
    return "cannot write " + path.string() + ": " + reason;
}

}  // namespace Platform
