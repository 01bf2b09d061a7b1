#pragma once
#include <map>
#include <string>

#include "tools/content_check/CheckContext.h"

namespace kuji::content_check {

// The localised string tables (Strings/<language>): one per language the game offers, all with
// the same keys, and a text in each for every key that a LocalizedText of the scene or of a
// prefab shows and every key the code asks for by literal.
class StringTableCheck {
public:
    static void Run(const CheckContext& context);

private:
    struct Table {
        std::string path;  // "Strings/en"
        std::string jsonPath;  // "/strings", or "" when the keys are the file's own members
        std::map<std::string, std::string> texts;
    };

    static std::map<std::string, Table> ReadTables(const CheckContext& context);
    // key -> where it is shown (for the message).
    static std::map<std::string, std::string> UsedKeys(const CheckContext& context);
};

}  // namespace kuji::content_check
