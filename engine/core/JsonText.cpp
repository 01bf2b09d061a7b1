#include "engine/core/JsonText.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "engine/core/JsonQuickReader.h"

namespace engine {
namespace {

using Json = nlohmann::json;
using DomParser = nlohmann::detail::json_sax_dom_parser<Json>;

// nlohmann reports the byte where it gave up; authors want a line and a column (1-based).
std::string Position(std::string_view text, size_t byte) {
    size_t end = std::min(byte, text.size());
    size_t line = 1, column = 0;
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    if (column == 0) column = 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..." -> "syntax error ..."
std::string Detail(const char* what) {
    std::string text = what;
    size_t bracket = text.find("] ");
    if (bracket != std::string::npos) text = text.substr(bracket + 2);
    const std::string prefix = "parse error";
    if (text.rfind(prefix, 0) == 0) {
        size_t colon = text.find(": ");
        if (colon != std::string::npos) text = text.substr(colon + 2);
    }
    return text;
}

std::string EscapeKey(const std::string& key) {
    std::string escaped;
    for (char c : key) escaped += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return escaped;
}

// Builds the document as the library's own parser does, and keeps what that parser lets pass:
// repeated keys, runaway nesting, and the position of a number that does not fit a double.
class CheckedParser : public DomParser {
public:
    explicit CheckedParser(Json& root) : DomParser(root, false) {}

    bool start_object(size_t length) {
        if (!Enter()) return false;
        Push(true);
        return DomParser::start_object(length);
    }
    bool end_object() {
        --open_;
        Leave();
        return DomParser::end_object();
    }
    bool start_array(size_t length) {
        if (!Enter()) return false;
        Push(false);
        return DomParser::start_array(length);
    }
    bool end_array() {
        --open_;
        Leave();
        return DomParser::end_array();
    }
    bool key(std::string& name) {
        Frame& frame = frames_[open_ - 1];
        if (Repeats(frame, name)) {
            problem_ = "the key \"" + name + "\" appears twice in the object at " + PathOfParent();
            return false;
        }
        frame.keys.push_back(name);
        return DomParser::key(name);
    }
    bool null() { return Value() && DomParser::null(); }
    bool boolean(bool value) { return Value() && DomParser::boolean(value); }
    bool number_integer(number_integer_t value) { return Value() && DomParser::number_integer(value); }
    bool number_unsigned(number_unsigned_t value) { return Value() && DomParser::number_unsigned(value); }
    bool number_float(number_float_t value, const string_t& text) {
        return Value() && DomParser::number_float(value, text);
    }
    bool string(string_t& value) { return Value() && DomParser::string(value); }

    template <class Exception>
    bool parse_error(size_t byte, const std::string& token, const Exception& error) {
        errorByte_ = byte;
        problem_ = Detail(error.what());
        DomParser::parse_error(byte, token, error);
        return false;
    }

    // "" when the text parsed; otherwise what went wrong, with a position when the library gave one.
    std::string Problem(std::string_view text) const {
        if (problem_.empty()) return {};
        if (errorByte_ != kNoByte) return "invalid JSON at " + Position(text, errorByte_) + ": " + problem_;
        return "invalid JSON: " + problem_;
    }

private:
    static constexpr size_t kNoByte = static_cast<size_t>(-1);
    struct Frame {
        bool object = false;
        std::vector<std::string> keys;  // so far; the last is the one being read
        std::unordered_set<std::string> many;  // the same, once there are too many to scan
        size_t index = 0;
    };
    static constexpr size_t kScanLimit = 32;

    // Objects of content hold a few keys each: a scan beats a set of them, up to a point.
    static bool Repeats(Frame& frame, const std::string& name) {
        if (frame.keys.size() < kScanLimit) return std::find(frame.keys.begin(), frame.keys.end(), name) != frame.keys.end();
        if (frame.many.empty()) frame.many.insert(frame.keys.begin(), frame.keys.end());
        return !frame.many.insert(name).second;
    }

    // Frames are kept when closed and reused, so that their key lists keep their room.
    void Push(bool object) {
        if (open_ == frames_.size()) frames_.emplace_back();
        Frame& frame = frames_[open_++];
        frame.object = object;
        frame.keys.clear();
        frame.many.clear();
        frame.index = 0;
    }

    bool Enter() {
        if (!Value()) return false;
        if (++depth_ <= JsonText::kMaxDepth) return true;
        problem_ = "nested deeper than " + std::to_string(JsonText::kMaxDepth) + " levels at " + PathOfParent();
        return false;
    }
    void Leave() { --depth_; }
    // Counts array elements so that errors can name them.
    bool Value() {
        if (open_ > 0 && !frames_[open_ - 1].object) ++frames_[open_ - 1].index;
        return true;
    }
    std::string PathOfParent() const {
        std::string path;
        for (size_t i = 0; i + 1 < open_; ++i) {
            const Frame& frame = frames_[i];
            path += "/" + (frame.object ? EscapeKey(frame.keys.empty() ? std::string() : frame.keys.back())
                                        : std::to_string(frame.index - 1));
        }
        return path.empty() ? "the top" : path;
    }

    std::vector<Frame> frames_;
    size_t open_ = 0;  // frames_[0, open_) are the containers being read
    size_t depth_ = 0;
    std::string problem_;
    size_t errorByte_ = kNoByte;
};

}  // namespace

std::string JsonText::Parse(std::string_view text, Json& out) {
    out = nullptr;
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        return "invalid JSON at line 1, column 1: the file starts with a byte-order mark (save it as UTF-8 without one)";
    Json document;
    // Well-formed content takes the quick way; the full parser reads anything else again, to say what is wrong.
    if (JsonQuickReader::Read(text, document, kMaxDepth)) {
        out = std::move(document);
        return {};
    }
    document = nullptr;
    CheckedParser parser(document);
    std::string problem;
    try {
        const bool ok = Json::sax_parse(text.begin(), text.end(), &parser, Json::input_format_t::json, true, true);
        problem = parser.Problem(text);
        if (!ok && problem.empty()) problem = "invalid JSON";
    } catch (const Json::exception& error) {
        problem = "invalid JSON: " + Detail(error.what());
    }
    if (!problem.empty()) return problem;
    out = std::move(document);
    return {};
}

}  // namespace engine
