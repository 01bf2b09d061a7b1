#pragma once
#include <unistd.h>

#include <filesystem>

namespace kuji_test {

// File permissions do not bind root, and CI runs as root: for the cases that need them to bind,
// the process works as an ordinary user (nobody) while the scope lasts, owning `tree`. Without
// root this does nothing.
class UnprivilegedScope {
public:
    static constexpr uid_t kNobody = 65534;

    explicit UnprivilegedScope(const std::filesystem::path& tree) {
        if (geteuid() != 0) return;
        std::error_code error;
        Own(tree);
        for (std::filesystem::recursive_directory_iterator it(tree, error), end; !error && it != end;
             it.increment(error))
            Own(it->path());
        dropped_ = setegid(kNobody) == 0 && seteuid(kNobody) == 0;
        if (!dropped_) Restore();
    }
    ~UnprivilegedScope() { Restore(); }
    UnprivilegedScope(const UnprivilegedScope&) = delete;
    UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;

    // False when running as root and the privileges could not be dropped.
    bool Holds() const { return dropped_ || getuid() != 0; }

private:
    static void Own(const std::filesystem::path& path) {
        [[maybe_unused]] int result = lchown(path.c_str(), kNobody, kNobody);
    }
    void Restore() {
        if (getuid() != 0 || geteuid() == 0) return;
        [[maybe_unused]] int user = seteuid(0);
        [[maybe_unused]] int group = setegid(0);
    }

    bool dropped_ = false;
};

}  // namespace kuji_test
