/*
 * Checks the pictures that PictureFactory::Make paints from an id, by their pixels rather than
 * against stored images. Make returns an empty optional for an id it cannot read, so the tests
 * look for a picture before using its pixels. Two helpers serve the tests: one asks that enough of
 * a picture is covered, the other reduces an icon to a mask of its near-white pixels so that
 * shapes can be compared without their colours.
 */
#include "app/PictureFactory.h"

#include <gtest/gtest.h>

namespace kuji::app {
namespace {

// A picture must be something: a fair share of its pixels well covered.
void ExpectDrawn(const std::string& id) {
    // A failed ASSERT leaves this helper but not the calling test, so the loops go on and report
    // the other ids too.
    std::optional<Picture> picture = PictureFactory::Make(id);
    ASSERT_TRUE(picture) << id;
    ASSERT_EQ(picture->rgba.size(), static_cast<size_t>(picture->width) * picture->height * 4) << id;
    int solid = 0;
    // Starts at index 3 and goes on in steps of 4 to read just the alpha bytes; a pixel counts as
    // covered above 100 of 255.
    for (size_t i = 3; i < picture->rgba.size(); i += 4) solid += picture->rgba[i] > 100;
    int total = picture->width * picture->height;
    // A twentieth is 5%: a 100 x 100 picture would need more than 500 covered pixels.
    EXPECT_GT(solid, total / 20) << id << " is almost empty";
}

TEST(AppPictureFactory, EveryPlainPictureAndEveryFamilyDraws) {
    for (const std::string& id : PictureFactory::PlainIds()) ExpectDrawn(id);
    // A skill or bonus name the factory does not know still gets a picture, as NotASkillYet and
    // Unknown show, so new content is not left without an icon.
    for (const char* id : {"Pictures/Coin", "Pictures/Skills/FireBall/0", "Pictures/Skills/NotASkillYet/4",
                           "Pictures/Skills/Laser", "Pictures/Bonus/Meteor", "Pictures/Bonus/Unknown",
                           "Pictures/Signs/A", "Pictures/Signs/G", "Pictures/Skins/Ninja"})
        ExpectDrawn(id);
}

// The tolerance for unknown skill names does not extend to the form of an id: an empty name, a
// level that is not a plain number, a sign outside the known letters or a wrong case gives
// nothing.
TEST(AppPictureFactory, UnknownOrMalformedIdsGiveNothing) {
    for (const char* id : {"", "Pictures/", "Pictures/Nope", "Pictures/Skills/", "Pictures/Skills/FireBall/x",
                           "Pictures/Skills/FireBall/-1", "Pictures/Skills//2", "Pictures/Signs/H", "Pictures/Signs/AB",
                           "coin"})
        EXPECT_FALSE(PictureFactory::Make(id)) << id;
}

TEST(AppPictureFactory, SkillLevelsShowOneStarMorePerLevel) {
    // The level pictures differ from each other and from the badge without level.
    auto zero = PictureFactory::Make("Skills/Katana/0");
    // These ids lack the "Pictures/" prefix used above; Make accepts both spellings.
    auto two = PictureFactory::Make("Skills/Katana/2");
    auto badge = PictureFactory::Make("Skills/Katana");
    ASSERT_TRUE(zero && two && badge);
    EXPECT_NE(zero->rgba, two->rgba);
    EXPECT_NE(zero->rgba, badge->rgba);
}

// The white emblem of an icon: where its pixels are near white.
std::vector<bool> EmblemMask(const Picture& picture) {
    std::vector<bool> mask;
    // The alpha test keeps out white pixels that are mostly see-through and would not be seen as
    // part of the emblem.
    for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4)
        mask.push_back(picture.rgba[i] > 225 && picture.rgba[i + 1] > 225 && picture.rgba[i + 2] > 225 &&
                       picture.rgba[i + 3] > 200);
    return mask;
}

TEST(AppPictureFactory, EveryBonusHasAnEmblemOfItsOwn) {
    const char* bonuses[] = {"Meteor", "IceBall", "Dog", "Bear", "Gift", "EdoTensei", "TnTurkey", "MonkeyGang",
                             "Moskito", "Chains"};
    std::vector<std::vector<bool>> masks;
    for (const char* bonus : bonuses) {
        auto picture = PictureFactory::Make(std::string("Bonus/") + bonus);
        ASSERT_TRUE(picture) << bonus;
        masks.push_back(EmblemMask(*picture));
    }
    for (size_t a = 0; a < masks.size(); ++a)
        for (size_t b = a + 1; b < masks.size(); ++b) {
            size_t differing = 0;
            // Both masks are read with the same index, so the bonus pictures must all have the
            // same size.
            for (size_t i = 0; i < masks[a].size(); ++i) differing += masks[a][i] != masks[b][i];
            // Colours alone do not tell two bonuses apart at a glance: their shapes must.
            EXPECT_GT(differing, masks[a].size() / 25) << bonuses[a] << " and " << bonuses[b] << " look alike";
        }
}

TEST(AppPictureFactory, TheNormalSignsAreDistinctLetters) {
    std::vector<std::vector<bool>> masks;
    for (const char* letter : {"A", "B", "C", "D"}) masks.push_back(EmblemMask(*PictureFactory::Make(std::string("Signs/") + letter)));
    // One differing pixel is enough here, a weaker demand than the 4% asked of the bonus emblems.
    for (size_t a = 0; a < masks.size(); ++a)
        for (size_t b = a + 1; b < masks.size(); ++b) EXPECT_NE(masks[a], masks[b]);
}

TEST(AppPictureFactory, PanelsAndButtonsStretchByNineSlice) {
    for (const char* id : {"Panel", "Button"}) {
        auto picture = PictureFactory::Make(id);
        ASSERT_TRUE(picture);
        EXPECT_GT(picture->border[0], 0) << id;
        // Borders 0 and 2 share the width, 1 and 3 the height. Their sums must stay below the size
        // so that a middle part is left to stretch.
        EXPECT_LT(picture->border[0] + picture->border[2], picture->width) << id;
        EXPECT_LT(picture->border[1] + picture->border[3], picture->height) << id;
    }
    EXPECT_EQ(PictureFactory::Make("Coin")->border[0], 0);
}

}  // namespace
}  // namespace kuji::app
