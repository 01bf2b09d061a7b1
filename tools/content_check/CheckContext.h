#pragma once

namespace kuji::content_check {

class ContentReport;
class LiteralNames;
class LoadedContent;

// What every check works on: the loaded content, the literal names and the report to fill.
struct CheckContext {
    LoadedContent& content;
    const LiteralNames& names;
    ContentReport& report;
};

}  // namespace kuji::content_check
