/*
 * Checks where UI nodes end up on the screen, in pixels with y pointing up, for anchors, canvas
 * scaling, grids, and rows or columns. Tests build nodes under the fixture's canvas, set their
 * fields and read the bounds; reading brings the layout up to date, so no engine step is needed.
 * Most expected boxes are worked out by hand. The last suite instead compares two UI systems after
 * the same change: the engine's own, which keeps its layout between reads, and a new one that has
 * nothing stored.
 */
#include "tests/engine/ui/UiFixture.h"

#include "engine/ui/GridLayout.h"
#include "engine/ui/LinearLayout.h"

#include <functional>

namespace {

using engine::UiBox;
using engine::UiRect;
using engine::Vec2;

// The tolerance of a thousandth of a pixel absorbs float rounding; `what` tells which box failed.
void ExpectBox(const UiBox& actual, const UiBox& expected, const std::string& what) {
    EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3f) << what;
    EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3f) << what;
    EXPECT_NEAR(actual.max.x, expected.max.x, 1e-3f) << what;
    EXPECT_NEAR(actual.max.y, expected.max.y, 1e-3f) << what;
}

struct RectCase {
    const char* name;
    // The anchors pick a part of the parent as fractions, sizeDelta is added to the size of that
    // part, and the pivot is the point of the node that anchoredPosition moves away from the
    // anchor.
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    UiBox expected;  // screen pixels on a 1248 x 2688 screen under a 600 x 400 parent at (100, 200)
};
void PrintTo(const RectCase& c, std::ostream* out) { *out << c.name; }

class AnchoredRects : public test::UiFixture, public ::testing::WithParamInterface<RectCase> {};

TEST_P(AnchoredRects, PlaceTheNodeInItsParent) {
    const RectCase& c = GetParam();
    // At the default screen size one unit is one pixel, so these numbers can be compared with
    // screen bounds directly.
    UiRect* parent = AddBox(canvasNode, "parent", {400, 400}, {600, 400});  // spans (100,200)-(700,600)
    UiRect* child = AddBox(parent->GetNode(), "child", {}, {});
    child->anchorMin = c.anchorMin;
    child->anchorMax = c.anchorMax;
    child->pivot = c.pivot;
    child->anchoredPosition = c.anchoredPosition;
    child->sizeDelta = c.sizeDelta;
    ExpectBox(child->ScreenBounds(), c.expected, c.name);
}

// Two cases worked through: with margins, the full 600 x 400 parent plus (-40, -20) gives 560 x
// 380 around (400, 400), so (120, 210) to (680, 590). For the top-left corner, the anchor (100,
// 600) moved by (5, -5) puts the node's own top-left corner at (105, 595).
INSTANTIATE_TEST_SUITE_P(
    Cases, AnchoredRects,
    ::testing::Values(
        RectCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {{350, 375}, {450, 425}}},
        RectCase{"offset from centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50},
                 {{360, 355}, {460, 405}}},
        RectCase{"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {100, 50}, {{105, 545}, {205, 595}}},
        RectCase{"bottom-right corner, pivot bottom-right", {1, 0}, {1, 0}, {1, 0}, {0, 0}, {80, 40},
                 {{620, 200}, {700, 240}}},
        RectCase{"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {{120, 210}, {680, 590}}},
        RectCase{"stretched across the top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100}, {{100, 500}, {700, 600}}},
        RectCase{"stretched left half, moved right", {0, 0}, {0.5f, 1}, {0, 0}, {30, 0}, {0, 0}, {{130, 200}, {430, 600}}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so spaces,
        // commas and hyphens are replaced. The results must still differ from each other.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

class ScreenLayout : public test::UiFixture {};

TEST_F(ScreenLayout, HalfSizeWindowScalesEverythingByHalf) {
    engine::Screen::SetSize(624, 1344);
    UiRect* box = AddBox(canvasNode, "box", {624, 1344}, {200, 100});
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
    // In units the box is 200 x 100 around (624, 1344); half of that is 100 x 50 pixels around
    // (312, 672).
    ExpectBox(box->ScreenBounds(), {{262, 647}, {362, 697}}, "half size");
}

TEST_F(ScreenLayout, WiderWindowKeepsHeightAndGivesWidthToStretchedNodes) {
    engine::Screen::SetSize(1500, 2688);  // wider than the reference at the same height
    UiRect* bar = AddBox(canvasNode, "bar", {}, {});
    bar->anchorMin = {0, 1};
    bar->anchorMax = {1, 1};
    bar->pivot = {0.5f, 1};
    // The width of 0 is added to the full canvas width between the anchors, so the bar grows to
    // 1500 with the window.
    bar->sizeDelta = {0, 200};
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
    EXPECT_NEAR(canvas->SizeInUnits().x, 1500.0f, 1e-3f);
    ExpectBox(bar->ScreenBounds(), {{0, 2488}, {1500, 2688}}, "top bar");
}

TEST_F(ScreenLayout, LocalScaleAppliesAroundThePivot) {
    UiRect* parent = AddBox(canvasNode, "parent", {400, 400}, {200, 200});
    // The unscaled box runs from 300 to 500; doubled around its central pivot at 400 it runs from
    // 200 to 600.
    parent->GetNode()->SetLocalScale({2, 2, 1});
    UiRect* child = AddBox(parent->GetNode(), "child", {}, {20, 20});
    child->anchorMin = child->anchorMax = {1, 1};  // parent's upper-right corner
    ExpectBox(parent->ScreenBounds(), {{200, 200}, {600, 600}}, "parent");
    // The child inherits the parent's scale: its 20 units become 40 pixels around the scaled
    // corner (600, 600).
    ExpectBox(child->ScreenBounds(), {{580, 580}, {620, 620}}, "child");
}

TEST_F(ScreenLayout, NodesUnderInactiveCanvasAreNotOnScreen) {
    UiRect* box = AddBox(canvasNode, "box", {100, 100}, {10, 10});
    // Switching off the canvas node must reach the box below it, whose own node is still active.
    canvasNode->SetActive(false);
    Vec2 corners[4];
    EXPECT_FALSE(box->ScreenCorners(corners));
}

class GridLayoutTest : public test::UiFixture {
protected:
    // Leaves the constraint, padding and alignment at their defaults. Tests may change them after
    // this call, as long as they do so before the first read of a cell.
    engine::GridLayout* MakeGrid(int children) {
        UiRect* area = AddBox(canvasNode, "grid", {600, 1000}, {1000, 800});  // (100,600)-(1100,1400)
        grid = area->GetNode()->AddComponent<engine::GridLayout>();
        grid->cellSize = {300, 200};
        grid->spacing = {20, 10};
        // The cells start at 1 x 1, so a measured width of 300 can only come from the grid.
        for (int i = 0; i < children; ++i) cells.push_back(AddBox(area->GetNode(), "cell" + std::to_string(i), {}, {1, 1}));
        return grid;
    }
    Vec2 CellMin(int i) { return cells[i]->ScreenBounds().min; }
    engine::GridLayout* grid = nullptr;
    std::vector<UiRect*> cells;
};

TEST_F(GridLayoutTest, FixedColumnsFillRowsFromTheTopLeft) {
    MakeGrid(5);
    grid->constraint = engine::GridConstraint::FixedColumnCount;
    grid->constraintCount = 2;
    grid->padding.left = 10;
    grid->padding.top = 30;
    // Columns start at 100 + 10 = 110 and repeat every 320. The first row's top is 1400 - 30 =
    // 1370, so its lower edge is 1170, and each further row lies 210 lower.
    const Vec2 expected[5] = {{110, 1170}, {430, 1170}, {110, 960}, {430, 960}, {110, 750}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(CellMin(i).x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(CellMin(i).y, expected[i].y, 1e-3f) << i;
        EXPECT_NEAR(cells[i]->ScreenBounds().Width(), 300.0f, 1e-3f);
    }
}

TEST_F(GridLayoutTest, FlexibleFitsColumnsAndSkipsInactiveChildren) {
    MakeGrid(4);
    // An inactive child takes no slot, so the three others move up. That is why CellCounts is
    // asked about 3 cells and not 4.
    cells[1]->GetNode()->SetActive(false);
    int columns, rows;
    grid->CellCounts(3, {1000, 800}, columns, rows);
    EXPECT_EQ(columns, 3);  // 3 x 300 + 2 x 20 = 940 fits in 1000, a fourth does not
    EXPECT_EQ(rows, 1);
    cells[0]->ScreenBounds();  // lays out
    EXPECT_NEAR(CellMin(2).x, 420.0f, 1e-3f);  // takes the second slot
    EXPECT_NEAR(CellMin(3).x, 740.0f, 1e-3f);
}

TEST_F(GridLayoutTest, AlignmentAndStartCornerMoveTheBlock) {
    MakeGrid(3);
    grid->constraint = engine::GridConstraint::FixedColumnCount;
    grid->constraintCount = 2;
    grid->childAlignment = engine::UiAlignment::UpperCenter;
    // Columns now run from right to left: the first cell is at 290 + 320 = 610, the second at 290.
    grid->startCorner = engine::GridCorner::UpperRight;
    // Block 620 wide, centred in 1000: from x = 290 to 910 on the screen.
    EXPECT_NEAR(CellMin(0).x, 610.0f, 1e-3f);
    EXPECT_NEAR(CellMin(1).x, 290.0f, 1e-3f);
    // The lone cell of the second row stays in the first column, on the right, and is not centred
    // by itself. Its lower edge is 1400 - 200 - 10 - 200 = 990.
    EXPECT_NEAR(CellMin(2).x, 610.0f, 1e-3f);
    EXPECT_NEAR(CellMin(2).y, 990.0f, 1e-3f);
}

TEST_F(GridLayoutTest, VerticalLayoutStacksChildrenWithSpacing) {
    UiRect* list = AddBox(canvasNode, "list", {600, 1000}, {400, 1000});  // (400,500)-(800,1500)
    auto* layout = list->GetNode()->AddComponent<engine::VerticalLayout>();
    layout->spacing = 10;
    // Stretching replaces only the width: 50 becomes the list's 400, while the heights of 100 and
    // 200 stay.
    layout->stretchChildren = true;
    layout->childAlignment = engine::UiAlignment::UpperCenter;
    UiRect* first = AddBox(list->GetNode(), "first", {}, {50, 100});
    UiRect* second = AddBox(list->GetNode(), "second", {}, {50, 200});
    ExpectBox(first->ScreenBounds(), {{400, 1400}, {800, 1500}}, "first");
    // Starts 10 below the first box, at 1390, and is 200 high.
    ExpectBox(second->ScreenBounds(), {{400, 1190}, {800, 1390}}, "second");
}

}  // namespace

namespace {

struct RowCase {
    const char* name;
    engine::Vec2 screen;  // pixels; the canvas matches the height, so one unit is one pixel
    float size;           // each button's drawn width
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class ShrinkingRow : public test::UiFixture, public ::testing::WithParamInterface<RowCase> {};

// Four 300-unit buttons 48 apart in a row padded 40 on each side: kept as they are where they
// fit, scaled down together (gaps too) where they do not, never past the row's edges.
TEST_P(ShrinkingRow, FourButtonsFitTheWidth) {
    const RowCase& c = GetParam();
    // Set before the nodes are measured, since the row takes its width from the canvas.
    engine::Screen::SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    UiRect* row = AddBox(canvasNode, "Row", {}, {0, 560});
    // AddBox anchors both corners at the lower left. Moving only anchorMax.x to 1 stretches the
    // row over the canvas width while its height stays 560.
    row->anchorMax = {1.0f, 0.0f};
    row->pivot = {0.5f, 0.0f};
    auto* layout = row->GetNode()->AddComponent<engine::HorizontalLayout>();
    layout->spacing = 48;
    // The 60 above and below leave 440 of the 560 height, more than a button needs, so only the
    // width can force shrinking.
    layout->padding = {40, 40, 60, 60};
    layout->childAlignment = engine::UiAlignment::MiddleCenter;
    layout->shrinkToFit = true;
    std::vector<UiRect*> signs;
    for (int i = 0; i < 4; ++i) signs.push_back(AddBox(row->GetNode(), "Sign" + std::to_string(i), {}, {300, 300}));

    const UiBox rowBox = row->ScreenBounds();
    // Negative means that no gap has been measured yet. The first gap is only stored; later ones
    // are compared with the one before.
    float gap = -1.0f;
    for (size_t i = 0; i < signs.size(); ++i) {
        UiBox box = signs[i]->ScreenBounds();
        EXPECT_NEAR(box.Width(), c.size, 0.5f) << i;
        EXPECT_NEAR(box.Height(), c.size, 0.5f) << i;
        EXPECT_GE(box.min.x, rowBox.min.x + 40 - 0.5f) << i;
        EXPECT_LE(box.max.x, rowBox.max.x - 40 + 0.5f) << i;
        // If the layout wrote the shrunk size back, the next one would work out its scale from
        // that and not from 300.
        EXPECT_EQ(signs[i]->sizeDelta, Vec2(300, 300)) << "the natural size stays for the next layout";
        if (i == 0) continue;
        float between = box.min.x - signs[i - 1]->ScreenBounds().max.x;
        if (gap >= 0.0f) { EXPECT_NEAR(between, gap, 0.5f) << i; }
        gap = between;
    }
    // Gaps shrink by the same factor as the buttons: at a width of about 260.7, 48 becomes about
    // 41.7.
    EXPECT_NEAR(gap, 48.0f * c.size / 300.0f, 0.5f);
    // Laying out again gives the same row.
    EXPECT_NEAR(signs[3]->ScreenBounds().Width(), c.size, 0.5f);
}

// The row needs 4 x 300 + 3 x 48 = 1344 units. A 1512 screen leaves 1432 after padding, so nothing
// shrinks; 1248 leaves 1168, which gives about 260.7 per button, and 1152 leaves 1072, about
// 239.3.
INSTANTIATE_TEST_SUITE_P(Shapes, ShrinkingRow,
                         ::testing::Values(RowCase{"nine_by_sixteen", {1512, 2688}, 300.0f},
                                           RowCase{"reference", {1248, 2688}, 300.0f * 1168.0f / 1344.0f},
                                           RowCase{"nine_by_twentyone", {1152, 2688}, 300.0f * 1072.0f / 1344.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Layout is kept between reads: after any change of its inputs, a read must give what a layout
// from scratch gives.
struct ChangeCase {
    const char* name;
    // The struct is first named here and defined further down; a reference is enough for the
    // signature.
    std::function<void(struct KeptLayoutWorld&)> change;
    // Set for a change that should alter nothing visible. It lifts only the demand for a
    // difference; the comparison with a fresh layout still applies.
    bool showsNothing = false;
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

// Plain pointers into the fixture's scene, which owns the nodes. A change that destroys a node
// listed here must put a living replacement in its place, because the world is read again
// afterwards.
struct KeptLayoutWorld {
    engine::Scene* scene = nullptr;
    engine::Canvas* canvas = nullptr;
    UiRect* panel = nullptr;
    UiRect* label = nullptr;
    UiRect* row = nullptr;
    engine::HorizontalLayout* layout = nullptr;
    std::vector<engine::Button*> buttons{};
    // The order is fixed, since results are compared by index between reads. A change must
    // therefore keep the number of buttons.
    std::vector<UiRect*> All() const {
        std::vector<UiRect*> all{panel, label, row};
        for (engine::Button* button : buttons) all.push_back(button->GetComponent<UiRect>());
        return all;
    }
};

class KeptLayout : public test::UiFixture, public ::testing::WithParamInterface<ChangeCase> {
protected:
    // Builds a panel with a label at its top edge and a row along its bottom edge. The three signs
    // take 3 x 200 + 2 x 20 = 640 of the row's 1000 units, which leaves room for the cases that
    // widen a sign or the spacing.
    KeptLayoutWorld MakeWorld() {
        KeptLayoutWorld w{&scene, canvas};
        w.panel = AddBox(canvasNode, "Panel", {624, 1344}, {1000, 1200});
        w.label = AddBox(w.panel->GetNode(), "Label", {}, {400, 100});
        w.label->anchorMin = w.label->anchorMax = {0.5f, 1.0f};
        w.label->GetNode()->AddComponent<engine::Text>();
        w.row = AddBox(w.panel->GetNode(), "Row", {}, {0, 300});
        w.row->anchorMin = {0.0f, 0.0f};
        w.row->anchorMax = {1.0f, 0.0f};
        w.row->pivot = {0.5f, 0.0f};
        w.layout = w.row->GetNode()->AddComponent<engine::HorizontalLayout>();
        w.layout->spacing = 20;
        w.layout->childAlignment = engine::UiAlignment::MiddleCenter;
        for (int i = 0; i < 3; ++i) w.buttons.push_back(AddButton(w.row->GetNode(), "Sign" + std::to_string(i), {}, {200, 200}));
        return w;
    }

    // A copy of the results of one look. The first two lists follow the order of All(), the third
    // that of the buttons.
    struct Seen {
        std::vector<UiBox> bounds;
        std::vector<bool> onScreen;
        std::vector<bool> clickable;
    };
    // What `ui` makes of the world: the engine's own system keeps its layout between calls, a
    // system made for the occasion lays everything out from scratch.
    static Seen Look(engine::UiSystem& ui, const KeptLayoutWorld& w) {
        Seen seen;
        for (UiRect* rect : w.All()) {
            // Must come before LastPlacement, which only returns what the latest layout stored in
            // the rect. Both systems write to the same rects, so the values are copied out before
            // the other system runs.
            ui.LayoutCanvasOf(*rect->GetNode());
            const UiRect::Placement& placement = rect->LastPlacement();
            // Starts as a single point and grows over the corners. All four are needed once the
            // panel is rolled: a 200 x 200 sign turned by 30 degrees is about 273 wide, but its
            // min and max corners alone lie only about 73 apart in x.
            UiBox box{placement.toSurface.Apply(placement.rect.min), placement.toSurface.Apply(placement.rect.min)};
            for (Vec2 corner : {placement.rect.min, placement.rect.max, Vec2{placement.rect.min.x, placement.rect.max.y},
                                Vec2{placement.rect.max.x, placement.rect.min.y}}) {
                box.min = glm::min(box.min, placement.toSurface.Apply(corner));
                box.max = glm::max(box.max, placement.toSurface.Apply(corner));
            }
            seen.bounds.push_back(box);
            seen.onScreen.push_back(placement.onScreen);
        }
        for (engine::Button* button : w.buttons)
            seen.clickable.push_back(ui.WouldClick(*button));
        return seen;
    }
};

TEST_P(KeptLayout, ReadsAfterAChangeMatchALayoutFromScratch) {
    KeptLayoutWorld w = MakeWorld();
    auto& kept = engine.GetSystem<engine::UiSystem>();
    // This first look gives the engine's system a layout to keep; without it the later read would
    // have nothing outdated to get wrong.
    Seen before = Look(kept, w);
    GetParam().change(w);
    Seen now = Look(kept, w);
    // Created only after the change, so it can't hold anything from before. It is newer than the
    // canvas and is therefore told about it by hand.
    engine::UiSystem scratch(engine);
    scratch.CanvasEnabled(*canvas);
    Seen fresh = Look(scratch, w);
    // Stops here on a mismatch, since the loop below uses one index for both lists.
    ASSERT_EQ(now.bounds.size(), fresh.bounds.size());
    bool changed = false;
    for (size_t i = 0; i < fresh.bounds.size(); ++i) {
        ExpectBox(now.bounds[i], fresh.bounds[i], w.All()[i]->GetNode()->Name());
        EXPECT_EQ(now.onScreen[i], fresh.onScreen[i]) << w.All()[i]->GetNode()->Name();
        // Exact comparison is enough here, because this only asks whether anything differs from
        // before the change.
        changed = changed || now.onScreen[i] != before.onScreen[i] || now.bounds[i].min != before.bounds[i].min ||
                  now.bounds[i].max != before.bounds[i].max;
    }
    EXPECT_EQ(now.clickable, fresh.clickable);
    // Without this, a case whose change has no effect would pass even if the kept layout ignored
    // changes altogether. Some changes may show only in which buttons can be clicked.
    EXPECT_TRUE(changed || now.clickable != before.clickable || GetParam().showsNothing) << "the change should show";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptLayout,
    ::testing::Values(
        ChangeCase{"panel_moved", [](KeptLayoutWorld& w) { w.panel->anchoredPosition += Vec2{30, -40}; }},
        ChangeCase{"panel_resized", [](KeptLayoutWorld& w) { w.panel->sizeDelta = {700, 900}; }},
        ChangeCase{"label_pivot", [](KeptLayoutWorld& w) { w.label->pivot = {0.0f, 1.0f}; }},
        ChangeCase{"panel_scaled", [](KeptLayoutWorld& w) { w.panel->GetNode()->SetLocalScale({0.5f, 0.5f, 1.0f}); }},
        ChangeCase{"panel_rolled",
                   [](KeptLayoutWorld& w) { w.panel->GetNode()->SetLocalEulerAngles({0.0f, 0.0f, 30.0f}); }},
        ChangeCase{"sign_grows", [](KeptLayoutWorld& w) { w.buttons[0]->GetComponent<UiRect>()->sizeDelta = {300, 200}; }},
        ChangeCase{"sign_hidden", [](KeptLayoutWorld& w) { w.buttons[1]->GetNode()->SetActive(false); }},
        ChangeCase{"row_spacing", [](KeptLayoutWorld& w) { w.layout->spacing = 80; }},
        ChangeCase{"row_layout_off",
                   [](KeptLayoutWorld& w) {
                       w.layout->SetEnabled(false);
                       // With the layout off, the sign's own anchoredPosition decides its place
                       // again, so moving it has to show.
                       w.buttons[2]->GetComponent<UiRect>()->anchoredPosition = {10, 10};
                   }},
        ChangeCase{"panel_hidden", [](KeptLayoutWorld& w) { w.panel->GetNode()->SetActive(false); }},
        ChangeCase{"canvas_hidden", [](KeptLayoutWorld& w) { w.canvas->SetEnabled(false); }},
        ChangeCase{"screen_resized", [](KeptLayoutWorld&) { engine::Screen::SetSize(624, 1344); }},
        ChangeCase{"canvas_matches_width",
                   [](KeptLayoutWorld& w) {
                       // The default reference is as wide as the default screen, so matching the
                       // width alone would leave the scale at 1. A reference of 1000 makes it 1248
                       // / 1000 = 1.248.
                       w.canvas->referenceResolution = {1000.0f, 2688.0f};
                       w.canvas->matchWidthOrHeight = 0.0f;
                   }},
        ChangeCase{"sign_image_off",
                   [](KeptLayoutWorld& w) { w.buttons[0]->GetComponent<engine::Image>()->SetEnabled(false); }},
        ChangeCase{"label_covers_a_sign",
                   [](KeptLayoutWorld& w) {
                       // Moves the label from the panel's top edge to its bottom edge, 1200 units
                       // down.
                       w.label->anchorMin = w.label->anchorMax = {0.5f, 0.0f};
                       w.label->GetComponent<engine::Text>()->raycastTarget = true;
                   }},
        ChangeCase{"sign_replaced",
                   [](KeptLayoutWorld& w) {
                       // One node is added and one destroyed, so the node count ends up as before
                       // and can't reveal the change. The new sign comes last among the row's
                       // children although it takes index 0 in the list.
                       engine::Node* node = w.scene->CreateNode("NewSign", w.row->GetNode());
                       node->AddComponent<UiRect>()->sizeDelta = {250, 200};
                       node->AddComponent<engine::Image>();
                       engine::DestroyImmediate(w.buttons[0]->GetNode());
                       // Replaces the pointer to the destroyed button before the world is read
                       // again.
                       w.buttons[0] = node->AddComponent<engine::Button>();
                   }},
        ChangeCase{"nodes_come_and_go_elsewhere",
                   [](KeptLayoutWorld& w) {
                       // Nodes outside the canvas are created and destroyed first; the small move
                       // of the panel afterwards must still be noticed and gives the case its
                       // visible difference.
                       engine::Node* other = w.scene->CreateNode("Other");
                       w.scene->CreateNode("Child", other);
                       engine::DestroyImmediate(other);
                       w.panel->anchoredPosition.x += 5.0f;
                   }},
        ChangeCase{"same_tree_after_a_change_elsewhere",
                   [](KeptLayoutWorld& w) { engine::DestroyImmediate(w.scene->CreateNode("Other")); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
