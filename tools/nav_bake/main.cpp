// kuji_nav_bake [--content DIR] [--check]
// Bakes the navigation mesh of every map of a content tree into its NavMeshes folder, so that the
// game reads them at level load instead of building them; --check writes nothing and fails when a
// bake is missing, stale or left over. Exit 0 when done (or up to date), 1 when not, 2 when the
// command line is wrong.
#include <iostream>
#include <string>

#include "engine/core/Log.h"
#include "tools/nav_bake/NavBaker.h"

namespace {

int Usage(const std::string& problem) {
    if (!problem.empty()) std::cerr << "kuji_nav_bake: " << problem << "\n";
    std::cerr << "usage: kuji_nav_bake [--content DIR] [--check]\n"
                 "  --content DIR  the content tree whose maps are baked (default: " KUJI_CONTENT_DIR ")\n"
                 "  --check        write nothing; exit 1 when a map's bake is missing or out of date\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string content = KUJI_CONTENT_DIR;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--check") {
            check = true;
        } else if (argument == "--content" && i + 1 < argc) {
            content = argv[++i];
        } else if (argument == "--help" || argument == "-h") {
            Usage("");
            return 0;
        } else {
            return Usage("unexpected argument \"" + argument + "\"");
        }
    }
    // Loading the scene logs a good deal; the report below says what matters.
    engine::Log::SetEcho(false);
    kuji::nav_bake::NavBaker baker(content);
    kuji::nav_bake::NavBaker::Report report = check ? baker.Check() : baker.Bake();
    (report.Ok() ? std::cout : std::cerr) << report.Text();
    return report.Ok() ? 0 : 1;
}
