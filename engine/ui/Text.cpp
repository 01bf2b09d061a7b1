/*
 * Registers the text component for serialization, with the names of its two enums and the fields
 * it adds to its base.
 */
#include "engine/ui/Text.h"

#include "engine/core/Serialization.h"

namespace engine {

KUJI_REGISTER_COMPONENT(Text) {
    // Values are registered under these strings, so an enumerator added to UiAlignment needs its
    // own pair here.
    RegisterEnum<UiAlignment>({{"UpperLeft", UiAlignment::UpperLeft},
                               {"UpperCenter", UiAlignment::UpperCenter},
                               {"UpperRight", UiAlignment::UpperRight},
                               {"MiddleLeft", UiAlignment::MiddleLeft},
                               {"MiddleCenter", UiAlignment::MiddleCenter},
                               {"MiddleRight", UiAlignment::MiddleRight},
                               {"LowerLeft", UiAlignment::LowerLeft},
                               {"LowerCenter", UiAlignment::LowerCenter},
                               {"LowerRight", UiAlignment::LowerRight}});
    RegisterEnum<TextFit>({{"Wrap", TextFit::Wrap}, {"Shrink", TextFit::Shrink}});
    // The colour and the raycast flag come in through the base, where UiGraphic registers them.
    type.Base<UiGraphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("bold", &Text::bold)
        .Field("fit", &Text::fit);
}

}  // namespace engine
