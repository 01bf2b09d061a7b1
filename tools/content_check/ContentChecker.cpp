/*
 * Runs a whole content check: it reads the names file, loads the content tree, then passes both to
 * each check in turn together with the report, so that everything found lands in one place.
 */
#include "tools/content_check/ContentChecker.h"

#include "engine/core/Log.h"
#include "tools/content_check/CastClipCheck.h"
#include "tools/content_check/ClipTrackCheck.h"
#include "tools/content_check/CatalogueCheck.h"
#include "tools/content_check/CheckContext.h"
#include "tools/content_check/LiteralNames.h"
#include "tools/content_check/LoadedContent.h"
#include "tools/content_check/SoundEffectCheck.h"
#include "tools/content_check/StringTableCheck.h"
#include "tools/content_check/TuningCheck.h"

namespace kuji::content_check {

std::filesystem::path ContentChecker::DefaultNamesFile() { return KUJI_CONTENT_CHECK_NAMES; }

bool ContentChecker::Run(const Options& options, ContentReport& report, std::string& problem) {
    LiteralNames names;
    problem = LiteralNames::Read(options.names, names);
    if (!problem.empty()) return false;
    LoadedContent content(options.content);
    // The checks receive the loaded content through the context, so loading comes first. What
    // loading reports does not stop the run: a result of true means the checks ran, not that the
    // content passed.
    content.Load(report);
    CheckContext context{content, names, report};
    CatalogueCheck::Run(context);
    SoundEffectCheck::Run(context);
    StringTableCheck::Run(context);
    TuningCheck::Run(context);
    CastClipCheck::Run(context);
    ClipTrackCheck::Run(context);
    return true;
}

}  // namespace kuji::content_check
