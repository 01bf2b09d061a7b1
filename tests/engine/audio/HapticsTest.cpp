/*
 * Checks that a recorder becomes the current haptics device while it lives and that its
 * destruction puts the previous one back, so recorders nest like a stack. The desktop device is
 * the one found when no recorder exists. It counts impacts, and each kind has a printable name.
 */
#include <gtest/gtest.h>

#include "engine/audio/DesktopHaptics.h"
#include "engine/audio/RecordingHaptics.h"

namespace {

using engine::Haptics;
using engine::ImpactKind;

TEST(Haptics, RecorderKeepsImpactsInOrderWhileInstalled) {
    Haptics& desktop = Haptics::Device();
    {
        engine::RecordingHaptics recorder;
        EXPECT_EQ(&Haptics::Device(), &recorder);
        for (ImpactKind kind : {ImpactKind::Heavy, ImpactKind::Light, ImpactKind::Heavy, ImpactKind::Soft})
            Haptics::Device().Impact(kind);
        EXPECT_EQ(recorder.impacts,
                  (std::vector<ImpactKind>{ImpactKind::Heavy, ImpactKind::Light, ImpactKind::Heavy, ImpactKind::Soft}));
        EXPECT_EQ(recorder.Count(ImpactKind::Heavy), 2u);
        EXPECT_EQ(recorder.Count(ImpactKind::Medium), 0u);
        {
            engine::RecordingHaptics inner;
            Haptics::Device().Impact(ImpactKind::Medium);
            EXPECT_EQ(inner.impacts.size(), 1u);
        }
        EXPECT_EQ(&Haptics::Device(), &recorder);  // the outer recorder is back
    }
    EXPECT_EQ(&Haptics::Device(), &desktop);
}

TEST(Haptics, DesktopDeviceCountsQuietlyAndKindsHaveNames) {
    // The cast succeeds only while no recorder is installed, so any recorder made earlier must
    // already have gone out of scope.
    auto* desktop = dynamic_cast<engine::DesktopHaptics*>(&Haptics::Device());
    ASSERT_NE(desktop, nullptr);
    // The device is shared by the whole process and may have counted before, so the check compares
    // against this value and not zero.
    int before = desktop->ImpactCount();
    desktop->Impact(ImpactKind::Medium);
    EXPECT_EQ(desktop->ImpactCount(), before + 1);
    EXPECT_STREQ(engine::ImpactKindName(ImpactKind::Light), "Light");
    EXPECT_STREQ(engine::ImpactKindName(ImpactKind::Soft), "Soft");
    EXPECT_STREQ(engine::ImpactKindName(ImpactKind::Medium), "Medium");
    EXPECT_STREQ(engine::ImpactKindName(ImpactKind::Heavy), "Heavy");
}

}  // namespace
