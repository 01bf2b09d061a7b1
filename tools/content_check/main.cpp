// kuji_content_check [--content DIR] [--names FILE] [--strict]
// Loads every asset of a content tree the way the game does and checks what the game asks of it
// by name. Exit 0 when clean, 1 when there are content errors (or pending names with --strict),
// 2 when the command line or the names file is wrong.
#include <iostream>
#include <string>

#include "engine/core/Log.h"
#include "tools/content_check/ContentChecker.h"

namespace {

int Usage(const std::string& problem) {
    if (!problem.empty()) std::cerr << "kuji_content_check: " << problem << "\n";
    std::cerr << "usage: kuji_content_check [--content DIR] [--names FILE] [--strict]\n"
                 "  --content DIR  the content tree to check (default: " KUJI_CONTENT_DIR ")\n"
                 "  --names FILE   the names the game asks for by literal (default: the checker's own)\n"
                 "  --strict       names of features not built yet count as errors\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using kuji::content_check::ContentChecker;
    ContentChecker::Options options{KUJI_CONTENT_DIR, ContentChecker::DefaultNamesFile(), false};
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--strict") {
            options.strict = true;
        } else if ((argument == "--content" || argument == "--names") && i + 1 < argc) {
            (argument == "--content" ? options.content : options.names) = argv[++i];
        } else if (argument == "--help" || argument == "-h") {
            Usage("");
            return 0;
        } else {
            return Usage("unexpected argument \"" + argument + "\"");
        }
    }
    // The engine log repeats every content error; the report below says each one once.
    engine::Log::SetEcho(false);
    kuji::content_check::ContentReport report;
    std::string problem;
    if (!ContentChecker::Run(options, report, problem)) {
        std::cerr << "kuji_content_check: " << problem << "\n";
        return 2;
    }
    report.Print(std::cout, options.strict);
    return report.Failed(options.strict) ? 1 : 0;
}
