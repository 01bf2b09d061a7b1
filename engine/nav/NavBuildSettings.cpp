/*
 * Ties the members of NavBuildSettings to text keys on a record builder, so that code working on
 * records can reach them by name. The keys are spelled like the members, and a setting added to
 * the struct needs its own line here before the builder knows of it.
 */
#include "engine/nav/NavBuildSettings.h"

#include "engine/core/Serialization.h"

namespace engine {

void NavBuildSettings::Describe(RecordBuilder<NavBuildSettings>& b) {
    b.Field("agentRadius", &NavBuildSettings::agentRadius)
        .Field("agentHeight", &NavBuildSettings::agentHeight)
        .Field("agentMaxClimb", &NavBuildSettings::agentMaxClimb)
        .Field("agentMaxSlope", &NavBuildSettings::agentMaxSlope)
        .Field("cellSize", &NavBuildSettings::cellSize)
        .Field("cellHeight", &NavBuildSettings::cellHeight)
        .Field("minRegionArea", &NavBuildSettings::minRegionArea)
        .Field("mergeRegionArea", &NavBuildSettings::mergeRegionArea)
        .Field("maxEdgeLength", &NavBuildSettings::maxEdgeLength)
        .Field("maxSimplificationError", &NavBuildSettings::maxSimplificationError)
        .Field("detailSampleDistance", &NavBuildSettings::detailSampleDistance)
        .Field("detailMaxError", &NavBuildSettings::detailMaxError);
}

}  // namespace engine
