// libFuzzer entry point of one content loader; KUJI_FUZZ_KIND names it ("prefab", "scene", ...).
#include <cstdlib>
#include <memory>

#include "tools/fuzz/ContentFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<kuji::fuzz::ContentFuzz> fuzz = [] {
        kuji::fuzz::ContentFuzz::Kind kind;
        if (!kuji::fuzz::ContentFuzz::KindFromName(KUJI_FUZZ_KIND, kind)) std::abort();
        return std::make_unique<kuji::fuzz::ContentFuzz>(kind);
    }();
    fuzz->Run(data, size);
    return 0;
}
