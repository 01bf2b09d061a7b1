#pragma once
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Serialization.h"

namespace kuji {

// A named object template, as held by the catalogue's named lists.
struct Dictionary {
    std::string name;
    engine::Ref<engine::Node> element;

    static void Describe(engine::RecordBuilder<Dictionary>& b) {
        b.Field("name", &Dictionary::name).Field("element", &Dictionary::element);
    }
};

}  // namespace kuji
