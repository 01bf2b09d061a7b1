#pragma once
#include <span>
#include <string_view>

namespace kuji {

// The three-sign codes and what each one casts. A code that is in no entry fails.
class ComboTable {
public:
    struct Entry {
        std::string_view code;         // three letters, matched exactly
        int powerId;                   // selects "Powers/Power<id>"
        std::string_view placeholder;  // child of the character's placeHolder, or NO_PLACEHOLDER
        std::string_view skill;        // animator trigger, tuning record and stored level name
    };

    static constexpr std::string_view NO_PLACEHOLDER = "none";

    static std::span<const Entry> Entries();
    // The entry of `code`, or null.
    static const Entry* Find(std::string_view code);
};

}  // namespace kuji
