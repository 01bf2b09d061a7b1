/*
 * Paints small pictures in code and hands them out by id. Make strips the optional prefix, looks
 * for a fixed name in the Plain table, then tries the families Skills/, Bonus/, Signs/ and Skins/,
 * whose remaining text picks the emblem, colour, letter or level. Emblem functions take a centre
 * and a size and return only a shape, so a badge can fill the same shape twice, as shadow and as
 * face. Painters work back to front on a fresh canvas and end in Finish. The tables stay constant
 * once built and no picture is kept, so each call paints anew.
 */
#include "app/PictureFactory.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "app/PictureCanvas.h"

namespace kuji::app {
namespace {

using engine::Color;
using engine::Vec2;
using D = PictureCanvas::Distance;

// Side of the square icons. The painters write their coordinates as plain numbers on this 128 grid
// (centre 64, 64), so changing the constant alone would crop or misplace the drawings, not scale
// them.
constexpr int kIcon = 128;

// Takes 0xRRGGBB; alpha is passed apart. 0xf2c230 gives 242, 194 and 48, each divided by 255.
Color Hex(uint32_t rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, a};
}

Color Shade(Color c, float factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }
// The white end of the blend takes the alpha of c, so only the colour moves and a translucent
// input stays as translucent as it was.
Color Tint(Color c, float towardsWhite) { return Color::Lerp(c, Color::white.WithAlpha(c.a), towardsWhite); }

// The border order is left, bottom, right, top, the same as in PictureAtlas::Entry. It matters for
// pictures whose borders differ, such as Button with its deeper bottom. The pixels are copied, so
// the canvas may go away afterwards.
Picture Finish(const PictureCanvas& canvas, int l = 0, int b = 0, int r = 0, int t = 0) {
    Picture picture;
    picture.width = canvas.Width();
    picture.height = canvas.Height();
    picture.rgba = canvas.Pixels();
    picture.border[0] = l;
    picture.border[1] = b;
    picture.border[2] = r;
    picture.border[3] = t;
    return picture;
}

// 32-bit FNV-1a; the multiplication is meant to wrap. Reading the text as unsigned char keeps
// bytes above 127 from depending on the platform's sign of char. Another hash would give every
// name outside the badge table, and every skin label, a new look.
uint32_t Hash(std::string_view text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

Color ColorFromName(std::string_view name) {
    static const uint32_t palette[] = {0xe8553b, 0x3b9be8, 0xf2c230, 0x55c46a, 0xa65be0,
                                       0xe8873b, 0x36c7c0, 0xe84f9b, 0x8a6b4a, 0x6d7be8};
    // The divisor follows the length of the palette, so adding, removing or reordering entries
    // changes the colours that existing names get.
    return Hex(palette[Hash(name) % (sizeof(palette) / sizeof(palette[0]))]);
}

// A rounded rectangle of the given colour with a lighter top, shadow below and a thin rim:
// the base of panels and buttons.
void Slab(PictureCanvas& c, Vec2 min, Vec2 max, float radius, Color top, Color bottom, float lip) {
    // The dark slab starts lip pixels lower and the face ends lip pixels higher, so only a strip
    // at the bottom stays visible as the shadow. For Button the dark part covers y 9 to 95 and the
    // face 1 to 87, which leaves 8 rows of edge.
    c.Fill(PictureCanvas::RoundedRect(min + Vec2{0, lip}, max, radius), Shade(bottom, 0.65f));
    c.Fill(PictureCanvas::RoundedRect(min, max - Vec2{0, lip}, radius),
           PictureCanvas::VerticalGradient(min.y, max.y - lip, top, bottom));
    c.Fill(PictureCanvas::RoundedRect(min + Vec2{radius * 0.5f, 3}, Vec2{max.x - radius * 0.5f, min.y + 6}, 2),
           Color::white.WithAlpha(0.45f));
}

Picture Panel() {
    PictureCanvas c(96, 96);
    c.Fill(PictureCanvas::RoundedRect({1, 1}, {95, 95}, 30), Color::white);
    // A rim 3 pixels wide. The inner radius is smaller by the same 3 pixels (30 and 27), so both
    // arcs share a centre and the rim keeps its width around the corners.
    c.Fill(PictureCanvas::Subtract(PictureCanvas::RoundedRect({1, 1}, {95, 95}, 30),
                                   PictureCanvas::RoundedRect({4, 4}, {92, 92}, 27)),
           Hex(0xd8d8e0));
    // The corners end 31 pixels from the picture's edge (1 of margin and 30 of radius), so borders
    // of 36 hold them whole and only straight parts are stretched.
    return Finish(c, 36, 36, 36, 36);
}

Picture Button() {
    PictureCanvas c(96, 96);
    Slab(c, {1, 1}, {95, 95}, 28, Color::white, Hex(0xdcdce4), 8);
    // The bottom border is deeper because the face ends 8 pixels higher there: its lower corners
    // begin at y = 87 - 28 = 59, which is 37 from the bottom edge and just fits in 38. The other
    // sides need 29.
    return Finish(c, 34, 38, 34, 34);
}

Picture Coin() {
    PictureCanvas c(kIcon, kIcon);
    Vec2 o{64, 64};
    c.Fill(PictureCanvas::Circle(o + Vec2{0, 4}, 58), Hex(0xa8620c));
    // The light sits up and to the left. The far side of the coin is about 25 + 58 = 83 pixels
    // from that point, within the gradient's 90, so the blend still changes slightly at the edge.
    c.Fill(PictureCanvas::Circle(o, 58), PictureCanvas::RadialGradient(o - Vec2{18, 18}, 90, Hex(0xffe27a), Hex(0xf0a21c)));
    c.Fill(PictureCanvas::Ring(o, 44, 5), Hex(0xc97d12, 0.9f));
    c.Fill(PictureCanvas::Star(o, 28, 12, 5), Hex(0xfff2b8));
    c.Fill(PictureCanvas::Circle(o - Vec2{26, 28}, 9), Color::white.WithAlpha(0.55f));
    return Finish(c);
}

Picture Circle(bool soft) {
    PictureCanvas c(kIcon, kIcon);
    if (soft) {
        // Alpha falls as (1 - d / 63) to the power 1.5, so halfway out it is about 0.35. The
        // antialiased edge is also painted slightly beyond 63 pixels; without the min the base
        // would go negative there and pow would return NaN.
        c.Fill(PictureCanvas::Circle({64, 64}, 63),
               [](Vec2 p) { return Color::white.WithAlpha(std::pow(1.0f - std::min(1.0f, glm::length(p - Vec2{64, 64}) / 63.0f), 1.5f)); });
    } else {
        c.Fill(PictureCanvas::Circle({64, 64}, 62), Color::white);
    }
    return Finish(c);
}

Picture Simple(const std::function<void(PictureCanvas&)>& paint, int size = kIcon) {
    PictureCanvas c(size, size);
    paint(c);
    return Finish(c);
}

// Points right. The shape reaches r to the right but only 0.6 r to the left, so its centre of mass
// lies about 0.07 r left of o. With x = 68 and r = 48, as in Play, that comes to 64.8, close to
// the middle of the icon.
D PlayTriangle(Vec2 o, float r) {
    return PictureCanvas::Polygon({o + Vec2{-r * 0.6f, -r}, o + Vec2{r, 0}, o + Vec2{-r * 0.6f, r}});
}

D Flame(Vec2 o, float r) {
    // A round base with a triangle drawn up to the tip. The triangle's lower corners sit at 0.53
    // r, where the circle is 0.529 r wide to each side at that height, so the outline runs on
    // without a step. Change the circle and these corners must follow.
    D core = PictureCanvas::Union(PictureCanvas::Circle(o + Vec2{0, r * 0.4f}, r * 0.55f),
                                  PictureCanvas::Polygon({o + Vec2{-r * 0.53f, r * 0.25f}, o + Vec2{r * 0.1f, -r},
                                                          o + Vec2{r * 0.53f, r * 0.25f}}));
    D left = PictureCanvas::Polygon({o + Vec2{-r * 0.62f, r * 0.45f}, o + Vec2{-r * 0.62f, -r * 0.5f}, o + Vec2{-r * 0.1f, r * 0.1f}});
    D right = PictureCanvas::Polygon({o + Vec2{r * 0.15f, r * 0.1f}, o + Vec2{r * 0.68f, -r * 0.35f}, o + Vec2{r * 0.62f, r * 0.45f}});
    // A hollow at the bottom reads as the flame's bright heart.
    return PictureCanvas::Subtract(PictureCanvas::Union(core, PictureCanvas::Union(left, right)),
                                   PictureCanvas::Circle(o + Vec2{0, r * 0.5f}, r * 0.22f));
}

D Bolt(Vec2 o, float r) {
    // One concave outline: the points follow the edge round in order, and swapping two of them
    // would make it cross itself and open holes.
    return PictureCanvas::Polygon({o + Vec2{0.15f * r, -r}, o + Vec2{-0.55f * r, 0.15f * r}, o + Vec2{-0.05f * r, 0.15f * r},
                                   o + Vec2{-0.25f * r, r}, o + Vec2{0.55f * r, -0.2f * r}, o + Vec2{0.05f * r, -0.2f * r}});
}

D Drop(Vec2 o, float r) {
    // The triangle's base lies just inside the circle, 0.52 r against 0.545 r to each side at that
    // height, so its corners don't stick out of the drop.
    return PictureCanvas::Union(PictureCanvas::Circle(o + Vec2{0, r * 0.3f}, r * 0.6f),
                                PictureCanvas::Polygon({o + Vec2{-r * 0.52f, r * 0.05f}, o + Vec2{0, -r},
                                                        o + Vec2{r * 0.52f, r * 0.05f}}));
}

D Blade(Vec2 o, float r) {
    Vec2 a = o + Vec2{-r * 0.75f, r * 0.75f}, b = o + Vec2{r * 0.8f, -r * 0.8f};
    // The short segment is the guard. Its middle, (-0.5 r, 0.5 r), lies on the blade's line and it
    // runs at a right angle to it, so moving either end tilts or shifts the cross.
    return PictureCanvas::Union(PictureCanvas::Segment(a, b, r * 0.13f),
                                PictureCanvas::Segment(o + Vec2{-r * 0.7f, r * 0.3f}, o + Vec2{-r * 0.3f, r * 0.7f}, r * 0.1f));
}

D Shuriken(Vec2 o, float r) {
    // The turn of 45 degrees puts the four points on the diagonals instead of up, down, left and
    // right.
    return PictureCanvas::Subtract(PictureCanvas::Star(o, r, r * 0.32f, 4, 45), PictureCanvas::Circle(o, r * 0.14f));
}

D Swirl(Vec2 o, float r) {
    D ring = PictureCanvas::Union(PictureCanvas::Ring(o, r * 0.75f, r * 0.2f), PictureCanvas::Ring(o, r * 0.35f, r * 0.18f));
    // The wedge opens both rings on the right. It reaches 1.2 r while the outer ring ends at 0.85
    // r, so the far side of the wedge never shows as an edge.
    D wedge = PictureCanvas::Polygon({o, o + Vec2{r * 1.2f, -r * 0.2f}, o + Vec2{r * 1.2f, r * 0.5f}});
    return PictureCanvas::Subtract(ring, wedge);
}

D Bubbles(Vec2 o, float r) {
    return PictureCanvas::Union(
        PictureCanvas::Union(PictureCanvas::Ring(o + Vec2{-r * 0.3f, r * 0.25f}, r * 0.45f, r * 0.14f),
                             PictureCanvas::Ring(o + Vec2{r * 0.45f, -r * 0.35f}, r * 0.3f, r * 0.12f)),
        PictureCanvas::Circle(o + Vec2{r * 0.5f, r * 0.55f}, r * 0.14f));
}

D Burst(Vec2 o, float r) { return PictureCanvas::Star(o, r, r * 0.5f, 8); }

D Fist(Vec2 o, float r) {
    return PictureCanvas::Union(PictureCanvas::RoundedRect(o - Vec2{r * 0.7f, r * 0.45f}, o + Vec2{r * 0.7f, r * 0.75f}, r * 0.3f),
                                PictureCanvas::RoundedRect(o - Vec2{r * 0.7f, r * 0.9f}, o + Vec2{-r * 0.05f, r * 0.1f}, r * 0.25f));
}

D Eye(Vec2 o, float r) {
    D lens = [o, r](Vec2 p) {
        // Dividing by the half-axes turns the ellipse into a unit circle. Scaling back by the
        // shorter one gives true distances at the top and bottom, but only 0.55 of them at the
        // left and right tips, so the edge there fades over about 1.8 pixels instead of one.
        Vec2 q = (p - o) / Vec2{r, r * 0.55f};
        return (glm::length(q) - 1.0f) * r * 0.55f;
    };
    // Cutting a ring and not a disc leaves a solid pupil of 0.24 r in the middle.
    return PictureCanvas::Subtract(lens, PictureCanvas::Ring(o, r * 0.3f, r * 0.12f));
}

D Bug(Vec2 o, float r) {
    return PictureCanvas::Union(
        PictureCanvas::Union(PictureCanvas::Circle(o + Vec2{0, r * 0.2f}, r * 0.5f), PictureCanvas::Circle(o + Vec2{0, -r * 0.5f}, r * 0.28f)),
        PictureCanvas::Union(PictureCanvas::Segment(o + Vec2{-r * 0.9f, -r * 0.2f}, o + Vec2{r * 0.9f, -r * 0.2f}, r * 0.07f),
                             PictureCanvas::Segment(o + Vec2{-r * 0.85f, r * 0.6f}, o + Vec2{r * 0.85f, r * 0.6f}, r * 0.07f)));
}

D Arrow(Vec2 o, float r) {
    // Seven points round the outline, with the tip at the right: the shaft is 0.5 r high and the
    // head 1.4 r, starting at 0.2 r.
    return PictureCanvas::Polygon({o + Vec2{-r, -r * 0.25f}, o + Vec2{r * 0.2f, -r * 0.25f}, o + Vec2{r * 0.2f, -r * 0.7f},
                                   o + Vec2{r, 0}, o + Vec2{r * 0.2f, r * 0.7f}, o + Vec2{r * 0.2f, r * 0.25f},
                                   o + Vec2{-r, r * 0.25f}});
}

D Gift(Vec2 o, float r) {
    D box = PictureCanvas::RoundedRect(o - Vec2{r * 0.75f, r * 0.3f}, o + Vec2{r * 0.75f, r * 0.8f}, r * 0.1f);
    // The lid overlaps the box by 0.05 r, from -0.3 r to -0.25 r, so no gap opens between them.
    D lid = PictureCanvas::RoundedRect(o - Vec2{r * 0.85f, r * 0.6f}, o + Vec2{r * 0.85f, -r * 0.25f}, r * 0.1f);
    // The ribbon is a gap cut through lid and box, showing what was painted below. Its corner
    // radius is one pixel at any size.
    D ribbon = PictureCanvas::RoundedRect(o - Vec2{r * 0.12f, r * 0.6f}, o + Vec2{r * 0.12f, r * 0.8f}, 1);
    return PictureCanvas::Subtract(PictureCanvas::Union(box, lid), ribbon);
}

D Chain(Vec2 o, float r) {
    return PictureCanvas::Union(PictureCanvas::Ring(o + Vec2{-r * 0.35f, r * 0.35f}, r * 0.38f, r * 0.16f),
                                PictureCanvas::Ring(o + Vec2{r * 0.35f, -r * 0.35f}, r * 0.38f, r * 0.16f));
}

// The companions each get their own head (y grows downwards).
D DogHead(Vec2 o, float r) {
    D head = PictureCanvas::Circle(o + Vec2{0, r * 0.1f}, r * 0.55f);
    D ears = PictureCanvas::Union(
        PictureCanvas::Segment(o + Vec2{-r * 0.55f, -r * 0.35f}, o + Vec2{-r * 0.8f, r * 0.35f}, r * 0.2f),
        PictureCanvas::Segment(o + Vec2{r * 0.55f, -r * 0.35f}, o + Vec2{r * 0.8f, r * 0.35f}, r * 0.2f));
    D snout = PictureCanvas::Circle(o + Vec2{0, r * 0.55f}, r * 0.3f);
    D face = PictureCanvas::Union(PictureCanvas::Union(head, ears), snout);
    // Eyes and nose are holes because a badge fills the whole emblem with a single colour; the
    // features can only show as the disc behind it.
    D eyes = PictureCanvas::Union(PictureCanvas::Circle(o + Vec2{-r * 0.22f, -r * 0.05f}, r * 0.09f),
                                  PictureCanvas::Circle(o + Vec2{r * 0.22f, -r * 0.05f}, r * 0.09f));
    D nose = PictureCanvas::Circle(o + Vec2{0, r * 0.42f}, r * 0.12f);
    return PictureCanvas::Subtract(face, PictureCanvas::Union(eyes, nose));
}

D BearHead(Vec2 o, float r) {
    D head = PictureCanvas::Circle(o + Vec2{0, r * 0.12f}, r * 0.62f);
    D ears = PictureCanvas::Union(PictureCanvas::Circle(o + Vec2{-r * 0.5f, -r * 0.45f}, r * 0.26f),
                                  PictureCanvas::Circle(o + Vec2{r * 0.5f, -r * 0.45f}, r * 0.26f));
    D innerEars = PictureCanvas::Union(PictureCanvas::Circle(o + Vec2{-r * 0.5f, -r * 0.45f}, r * 0.1f),
                                       PictureCanvas::Circle(o + Vec2{r * 0.5f, -r * 0.45f}, r * 0.1f));
    D eyes = PictureCanvas::Union(PictureCanvas::Circle(o + Vec2{-r * 0.25f, 0}, r * 0.08f),
                                  PictureCanvas::Circle(o + Vec2{r * 0.25f, 0}, r * 0.08f));
    // The muzzle is cut as a thin ring, so the area inside stays solid and the nose hole can still
    // be told apart from it.
    D muzzle = PictureCanvas::Ring(o + Vec2{0, r * 0.38f}, r * 0.2f, r * 0.07f);
    D nose = PictureCanvas::Circle(o + Vec2{0, r * 0.3f}, r * 0.09f);
    D holes = PictureCanvas::Union(PictureCanvas::Union(innerEars, eyes), PictureCanvas::Union(muzzle, nose));
    return PictureCanvas::Subtract(PictureCanvas::Union(head, ears), holes);
}

D MonkeyHead(Vec2 o, float r) {
    D head = PictureCanvas::Circle(o, r * 0.52f);
    D ears = PictureCanvas::Union(PictureCanvas::Circle(o + Vec2{-r * 0.62f, 0}, r * 0.24f),
                                  PictureCanvas::Circle(o + Vec2{r * 0.62f, 0}, r * 0.24f));
    // The bare face: two eye patches over a wide mouth area, outlined by a cut.
    D patches = PictureCanvas::Union(PictureCanvas::Circle(o + Vec2{-r * 0.17f, -r * 0.08f}, r * 0.2f),
                                     PictureCanvas::Circle(o + Vec2{r * 0.17f, -r * 0.08f}, r * 0.2f));
    D mouth = PictureCanvas::Circle(o + Vec2{0, r * 0.22f}, r * 0.26f);
    // Taking away copies that are 0.06 r smaller turns the filled face into an outline of that
    // width. Keep the inner and outer circles on the same centres, or the line becomes uneven.
    D faceEdge = PictureCanvas::Subtract(PictureCanvas::Union(patches, mouth),
                                         PictureCanvas::Union(PictureCanvas::Circle(o + Vec2{-r * 0.17f, -r * 0.08f}, r * 0.14f),
                                                              PictureCanvas::Union(PictureCanvas::Circle(o + Vec2{r * 0.17f, -r * 0.08f}, r * 0.14f),
                                                                                   PictureCanvas::Circle(o + Vec2{0, r * 0.22f}, r * 0.2f))));
    D eyes = PictureCanvas::Union(PictureCanvas::Circle(o + Vec2{-r * 0.17f, -r * 0.08f}, r * 0.06f),
                                  PictureCanvas::Circle(o + Vec2{r * 0.17f, -r * 0.08f}, r * 0.06f));
    return PictureCanvas::Union(PictureCanvas::Subtract(PictureCanvas::Union(head, ears), faceEdge), eyes);
}

D TurkeyBird(Vec2 o, float r) {
    // A fanned tail behind a round body, a small head with its beak.
    D tail = PictureCanvas::Circle(o + Vec2{0, r * 0.15f}, 0.0f);
    for (int i = 0; i < 5; ++i) {
        // Five feathers at -70, -35, 0, 35 and 70 degrees from straight up. Sine therefore goes to
        // x and minus cosine to y: the middle one (angle 0) ends at 0.15 r - 0.85 r = -0.7 r,
        // above the body.
        float angle = (-70.0f + 35.0f * static_cast<float>(i)) * 3.14159265f / 180.0f;
        Vec2 tip = o + Vec2{std::sin(angle) * r * 0.85f, r * 0.15f - std::cos(angle) * r * 0.85f};
        tail = PictureCanvas::Union(tail, PictureCanvas::Segment(o + Vec2{0, r * 0.15f}, tip, r * 0.17f));
    }
    D body = PictureCanvas::Circle(o + Vec2{0, r * 0.4f}, r * 0.38f);
    // Parts the body from the tail in an emblem of one colour. It is taken from the tail alone,
    // before head and body are joined on, so the head can cross this gap and stay attached to the
    // body.
    D cut = PictureCanvas::Ring(o + Vec2{0, r * 0.4f}, r * 0.45f, r * 0.1f);
    D head = PictureCanvas::Circle(o + Vec2{r * 0.05f, -r * 0.05f}, r * 0.2f);
    D beak = PictureCanvas::Polygon({o + Vec2{r * 0.2f, -r * 0.1f}, o + Vec2{r * 0.45f, 0}, o + Vec2{r * 0.2f, r * 0.06f}});
    D eye = PictureCanvas::Circle(o + Vec2{r * 0.08f, -r * 0.1f}, r * 0.05f);
    D bird = PictureCanvas::Union(PictureCanvas::Union(PictureCanvas::Subtract(tail, cut), body), PictureCanvas::Union(head, beak));
    return PictureCanvas::Subtract(bird, eye);
}

using Emblem = D (*)(Vec2, float);

// What BadgeFor returns: the shape and its colour as 0xRRGGBB. The emblem is a plain function
// pointer, so a lambda with captures can't be stored here.
struct Badge {
    Emblem emblem;
    uint32_t color;
};

// Known names get a fitting emblem and colour; any other name still gets a stable one.
Badge BadgeFor(std::string_view name) {
    // Built once, on the first call. The std::less<> comparison lets find take a string_view
    // without making a string. Names must match exactly, including case, or they fall through to
    // the hashed choice below.
    static const std::map<std::string, Badge, std::less<>> badges = {
        {"FireBall", {Flame, 0xe8553b}},       {"Laser", {Bolt, 0x36c7e0}},        {"Paralysis", {Bolt, 0xf2c230}},
        {"Pistols", {Burst, 0x8a8f99}},        {"Mutation", {Drop, 0x55c46a}},     {"InvokeBugs", {Bug, 0x8ab43c}},
        {"InvokeBugQueen", {Bug, 0xa65be0}},   {"BlackHole", {Swirl, 0x5a3fa0}},   {"ShootingBalls", {Burst, 0xe8873b}},
        {"Shurikens", {Shuriken, 0x6d7be8}},   {"Resizer", {Arrow, 0x36c7c0}},     {"Tornado", {Swirl, 0x9fb8c8}},
        {"FirePunch", {Fist, 0xe8553b}},       {"BallRaiton", {Bolt, 0x3b9be8}},   {"BubbleBlast", {Bubbles, 0x4fb8f0}},
        {"Katana", {Blade, 0xb0b8c8}},         {"Charm", {Eye, 0xe84f9b}},         {"LineBumper", {Arrow, 0xf2c230}},
        {"DarkHands", {Fist, 0x4a3a6a}},       {"KunaiRain", {Blade, 0x7a8a9a}},   {"Fear", {Eye, 0x6a4a8a}},
        {"Hydrocanon", {Drop, 0x3b7be8}},      {"Boost", {Arrow, 0x55c46a}},       {"FireLaser", {Flame, 0xff7a1a}},
        {"MegaPunch", {Fist, 0xf29030}},       {"Seism", {Burst, 0x8a6b4a}},       {"InvokeUltimateBugs", {Bug, 0x3c9a3c}},
        {"InvokeSwords", {Blade, 0xd0d8e8}},   {"UltimateMutation", {Drop, 0x2aa860}},
        {"Meteor", {Flame, 0xe8673b}},         {"IceBall", {Drop, 0x7fd0f5}},      {"Dog", {DogHead, 0xc08a50}},
        {"Bear", {BearHead, 0x8a5a30}},             {"Gift", {Gift, 0xe84f6b}},         {"EdoTensei", {Eye, 0x7a5ab0}},
        {"TnTurkey", {TurkeyBird, 0xd05030}},  {"MonkeyGang", {MonkeyHead, 0xa07040}},    {"Moskito", {Bug, 0x607080}},
        {"Chains", {Chain, 0x8a8f99}},
    };
    auto found = badges.find(name);
    if (found != badges.end()) return found->second;
    static const Emblem emblems[] = {Flame, Bolt, Drop, Burst, Swirl, Shuriken, Bubbles, Blade};
    uint32_t h = Hash(name);
    Color c = ColorFromName(name);
    uint32_t rgb = (static_cast<uint32_t>(c.r * 255) << 16) | (static_cast<uint32_t>(c.g * 255) << 8) | static_cast<uint32_t>(c.b * 255);
    // The emblem comes from bits 8 to 10 of the hash, while the colour takes the whole hash modulo
    // the palette's length, so names that share a colour can still differ in shape. The 8 must
    // match the number of entries in emblems.
    return {emblems[(h >> 8) % 8], rgb};
}

// A round badge with an emblem; `pips` small stars under it (a skill's level), none when 0.
Picture BadgePicture(std::string_view name, int pips) {
    PictureCanvas c(kIcon, kIcon);
    Badge badge = BadgeFor(name);
    Color base = Hex(badge.color);
    // With stars the disc is smaller and sits higher: it spans y 6 to 110 and leaves the bottom
    // for the stars around y 115. Without them it spans 6 to 122, so the top edge is the same in
    // both cases.
    Vec2 o{64, pips > 0 ? 58.0f : 64.0f};
    float r = pips > 0 ? 52.0f : 58.0f;
    c.Fill(PictureCanvas::Circle(o + Vec2{0, 4}, r), Shade(base, 0.55f));
    // The highlight's centre is about 0.53 r from the middle, so the far edge is 1.53 r away and
    // the gradient of 1.6 r covers the whole disc, nearing the plain colour at the lower right.
    c.Fill(PictureCanvas::Circle(o, r), PictureCanvas::RadialGradient(o - Vec2{r * 0.35f, r * 0.4f}, r * 1.6f, Tint(base, 0.45f), base));
    c.Fill(PictureCanvas::Ring(o, r - 5, 3), Color::white.WithAlpha(0.35f));
    // The same shape, a little lower and to the right, gives the white emblem a soft shadow. It
    // has to be filled first or it would darken the emblem itself.
    c.Fill(badge.emblem(o + Vec2{2, 3}, r * 0.58f), Color::black.WithAlpha(0.25f));
    c.Fill(badge.emblem(o, r * 0.58f), Color::white);
    // Five stars are the most that fit: at 20 pixels apart their centres run from 24 to 104.
    // Higher levels look the same as the fifth.
    int shown = std::min(pips, 5);
    for (int i = 0; i < shown; ++i) {
        // Centres the row on x = 64 for odd and even counts: three stars stand at 44, 64 and 84,
        // two at 54 and 74.
        float x = 64 + (i - (shown - 1) * 0.5f) * 20.0f;
        c.Fill(PictureCanvas::Star({x, 116}, 11, 5, 5), Hex(0x7a4a00));
        c.Fill(PictureCanvas::Star({x, 115}, 9.5f, 4.2f, 5), Hex(0xffd84a));
    }
    return Finish(c);
}

Picture BonusPicture(std::string_view name) {
    PictureCanvas c(kIcon, kIcon);
    // The same lookup as for skills, so a name used in both families keeps its emblem and colour;
    // only the square tile tells the bonus apart.
    Badge badge = BadgeFor(name);
    Color base = Hex(badge.color);
    // The dark tile has the size of the face but lies 6 pixels lower, so it shows as a thick lower
    // edge.
    c.Fill(PictureCanvas::RoundedRect({6, 10}, {122, 124}, 26), Shade(base, 0.55f));
    c.Fill(PictureCanvas::RoundedRect({6, 4}, {122, 118}, 26), PictureCanvas::VerticalGradient(4, 118, Tint(base, 0.4f), base));
    c.Fill(badge.emblem({64, 63}, 38), Color::black.WithAlpha(0.25f));
    c.Fill(badge.emblem({64, 60}, 38), Color::white);
    return Finish(c);
}

// The normal signs' glyphs are their letters, so that a code written "A B C" reads on the buttons.
constexpr float kStroke = 6.5f;

// Letters are 56 high between stroke centres, -28 to 28 around o. kStroke is a half-width, so the
// strokes are 13 thick with round ends. The bar stops at 11 to each side, where its ends are
// hidden in the legs.
D LetterA(Vec2 o) {
    D legs = PictureCanvas::Union(PictureCanvas::Segment(o + Vec2{-22, 28}, o + Vec2{0, -28}, kStroke),
                                  PictureCanvas::Segment(o + Vec2{22, 28}, o + Vec2{0, -28}, kStroke));
    return PictureCanvas::Union(legs, PictureCanvas::Segment(o + Vec2{-11, 9}, o + Vec2{11, 9}, kStroke));
}

// The right half of a ring: the bowls of B and D.
D Bowl(Vec2 centre, float radius) {
    // Ring takes a full thickness and Segment a half-width, hence the doubling to match the
    // straight strokes. The rectangle removes all that lies left of the centre; its extra 20
    // pixels clear the ring's outer edge, which is 6.5 beyond the radius.
    return PictureCanvas::Subtract(PictureCanvas::Ring(centre, radius, kStroke * 2),
                                   PictureCanvas::RoundedRect(centre - Vec2{radius + 20, radius + 20},
                                                              centre + Vec2{0, radius + 20}, 0));
}

D LetterB(Vec2 o) {
    D stem = PictureCanvas::Segment(o + Vec2{-16, -28}, o + Vec2{-16, 28}, kStroke);
    D bars = PictureCanvas::Union(PictureCanvas::Union(PictureCanvas::Segment(o + Vec2{-16, -28}, o + Vec2{-2, -28}, kStroke),
                                                       PictureCanvas::Segment(o + Vec2{-16, -1}, o + Vec2{0, -1}, kStroke)),
                                  PictureCanvas::Segment(o + Vec2{-16, 28}, o + Vec2{0, 28}, kStroke));
    // The bowls meet the three bars exactly: the upper runs from -28 to -1 (-14.5 ± 13.5) and the
    // lower from -1 to 28 (13.5 ± 14.5). Their centres also share x with the ends of the bars they
    // join, so a change to one needs the same change in the other.
    D bowls = PictureCanvas::Union(Bowl(o + Vec2{-2, -14.5f}, 13.5f), Bowl(o + Vec2{0, 13.5f}, 14.5f));
    return PictureCanvas::Union(PictureCanvas::Union(stem, bars), bowls);
}

D LetterD(Vec2 o) {
    D stem = PictureCanvas::Segment(o + Vec2{-18, -28}, o + Vec2{-18, 28}, kStroke);
    D bars = PictureCanvas::Union(PictureCanvas::Segment(o + Vec2{-18, -28}, o + Vec2{-6, -28}, kStroke),
                                  PictureCanvas::Segment(o + Vec2{-18, 28}, o + Vec2{-6, 28}, kStroke));
    // The radius equals half the letter's height, so the bowl's ends fall on the bars at -28 and
    // 28.
    return PictureCanvas::Union(PictureCanvas::Union(stem, bars), Bowl(o + Vec2{-6, 0}, 28));
}

// The sign buttons: a dark disc with a light ring and one glyph per letter.
Picture SignPicture(std::string_view letter) {
    PictureCanvas c(kIcon, kIcon);
    // E, F and G get a warm disc and, in the switch below, emblem shapes in place of letters.
    bool ultimate = letter == "E" || letter == "F" || letter == "G";
    Color base = ultimate ? Hex(0xe8873b) : Hex(0x2d3550);
    Vec2 o{64, 62};
    c.Fill(PictureCanvas::Circle(o + Vec2{0, 5}, 58), Shade(base, 0.5f));
    c.Fill(PictureCanvas::Circle(o, 58), PictureCanvas::RadialGradient(o - Vec2{20, 24}, 100, Tint(base, 0.35f), base));
    c.Fill(PictureCanvas::Ring(o, 50, 4), Color::white.WithAlpha(0.6f));
    // Starts as an empty function, and calling that throws, so each branch of the switch has to
    // assign it.
    D glyph;
    // Reading letter[0] needs at least one character, so empty text is drawn as A. Make passes
    // only a single letter from A to G.
    char ch = letter.empty() ? 'A' : letter[0];
    switch (ch) {
        case 'A': glyph = LetterA(o); break;
        case 'B': glyph = LetterB(o); break;
        // The wedge opens the ring to the right; it reaches 40 pixels, past the ring's outer edge
        // at 30.5. The thickness of 13 matches the strokes of the other letters.
        case 'C': glyph = PictureCanvas::Subtract(PictureCanvas::Ring(o, 24, 13), PictureCanvas::Polygon({o, o + Vec2{40, -26}, o + Vec2{40, 26}})); break;
        case 'D': glyph = LetterD(o); break;
        case 'E': glyph = Flame(o, 28); break;
        case 'F': glyph = Bolt(o, 28); break;
        // G arrives here, as does any other character.
        default: glyph = Swirl(o, 28); break;
    }
    c.Fill(glyph, Color::white);
    return Finish(c);
}

// A hooded figure in which only the colours depend on the label: the hash picks one from the
// palette for background, shoulders and headband. Two labels can get the same colour.
// PictureAtlas::Provide can put a portrait rendered from the models in its place.
Picture SkinPicture(std::string_view label) {
    PictureCanvas c(kIcon, kIcon);
    Color base = ColorFromName(label);
    c.Fill(PictureCanvas::RoundedRect({2, 2}, {126, 126}, 20), PictureCanvas::VerticalGradient(2, 126, Tint(base, 0.55f), base));
    // Runs to y = 140, beyond the canvas, so that most of the lower rounding is cut off and the
    // shoulders seem to go on below the picture.
    c.Fill(PictureCanvas::RoundedRect({26, 76}, {102, 140}, 30), Shade(base, 0.45f));  // shoulders
    c.Fill(PictureCanvas::Circle({64, 54}, 28), Hex(0x2a2a34));                        // hood
    c.Fill(PictureCanvas::RoundedRect({42, 46}, {86, 60}, 6), Hex(0xf0d0b0));          // eye slit
    c.Fill(PictureCanvas::Circle({55, 53}, 3.5f), Hex(0x202020));
    c.Fill(PictureCanvas::Circle({73, 53}, 3.5f), Hex(0x202020));
    // Painted last, over the hood. At y = 36 the hood is about 43 pixels wide and the band 64, so
    // the band stands out by some 10 pixels on each side.
    c.Fill(PictureCanvas::Segment({36, 36}, {92, 36}, 4), base);                       // headband
    return Finish(c);
}

std::optional<int> ParseLevel(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number of zero or more: "3" gives 3, while "", "3x", "-1", "+3"
    // and values too large for int give nothing. Without the test on end, "3x" would pass as 3.
    if (error != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// The table holds painters, not pictures, so building it on the first call paints nothing. Its
// keys contain no slash and so can't clash with the family ids that Make handles. A new fixed
// picture needs only an entry here to be found by Make and listed by PlainIds.
const std::map<std::string, std::function<Picture()>, std::less<>>& Plain() {
    static const std::map<std::string, std::function<Picture()>, std::less<>> plain = {
        {"Coin", Coin},
        {"Panel", Panel},
        {"Button", Button},
        {"Circle", [] { return Circle(false); }},
        {"SoftCircle", [] { return Circle(true); }},
        {"Shadow", [] { return Simple([](PictureCanvas& c) {
             // Dark in the middle, fading out over the outer half: the ground under a body.
             c.Fill(PictureCanvas::Circle({64, 64}, 63), [](Vec2 p) {
                 float d = glm::length(p - Vec2{64, 64}) / 63.0f;
                 // Full strength up to half the radius, then a smoothstep to zero: at d = 0.75, t
                 // is 0.5 and so is the alpha. The curve is flat at both ends, so neither the dark
                 // core nor the rim shows a line. The clamp also covers edge pixels where d is
                 // slightly above 1.
                 float t = std::clamp((1.0f - d) / 0.5f, 0.0f, 1.0f);
                 return Color::black.WithAlpha(t * t * (3.0f - 2.0f * t));
             });
         }); }},
        {"Ring", [] { return Simple([](PictureCanvas& c) { c.Fill(PictureCanvas::Ring({64, 64}, 54, 12), Color::white); }); }},
        {"Star", [] { return Simple([](PictureCanvas& c) {
             c.Fill(PictureCanvas::Star({64, 70}, 60, 26, 5), Hex(0xb07800));
             // The gradient begins at y = 6, the tip of the star (66 - 60), so the lightest tone
             // falls on the upper point.
             c.Fill(PictureCanvas::Star({64, 66}, 60, 26, 5), PictureCanvas::VerticalGradient(6, 120, Hex(0xfff09a), Hex(0xf5b820)));
         }); }},
        {"Lock", [] { return Simple([](PictureCanvas& c) {
             // The shackle is 12 pixels thick. Both radii are half the width of their rectangle,
             // which makes full arches, and both end at y = 76, which leaves the bottom open; the
             // body painted next covers those ends from y = 58.
             c.Fill(PictureCanvas::Subtract(PictureCanvas::RoundedRect({34, 14}, {94, 76}, 30), PictureCanvas::RoundedRect({46, 26}, {82, 76}, 18)),
                    Hex(0xb8bcc8));
             c.Fill(PictureCanvas::RoundedRect({22, 58}, {106, 120}, 14), PictureCanvas::VerticalGradient(58, 120, Hex(0xffd45a), Hex(0xe09a1a)));
             c.Fill(PictureCanvas::Union(PictureCanvas::Circle({64, 84}, 9), PictureCanvas::Segment({64, 84}, {64, 104}, 4.5f)), Hex(0x7a4a00));
         }); }},
        {"Play", [] { return Simple([](PictureCanvas& c) { c.Fill(PlayTriangle({68, 64}, 48), Color::white); }); }},
        {"Check", [] { return Simple([](PictureCanvas& c) {
             // Both strokes share the point (52, 96), and their round ends make a smooth joint
             // there.
             c.Fill(PictureCanvas::Union(PictureCanvas::Segment({22, 66}, {52, 96}, 10), PictureCanvas::Segment({52, 96}, {106, 34}, 10)), Color::white);
         }); }},
        {"Cross", [] { return Simple([](PictureCanvas& c) {
             c.Fill(PictureCanvas::Union(PictureCanvas::Segment({28, 28}, {100, 100}, 11), PictureCanvas::Segment({100, 28}, {28, 100}, 11)), Color::white);
         }); }},
        {"Heart", [] { return Simple([](PictureCanvas& c) {
             D lobes = PictureCanvas::Union(PictureCanvas::Circle({44, 48}, 26), PictureCanvas::Circle({84, 48}, 26));
             // The triangle's upper corners lie on the edges of the lobes: at y = 58, 10 below
             // their centres, a circle of radius 26 is 24 wide to each side, and 44 - 24 = 20, 84
             // + 24 = 108. Moving the lobes without the triangle would leave notches.
             c.Fill(PictureCanvas::Union(lobes, PictureCanvas::Polygon({{20, 58}, {108, 58}, {64, 112}})), Hex(0xe8384f));
         }); }},
        {"Gear", [] { return Simple([](PictureCanvas& c) {
             D teeth = PictureCanvas::Star({64, 64}, 58, 44, 8);
             // The circle of 46 is slightly larger than the star's inner radius of 44, so it
             // rounds off the valleys between the teeth.
             c.Fill(PictureCanvas::Subtract(PictureCanvas::Union(teeth, PictureCanvas::Circle({64, 64}, 46)), PictureCanvas::Circle({64, 64}, 18)),
                    Color::white);
         }); }},
        {"Chest", [] { return Simple([](PictureCanvas& c) {
             c.Fill(PictureCanvas::RoundedRect({10, 56}, {118, 118}, 8), PictureCanvas::VerticalGradient(56, 118, Hex(0xb0703a), Hex(0x7a4620)));
             c.Fill(PictureCanvas::RoundedRect({10, 20}, {118, 60}, 22), PictureCanvas::VerticalGradient(20, 60, Hex(0xc8844a), Hex(0x94582a)));
             // Covers the seam where the lid (down to 60) overlaps the body (from 56), so it must
             // come after both.
             c.Fill(PictureCanvas::RoundedRect({8, 54}, {120, 64}, 3), Hex(0xf2c230));
             c.Fill(PictureCanvas::RoundedRect({54, 48}, {74, 78}, 4), Hex(0xf2c230));
         }); }},
        {"Scroll", [] { return Simple([](PictureCanvas& c) {
             c.Fill(PictureCanvas::RoundedRect({22, 30}, {106, 98}, 6), Hex(0xf3e2b8));
             // The rollers overlap the sheet by 4 pixels at the top and bottom and hide its ends.
             c.Fill(PictureCanvas::RoundedRect({12, 18}, {116, 34}, 8), Hex(0xb04a2a));
             c.Fill(PictureCanvas::RoundedRect({12, 94}, {116, 110}, 8), Hex(0xb04a2a));
         }); }},
        {"Ad", [] { return Simple([](PictureCanvas& c) {
             c.Fill(PictureCanvas::RoundedRect({8, 24}, {120, 104}, 18), Hex(0x3aa85a));
             c.Fill(PlayTriangle({68, 64}, 26), Color::white);
         }); }},
        {"Gauge", [] { return Simple([](PictureCanvas& c) {
             c.Fill(PictureCanvas::Ring({64, 64}, 54, 10), Hex(0x2d3550));
             c.Fill(PictureCanvas::Ring({64, 64}, 54, 4), Hex(0x8a93b8));
         }); }},
        {"GaugeFull", [] { return Simple([](PictureCanvas& c) {
             // Same centre and radius as Gauge but 2 pixels thicker, so it spans 48 to 60 against
             // 49 to 59 and hides the empty ring fully when laid over it.
             c.Fill(PictureCanvas::Ring({64, 64}, 54, 12), Hex(0xf2a230));
             c.Fill(PictureCanvas::Ring({64, 64}, 54, 5), Hex(0xfff09a));
         }); }},
        {"Arrow", [] { return Simple([](PictureCanvas& c) { c.Fill(Arrow({64, 64}, 54), Color::white); }); }},
        {"Sound", [] { return Simple([](PictureCanvas& c) {
             // A speaker with two waves.
             c.Fill(PictureCanvas::Polygon({{18, 48}, {40, 48}, {66, 24}, {66, 104}, {40, 80}, {18, 80}}), Color::white);
             D waves = PictureCanvas::Union(PictureCanvas::Ring({70, 64}, 18, 7), PictureCanvas::Ring({70, 64}, 36, 7));
             // Keeps only the parts of the rings right of x = 76, clear of the speaker, which ends
             // at 66. The other sides of the polygon lie outside the canvas.
             c.Fill(PictureCanvas::Subtract(waves, PictureCanvas::Polygon({{76, -10}, {76, 138}, {-10, 138}, {-10, -10}})),
                    Color::white);
         }); }},
        {"Music", [] { return Simple([](PictureCanvas& c) {
             // Two beamed notes.
             c.Fill(PictureCanvas::Circle({38, 96}, 14), Color::white);
             c.Fill(PictureCanvas::Circle({90, 84}, 14), Color::white);
             c.Fill(PictureCanvas::Segment({50, 96}, {50, 30}, 4), Color::white);
             c.Fill(PictureCanvas::Segment({102, 84}, {102, 20}, 4), Color::white);
             // The beam's ends line up with the outer edges of the stems, x = 46 and 106, and it
             // covers their round tops.
             c.Fill(PictureCanvas::Polygon({{46, 26}, {106, 14}, {106, 32}, {46, 44}}), Color::white);
         }); }},
        {"Vibration", [] { return Simple([](PictureCanvas& c) {
             // A phone between shaking marks.
             c.Fill(PictureCanvas::Subtract(PictureCanvas::RoundedRect({40, 14}, {88, 114}, 10),
                                            PictureCanvas::RoundedRect({48, 26}, {80, 98}, 3)),
                    Color::white);
             // The marks are mirrored: x is 26 on the left and 102 on the right, and side * 6
             // bends each zigzag away from the phone on both sides.
             for (float side : {-1.0f, 1.0f}) {
                 float x = 64 + side * 38;
                 c.Fill(PictureCanvas::Union(PictureCanvas::Segment({x, 40}, {x + side * 6, 52}, 3.5f),
                                             PictureCanvas::Segment({x + side * 6, 52}, {x, 64}, 3.5f)),
                        Color::white);
                 c.Fill(PictureCanvas::Union(PictureCanvas::Segment({x, 64}, {x + side * 6, 76}, 3.5f),
                                             PictureCanvas::Segment({x + side * 6, 76}, {x, 88}, 3.5f)),
                        Color::white);
             }
         }); }},
        {"Hand", [] { return Simple([](PictureCanvas& c) {
             c.Fill(PictureCanvas::Union(PictureCanvas::RoundedRect({34, 60}, {94, 118}, 20), PictureCanvas::Segment({52, 20}, {52, 80}, 9)),
                    Color::white);
         }); }},
    };
    return plain;
}

}  // namespace

// Returns a view into the caller's text, so the result is valid only as long as id's characters
// are. Ids without the prefix come back unchanged, and the prefix is removed only once.
std::string_view PictureFactory::StripPrefix(std::string_view id) {
    constexpr std::string_view prefix = "Pictures/";
    if (id.starts_with(prefix)) id.remove_prefix(prefix.size());
    return id;
}

// Names come out sorted, since the table is an ordered map, and without the prefix. The families
// aren't listed, as Skills/, Bonus/ and Skins/ accept open-ended names.
std::vector<std::string> PictureFactory::PlainIds() {
    std::vector<std::string> ids;
    for (const auto& [name, paint] : Plain()) ids.push_back(name);
    return ids;
}

std::optional<Picture> PictureFactory::Make(std::string_view id) {
    std::string_view name = StripPrefix(id);
    if (auto found = Plain().find(name); found != Plain().end()) return found->second();

    auto family = [&](std::string_view prefix) -> std::optional<std::string_view> {
        // A bare prefix such as "Bonus/" counts as unknown, so the painters are not given an empty
        // name.
        if (!name.starts_with(prefix) || name.size() == prefix.size()) return std::nullopt;
        return name.substr(prefix.size());
    };
    if (auto rest = family("Skills/")) {
        // The last slash splits off the level, so a skill's name may itself contain slashes.
        size_t slash = rest->rfind('/');
        if (slash == std::string_view::npos) return BadgePicture(*rest, 0);
        std::optional<int> level = ParseLevel(rest->substr(slash + 1));
        if (!level || slash == 0) return std::nullopt;
        // Levels count from 0 and stars from 1: "Skills/FireBall/2" shows three stars and
        // "Skills/FireBall/0" one, while "Skills/FireBall" has no level and shows none. A level
        // that isn't a number, or an empty name as in "Skills//2", was turned away above.
        return BadgePicture(rest->substr(0, slash), *level + 1);
    }
    if (auto rest = family("Bonus/")) return BonusPicture(*rest);
    if (auto rest = family("Signs/")) {
        // Signs are a closed set, unlike bonuses and skins: only one capital letter from A to G is
        // accepted, so "Signs/H" and "Signs/AB" are unknown.
        if (rest->size() == 1 && (*rest)[0] >= 'A' && (*rest)[0] <= 'G') return SignPicture(*rest);
        return std::nullopt;
    }
    if (auto rest = family("Skins/")) return SkinPicture(*rest);
    return std::nullopt;
}

}  // namespace kuji::app
