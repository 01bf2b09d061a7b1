#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kuji::app {

// A picture painted by our own code, ready to upload (straight alpha, rows from the top).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // Nine-slice borders in pixels (left, bottom, right, top): corners keep their size when the
    // picture is stretched. All zero: stretched whole.
    int border[4] = {0, 0, 0, 0};
};

// Paints pictures by id. Ids may carry the "Pictures/" prefix of the content paths.
//   Plain:    Coin, Panel, Button, Circle, Ring, SoftCircle, Shadow, Star, Lock, Play, Check, Cross,
//             Heart, Gear, Chest, Scroll, Ad, Gauge, GaugeFull, Arrow, Hand, Sound, Music, Vibration
//   Families: Skills/<SkillName>/<level>   the upgrade screen's level pictures (level from 0)
//             Skills/<SkillName>           the skill's badge
//             Bonus/<BonusName>            bonus icons (Meteor, IceBall, Dog, ...)
//             Signs/<Letter>               the sign buttons A to G
//             Skins/<label>                a portrait placeholder until skins are rendered
// Unknown ids give nothing; the caller draws a plain rectangle.
class PictureFactory {
public:
    static std::optional<Picture> Make(std::string_view id);
    static std::vector<std::string> PlainIds();
    static std::string_view StripPrefix(std::string_view id);
};

}  // namespace kuji::app
