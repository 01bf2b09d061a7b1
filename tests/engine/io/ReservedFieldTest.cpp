// A field named like a reserved word of component entries ("type") is still authorable.
#include <gtest/gtest.h>

#include "engine/core/Serialization.h"
#include "tests/engine/io/IoTestSupport.h"

namespace iotest {

class Marker : public engine::Component {
public:
    // The defaults None and 0 differ from the values tested below, so those can only have come
    // from content.
    Element type = Element::None;
    int power = 0;
};
KUJI_REGISTER_COMPONENT(Marker) { type.Field("type", &Marker::type).Field("power", &Marker::power); }

TEST_F(ResourcesFixture, ReservedFieldNamesGoInTheFieldsObjectAndInOverrides) {
    auto* root = resources.Load<engine::Node>("Reserved/Marked");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(resources.Errors().empty()) << Texts(resources.Errors()).front();
    auto* marker = root->GetComponent<Marker>();
    EXPECT_EQ(marker->type, Element::Ice);
    EXPECT_EQ(marker->power, 2);
    // This node's marker reads Fire and is disabled, while the root's reads Ice: the field named
    // "type" and the enabled flag are set separately, and for this component alone.
    auto* changed = root->Find("Changed")->GetComponent<Marker>();
    EXPECT_EQ(changed->type, Element::Fire);
    EXPECT_FALSE(changed->Enabled());
}

}  // namespace iotest
