#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "tests/game/spine/SpineWorld.h"

namespace {

using namespace spine;

engine::AudioSource* ChannelSource(SoundManager* sound, const std::string& name) {
    auto it = sound->Channels().find(name);
    return it == sound->Channels().end() ? nullptr : it->second.source.Get();
}

TEST(Sound, AChannelIsThrottledAndKeysSeparateChannels) {
    SpineWorld world;
    world.Frames(1);
    world.sound->PlayEffect("Blip");
    world.sound->PlayEffect("Blip");  // same frame: dropped
    world.sound->PlayEffect("Blip", 1.0f, "7");
    ASSERT_NE(ChannelSource(world.sound, "Blip"), nullptr);
    EXPECT_EQ(ChannelSource(world.sound, "Blip")->OneShotCount(), 1);
    EXPECT_EQ(ChannelSource(world.sound, "Blip7")->OneShotCount(), 1);
    EXPECT_EQ(ChannelSource(world.sound, "Blip")->GetNode()->Name(), "AudioSourceEffects-Blip");
    world.Frames(2);  // 0.033 s later the channel is open again
    world.sound->PlayEffect("Blip");
    EXPECT_EQ(ChannelSource(world.sound, "Blip")->OneShotCount(), 2);
}

TEST(Sound, ChannelsStayClosedWhileTheTimeScaleIsZero) {
    SpineWorld world;
    world.Frames(1);
    auto& audio = world.engine.GetSystem<engine::AudioSystem>();
    world.sound->PlayEffect("Blip");
    uint64_t started = audio.VoicesStarted();
    engine::Time::SetTimeScale(0.0f);
    world.Frames(30);
    world.sound->PlayEffect("Blip");
    EXPECT_EQ(audio.VoicesStarted(), started);
    engine::Time::SetTimeScale(1.0f);
    world.Frames(3);
    world.sound->PlayEffect("Blip");
    EXPECT_EQ(audio.VoicesStarted(), started + 1);
}

TEST(Sound, MissingEffectsAreLoggedAndSwitchesSilence) {
    SpineWorld world;
    world.sound->PlayEffect("Nope");
    EXPECT_TRUE(engine::Log::Contains("[SOUNDMANAGER] EFFECT NOT FOUND Nope"));
    world.services->dataManager->SetSoundEffect(false);
    world.sound->PlayEffect("Blip");
    EXPECT_EQ(ChannelSource(world.sound, "Blip"), nullptr);
}

TEST(Sound, SpatialEffectsFollowTheirParent) {
    SpineWorld world;
    engine::Node* emitter = world.engine.GetScene().CreateNode("emitter");
    emitter->SetPosition({3, 0, 0});
    world.sound->PlayEffect("Blip", 0.5f, 1.2f, emitter, 15.0f);
    engine::AudioSource* source = ChannelSource(world.sound, "Blip");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetNode()->Parent(), emitter);
    EXPECT_FLOAT_EQ(source->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(source->maxDistance, 15.0f);
    EXPECT_FLOAT_EQ(source->pitch, 1.2f);
}

TEST(Vibration, ThrottledPerKindAndKeyAndSwitchable) {
    SpineWorld world;
    world.vibration->HeavyImpact();
    world.vibration->HeavyImpact();
    world.vibration->HeavyImpact(0.03f, "other");
    world.vibration->LightImpact();
    EXPECT_EQ(world.haptics.Count(engine::ImpactKind::Heavy), 2u);
    EXPECT_EQ(world.haptics.Count(engine::ImpactKind::Light), 1u);
    world.config->Vibration = false;
    world.Frames(3);
    world.vibration->LightImpact();
    EXPECT_EQ(world.haptics.Count(engine::ImpactKind::Light), 1u);
}

TEST(Ads, RewardedWithNothingReadyCallsBackFalseBeforeReturning) {
    SpineWorld world(3, AdsManager::ProviderMode::None);
    std::vector<bool> results;
    EXPECT_FALSE(world.ads->ShowRewarded([&](bool ok) { results.push_back(ok); }));
    EXPECT_EQ(results, (std::vector<bool>{false}));
}

TEST(Ads, RewardedPaysOnlyWhenWatchedToTheEnd) {
    SpineWorld world;
    std::vector<bool> results;
    ASSERT_TRUE(world.ads->ShowRewarded([&](bool ok) { results.push_back(ok); }));
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    world.engine.RunFor(0.5f);
    world.ads->Close();  // closed early
    EXPECT_EQ(results, (std::vector<bool>{false}));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

    ASSERT_TRUE(world.ads->ShowRewarded([&](bool ok) { results.push_back(ok); }));
    world.engine.RunFor(1.1f);
    ASSERT_TRUE(world.Click(world.ads->bClose.Get()));
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

TEST(Ads, AcceptedButFailingAdvertisementsReportExactlyOnce) {
    SpineWorld world(3, AdsManager::ProviderMode::Fail);
    int rewardedCalls = 0;
    bool rewarded = true;
    EXPECT_TRUE(world.ads->ShowRewarded([&](bool ok) {
        ++rewardedCalls;
        rewarded = ok;
    }));
    world.engine.RunFor(1.0f);
    EXPECT_EQ(rewardedCalls, 1);
    EXPECT_FALSE(rewarded);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST(Ads, FirstInterstitialNeverShowsAndTheCooldownHoldsLaterOnes) {
    SpineWorld world;
    world.config->InterstitialInterval = 2.0f;
    world.Frames(1);
    int calls = 0;
    EXPECT_FALSE(world.ads->ShowInterstitial([&] { ++calls; }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(world.ads->ShowInterstitial([&] { ++calls; }));  // the start-up cooldown of 20 s
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(world.ads->ShowInterstitial([&] { ++calls; }, -1.0f, true));  // forced
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    world.ads->Close();  // too early to close
    EXPECT_TRUE(world.ads->IsShowing());
    world.engine.RunFor(0.6f);
    world.ads->Close();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(world.ads->ShowInterstitial([&] { ++calls; }));  // cool-down restarted
    world.engine.RunFor(2.1f);
    EXPECT_TRUE(world.ads->ShowInterstitial([&] { ++calls; }));
}

TEST(LevelNotices, FinishWithoutStartIsDroppedAndStartsAreCounted) {
    SpineWorld world;
    size_t before = world.services->Analytics().Recent().size();
    world.services->OnGameFinished(true, 0);
    EXPECT_EQ(world.services->Analytics().Recent().size(), before);
    world.services->OnGameStarted(3);
    world.services->OnGameStarted(3);  // already started
    EXPECT_EQ(kuji::ADataManager::Store().GetInt("VD_PLAYER_GAME_COUNT", 0), 1);
    world.services->OnGameFinished(false, 0);
    world.services->OnGameFinished(true, 0);  // second finish dropped
    const auto& events = world.services->Analytics().Recent();
    ASSERT_EQ(events.size(), before + 2);
    EXPECT_NE(events.back().find("\"complete\":false"), std::string::npos);
}

TEST(Strings, MissingOrEmptyTranslationsReturnTheirKey) {
    SpineWorld world;
    world.i18n->SetLanguage("fr");
    EXPECT_EQ(world.i18n->GetString("PLAY"), "Jouer");
    EXPECT_EQ(world.i18n->GetString("EMPTY"), "EMPTY");
    EXPECT_EQ(world.i18n->GetString("NOPE"), "NOPE");
    EXPECT_EQ(kuji::ADataManager::Store().GetString("LANGUAGE1", ""), "fr");
    EXPECT_EQ(I18nManager::LanguageFromLocale("de_DE.UTF-8"), "de");
    EXPECT_EQ(I18nManager::LanguageFromLocale("C"), "");
}

}  // namespace
