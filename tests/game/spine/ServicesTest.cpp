/*
 * Checks the services around the game: sound, vibration, advertisements, analytics, translations,
 * the offline overlay, settings and cross promotion. Tests drive a service through a SpineWorld
 * and then look at its visible effects, such as audio sources, counted impacts, the time scale,
 * stored keys or written lines. Time matters in many of them: throttles on sound are measured in
 * game time, while advertisements stop the game clock and still count on. Interstitials also need
 * an order of calls, since the first request is declined and merely arms the later ones.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.h"
#include "tests/game/spine/SpineWorld.h"

namespace {

using namespace spine;

// Channels are found under the effect name followed by the key, so "Blip" with key "7" is "Blip7".
// The lookup uses find, which adds no entry, and a missing channel gives null; tests use that to
// prove that nothing was played.
engine::AudioSource* ChannelSource(SoundManager* sound, const std::string& name) {
    auto it = sound->Channels().find(name);
    return it == sound->Channels().end() ? nullptr : it->second.source.Get();
}

// The count of one-shots adds up over time. It is 1 after two plays in the same frame, since the
// second was dropped, and 2 once the channel has opened again. "Blip7" has a throttle of its own
// and is not held back by "Blip".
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
    // 30 frames would be far more than enough to open the channel if the throttle ran on real
    // time. At scale 0 no game time passes, so the play is dropped and the number of voices stays
    // the same. The 3 frames after the clock restarts give 0.05 s, and the next play goes through.
    engine::Time::SetTimeScale(0.0f);
    world.Frames(30);
    world.sound->PlayEffect("Blip");
    EXPECT_EQ(audio.VoicesStarted(), started);
    engine::Time::SetTimeScale(1.0f);
    world.Frames(3);
    world.sound->PlayEffect("Blip");
    EXPECT_EQ(audio.VoicesStarted(), started + 1);
}

// Enemies key their channels by instance id: once idle, those channels close, so that a long
// run of levels leaves no sound nodes behind; unkeyed channels stay.
TEST(Sound, KeyedChannelsCloseOnceIdle) {
    SpineWorld world;
    world.Frames(1);
    const size_t childrenBefore = world.sound->GetNode()->ChildCount();
    // 50 keyed channels and the unkeyed one below make 51 new child nodes.
    for (int id = 0; id < 50; ++id) world.sound->PlayEffect("Blip", 1.0f, std::to_string(id));
    world.sound->PlayEffect("Blip");
    EXPECT_EQ(world.sound->GetNode()->ChildCount(), childrenBefore + 51);
    world.Frames(5 * 60);  // well past the idle time
    // A fresh keyed channel that has had no time to become idle. With the unkeyed one it accounts
    // for the 2 extra nodes left at the end, while the 50 idle ones are gone.
    world.sound->PlayEffect("Blip", 1.0f, "next");
    world.Frames(1);
    EXPECT_EQ(ChannelSource(world.sound, "Blip7"), nullptr);
    EXPECT_NE(ChannelSource(world.sound, "Blip"), nullptr);
    EXPECT_NE(ChannelSource(world.sound, "Blipnext"), nullptr);
    EXPECT_EQ(world.sound->GetNode()->ChildCount(), childrenBefore + 2);
}

TEST(Sound, MissingEffectsAreLoggedAndSwitchesSilence) {
    SpineWorld world;
    world.sound->PlayEffect("Nope");
    EXPECT_TRUE(engine::Log::Contains("[SOUNDMANAGER] EFFECT NOT FOUND Nope"));
    // With the switch off, the channel is not even created, so a null source proves the silence.
    world.services->dataManager->SetSoundEffect(false);
    world.sound->PlayEffect("Blip");
    EXPECT_EQ(ChannelSource(world.sound, "Blip"), nullptr);
}

TEST(Sound, SpatialEffectsFollowTheirParent) {
    SpineWorld world;
    engine::Node* emitter = world.engine.GetScene().CreateNode("emitter");
    emitter->SetPosition({3, 0, 0});
    // The arguments after the name are volume, pitch, the node to follow and the distance limit.
    // The source is made a child of the emitter and therefore moves along with it.
    world.sound->PlayEffect("Blip", 0.5f, 1.2f, emitter, 15.0f);
    engine::AudioSource* source = ChannelSource(world.sound, "Blip");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetNode()->Parent(), emitter);
    EXPECT_FLOAT_EQ(source->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(source->maxDistance, 15.0f);
    EXPECT_FLOAT_EQ(source->pitch, 1.2f);
}

// CallOperation finds the method by its name as text and reports whether it was found. That is why
// the call without an argument further down still returns true, although no music can be chosen
// from it.
TEST(Sound, MusicPlaysByNameAlsoWhenCalledAsAnOperation) {
    SpineWorld world;
    ASSERT_TRUE(world.sound->CallOperation("PlayMusic", std::string("Theme")));
    ASSERT_NE(world.sound->MusicSource(), nullptr);
    ASSERT_NE(world.sound->MusicSource()->Clip(), nullptr);
    EXPECT_EQ(world.sound->MusicSource()->Clip()->Name(), "Theme");
    EXPECT_TRUE(world.sound->MusicSource()->IsPlaying());
    world.sound->PauseMusic();  // as an advertisement does
    EXPECT_FALSE(world.sound->MusicSource()->IsPlaying());
    world.sound->ResumeMusic();
    EXPECT_TRUE(world.sound->MusicSource()->IsPlaying());
    // Without a name, or with an unknown one: logged, and the music goes on.
    EXPECT_TRUE(world.sound->CallOperation("PlayMusic"));
    world.sound->PlayMusic("Nope");
    EXPECT_TRUE(engine::Log::Contains("[SOUNDMANAGER] MUSIC NOT FOUND Nope"));
    EXPECT_EQ(world.sound->MusicSource()->Clip()->Name(), "Theme");
    EXPECT_TRUE(world.sound->MusicSource()->IsPlaying());
}

TEST(Vibration, ThrottledPerKindAndKeyAndSwitchable) {
    SpineWorld world;
    // Of the three heavy impacts the second is dropped, having the same kind and key in the same
    // frame. The third has another key and the light one is another kind, so both pass: 2 heavy
    // and 1 light.
    world.vibration->HeavyImpact();
    world.vibration->HeavyImpact();
    world.vibration->HeavyImpact(0.03f, "other");
    world.vibration->LightImpact();
    EXPECT_EQ(world.haptics.Count(engine::ImpactKind::Heavy), 2u);
    EXPECT_EQ(world.haptics.Count(engine::ImpactKind::Light), 1u);
    world.config->Vibration = false;
    // Lets the throttle of the first light impact run out, so that the switched-off setting alone
    // explains why the next one is not counted.
    world.Frames(3);
    world.vibration->LightImpact();
    EXPECT_EQ(world.haptics.Count(engine::ImpactKind::Light), 1u);
}

// The caller is answered twice over: the return value is false, and the callback has already run
// with false when the call returns. Callers must be ready for a callback inside the call itself.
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
    // The time scale is 0 while the advertisement shows, yet it ends its wait in this run, so it
    // counts real time. 0.5 s is too short for the reward, the 1.1 s used below are enough.
    world.engine.RunFor(0.5f);
    world.ads->Close();  // closed early
    EXPECT_EQ(results, (std::vector<bool>{false}));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

    ASSERT_TRUE(world.ads->ShowRewarded([&](bool ok) { results.push_back(ok); }));
    EXPECT_EQ(world.ads->tCountdown->GetText(), "AD_REWARD_IN");  // the fixture has no table entry
    world.engine.RunFor(1.1f);
    EXPECT_EQ(world.ads->tCountdown->GetText(), "AD_REWARD_EARNED");
    // Closed through the button this time, to cover its wiring as well as the method behind it.
    ASSERT_TRUE(world.Click(world.ads->bClose.Get()));
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_FALSE(world.ads->overlay->ActiveSelf());
}

TEST(Ads, AcceptedButFailingAdvertisementsReportExactlyOnce) {
    SpineWorld world(3, AdsManager::ProviderMode::Fail);
    int rewardedCalls = 0;
    // Starts as true, so that false at the end can only have been written by the callback.
    bool rewarded = true;
    EXPECT_TRUE(world.ads->ShowRewarded([&](bool ok) {
        ++rewardedCalls;
        rewarded = ok;
    }));
    // Acceptance and outcome come apart here: the request returned true, and the failure arrives
    // during this run. The counter catches a callback that is left out as well as one made twice,
    // and the time scale must be back at 1 so the game does not stay frozen.
    world.engine.RunFor(1.0f);
    EXPECT_EQ(rewardedCalls, 1);
    EXPECT_FALSE(rewarded);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

    int interstitialCalls = 0;
    // The empty callback keeps the answer to this arming request out of the count, so the 1
    // expected below belongs to the accepted one.
    world.ads->ShowInterstitial([] {});  // arms
    EXPECT_TRUE(world.ads->ShowInterstitial([&] { ++interstitialCalls; }, -1.0f, true));
    world.engine.RunFor(1.0f);
    EXPECT_EQ(interstitialCalls, 1);
    EXPECT_FALSE(world.ads->IsShowing());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

// The refused request is answered at once with false and must not replace the waiting callback.
// The order in the list shows it: "second:0" is there while the first advertisement is still up,
// and "first:1" follows at its close.
TEST(Ads, ASecondRewardedRequestWhileOneShowsLeavesTheFirstCallerItsAnswer) {
    SpineWorld world;
    std::vector<std::string> heard;
    ASSERT_TRUE(world.ads->ShowRewarded([&](bool ok) { heard.push_back(std::string("first:") + (ok ? "1" : "0")); }));
    EXPECT_FALSE(world.ads->ShowRewarded([&](bool ok) { heard.push_back(std::string("second:") + (ok ? "1" : "0")); }));
    EXPECT_EQ(heard, (std::vector<std::string>{"second:0"}));
    world.engine.RunFor(1.1f);
    world.ads->Close();
    EXPECT_EQ(heard, (std::vector<std::string>{"second:0", "first:1"}));
}

// The mode is static, and a manager already running must read it anew at each question instead of
// keeping the value it started with.
TEST(Ads, TheProviderModeTakesEffectOnTheLiveManager) {
    SpineWorld world;
    world.Frames(1);
    AdsManager::SetProviderMode(AdsManager::ProviderMode::None);  // as the launcher does after loading
    EXPECT_FALSE(world.ads->IsRewardBasedVideo());
    AdsManager::SetProviderMode(AdsManager::ProviderMode::Ready);
    EXPECT_TRUE(world.ads->IsRewardBasedVideo());
}

TEST(Ads, AnInterstitialIsDeclinedUnlessEveryConditionHolds) {
    struct Case {
        const char* name;
        void (*setUp)(SpineWorld&);
        bool force;
        bool shows;
    };
    // The rows that decline with force set break one condition apiece, which shows that force
    // lifts the cool-down and nothing else. The two rows without force differ only in whether the
    // cool-down has passed.
    const Case cases[] = {
        {"all hold", [](SpineWorld&) {}, true, true},
        {"cool-down over", [](SpineWorld& w) { w.engine.RunFor(w.ads->InterstitialCooldown() + 0.1f); }, false, true},
        {"cool-down running", [](SpineWorld&) {}, false, false},
        {"interstitials off", [](SpineWorld& w) { w.config->Interstitials = false; }, true, false},
        {"rating prompt up", [](SpineWorld& w) { w.ads->ratingPromptVisible = true; }, true, false},
        {"nothing loaded", [](SpineWorld&) { AdsManager::SetProviderMode(AdsManager::ProviderMode::None); }, true,
         false},
        {"another one showing", [](SpineWorld& w) { w.ads->ShowRewarded([](bool) {}); }, true, false},
    };
    for (const Case& c : cases) {
        SpineWorld world;
        world.Frames(1);
        int calls = 0;
        EXPECT_FALSE(world.ads->ShowInterstitial([&] { ++calls; }, -1.0f, true)) << "the first request only arms";
        // Runs after the arming request, so that the row's condition meets the second request,
        // which is the one under test.
        c.setUp(world);
        bool accepted = world.ads->ShowInterstitial([&] { ++calls; }, -1.0f, c.force);
        EXPECT_EQ(accepted, c.shows) << c.name;
        // The arming request has already called back once. A shown advertisement holds its own
        // callback until it closes, so the count stays at 1; a declined one adds its call
        // immediately and makes it 2.
        EXPECT_EQ(calls, c.shows ? 1 : 2) << c.name << ": a declined request continues at once";
        if (c.shows) {
            EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << c.name;
            EXPECT_FALSE(world.ads->cover->ActiveSelf()) << c.name << ": no cover without a delay";
        }
    }
}

TEST(Ads, ADelayedInterstitialShowsTheCoverFirstAndHoldsRewardedsBack) {
    SpineWorld world;
    world.Frames(1);
    world.ads->ShowInterstitial([] {});  // arms
    int calls = 0;
    // During the 0.5 s delay the cover is up and IsShowing is still false. The request already
    // occupies the manager in that time, so a rewarded one is refused even though no advertisement
    // is visible yet.
    ASSERT_TRUE(world.ads->ShowInterstitial([&] { ++calls; }, 0.5f, true));
    EXPECT_TRUE(world.ads->cover->ActiveSelf());
    EXPECT_FALSE(world.ads->IsShowing());
    bool rewarded = true;
    EXPECT_FALSE(world.ads->ShowRewarded([&](bool ok) { rewarded = ok; }));  // one at a time
    EXPECT_FALSE(rewarded);
    world.engine.RunFor(0.6f);
    EXPECT_TRUE(world.ads->IsShowing());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    // The first 0.6 s passed the delay, these pass the wait before closing is allowed. Without
    // them Close would have no effect and the callback would still be outstanding.
    world.engine.RunFor(0.6f);
    world.ads->Close();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(world.ads->cover->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

// Follows one caller through arming, the start-up cool-down, a forced show, a close that comes too
// early, a real close and the restarted cool-down. Declined requests raise the count at once,
// accepted ones at their close.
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
    // Still 2, because the forced advertisement has been accepted but not closed.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    world.ads->Close();  // too early to close
    EXPECT_TRUE(world.ads->IsShowing());
    EXPECT_FALSE(world.ads->bClose->IsInteractable());
    EXPECT_EQ(world.ads->tCountdown->GetText(), "AD_CLOSE_IN");
    world.engine.RunFor(0.6f);
    EXPECT_TRUE(world.ads->bClose->IsInteractable());
    EXPECT_EQ(world.ads->tCountdown->GetText(), "AD_CLOSE");
    world.ads->Close();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(world.ads->ShowInterstitial([&] { ++calls; }));  // cool-down restarted
    // The interval was set to 2 s above, so 2.1 s after the close an unforced request is accepted
    // again.
    world.engine.RunFor(2.1f);
    EXPECT_TRUE(world.ads->ShowInterstitial([&] { ++calls; }));
}

TEST(ServicesRoot, ALaterCopyRemovesItselfAndTheFirstOneStaysInCharge) {
    SpineWorld world;
    world.Frames(1);
    // Built detached so that both components are in place before the node enters the scene, as
    // with a services node that comes with a loaded scene.
    auto copy = engine::Node::CreateDetached("VDManager (copy)");
    copy->AddComponent<VDManager>();
    auto* copyPromo = copy->AddComponent<Ads>();
    // The Ref turns empty when its node is destroyed, which makes the removal visible below. That
    // removal takes until the next frame, so until then the first services object has to hold its
    // place beside the copy.
    engine::Ref<engine::Node> copyNode = world.engine.GetScene().Adopt(std::move(copy));
    world.engine.GetScene().CreateNode("late")->AddComponent<kuji::Enemy>();
    EXPECT_EQ(VDManager::instance.Get(), world.services);
    EXPECT_EQ(kuji::VDBehaviour::vdManager(), world.services);
    EXPECT_EQ(Vandrel::GameUtils::BaseManager::CROSSPROMO(), world.promo);
    EXPECT_NE(Vandrel::GameUtils::BaseManager::CROSSPROMO(), copyPromo);
    world.Frames(1);
    EXPECT_FALSE(copyNode);
    EXPECT_EQ(VDManager::instance.Get(), world.services);
}

// Three lines are expected: the launch written by the world itself, then a start and a finish. The
// directory is emptied first, which also resets the stored game count, hence the game_count of 1.
TEST(LevelNotices, EventsAreAppendedAsJsonLinesInTheDataDirectory) {
    auto dir = std::filesystem::temp_directory_path() / ("kuji-spine-analytics-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    {
        SpineWorld world(3, AdsManager::ProviderMode::Ready, dir);
        world.services->OnGameStarted(4);
        world.services->OnGameFinished(true, 0);
        EXPECT_EQ(world.services->Analytics().FilePath().parent_path(), dir);
    }
    // Read after the world has gone, so the engine no longer writes to the file. Parsing throws on
    // a line that is not complete JSON, which fails the test.
    std::ifstream in(dir / Vandrel::GameUtils::AnalyticsLog::FILE_NAME);
    std::vector<nlohmann::json> events;
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["event"], "launch");
    EXPECT_EQ(events[1]["event"], "level_start");
    EXPECT_EQ(events[1]["level"], 4);
    EXPECT_EQ(events[1]["game_count"], 1);
    EXPECT_EQ(events[2]["event"], "level_finish");
    EXPECT_EQ(events[2]["complete"], true);
    std::filesystem::remove_all(dir);
}

// Lines are written by the JSON library: a quote or a line break in a value stays inside its string.
TEST(LevelNotices, AnalyticsLinesEscapeTheirTextsAndTheFileRotates) {
    auto dir = std::filesystem::temp_directory_path() / ("kuji-analytics-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Used on its own, without a world, so the directory has to be given by hand and created
    // beforehand.
    Vandrel::GameUtils::AnalyticsLog log;
    log.SetDirectory(dir);
    log.Append({{"event", "say \"hi\"\n"}, {"skin", "a\\b"}});
    nlohmann::json line = nlohmann::json::parse(log.Recent().back());
    EXPECT_EQ(line["event"], "say \"hi\"\n");
    EXPECT_EQ(line["skin"], "a\\b");

    const std::string filler(1024, 'x');
    // A line holds 1024 filler characters and 26 more for braces, keys and quotes, so counting
    // 1040 per line is on the low side. The total therefore passes the limit for certain and
    // forces a rotation, after which the older lines are in the ".1" file and the current one is
    // below the limit again.
    for (size_t written = 0; written <= Vandrel::GameUtils::AnalyticsLog::MAX_FILE_BYTES + 4096; written += 1040)
        log.Append({{"event", "fill"}, {"text", filler}});
    EXPECT_TRUE(std::filesystem::exists(dir / "analytics.jsonl.1"));
    EXPECT_LT(std::filesystem::file_size(log.FilePath()), Vandrel::GameUtils::AnalyticsLog::MAX_FILE_BYTES);
    std::filesystem::remove_all(dir);
}

// A start opens a level and a finish closes it, and whatever does not fit that pairing is dropped.
// Of the five calls one start and one finish are recorded, so the list grows by 2 and the game
// count is 1.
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
    // The last line still says false, so the first finish was the one kept and the second did not
    // overwrite it.
    EXPECT_NE(events.back().find("\"complete\":false"), std::string::npos);
}

// An empty translation is treated like a missing one, so a gap in the table shows its key instead
// of a blank label. A locale such as "C", which names no language, gives an empty text and leaves
// the choice to the caller.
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

// Sets LC_ALL for one scope.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* value) {
        if (const char* old = std::getenv("LC_ALL")) {
            // Copied into a string, because setenv may invalidate the pointer that getenv
            // returned.
            saved_ = old;
            had_ = true;
        }
        setenv("LC_ALL", value, 1);
    }
    ~ScopedLocale() { had_ ? setenv("LC_ALL", saved_.c_str(), 1) : unsetenv("LC_ALL"); }

private:
    std::string saved_;
    // Tells a variable that was not set from one that was set to an empty text; the first must be
    // unset again at the end, not left empty.
    bool had_ = false;
};

TEST(Strings, TheLanguageComesFromTheStoreElseTheSystemLocale) {
    struct Case {
        const char* stored;  // nullptr: no LANGUAGE key
        const char* locale;
        const char* language;
    };
    const Case cases[] = {
        {nullptr, "fr_FR.UTF-8", "fr"},
        {"en", "fr_FR.UTF-8", "en"},
        {"xx", "fr_FR.UTF-8", "fr"},  // an unsupported stored choice falls to the locale
        {nullptr, "C", "en"},         // then to the default
    };
    for (const Case& c : cases) {
        // Declared before the world, so the locale is in place when the world starts and is
        // restored only after the world has been destroyed.
        ScopedLocale locale(c.locale);
        SpineWorld world;
        // The world has already chosen a language while starting, before this key existed. The
        // Awake call below makes it choose again with the key in the store.
        if (c.stored) world.services->dataManager->SetString(VDDataManager::LANGUAGE, c.stored);
        world.i18n->Awake();  // as at start-up, with this store
        EXPECT_EQ(world.i18n->Language(), c.language) << (c.stored ? c.stored : "-") << " / " << c.locale;
    }
}

// The offline flag is static and outlives this world, so the test puts it back to online before it
// ends. The overlay follows within one frame in both directions.
TEST(NoInternet, TheOverlayFollowsReachabilityWhileTheHomeScreenIsUp) {
    SpineWorld world;
    world.Frames(1);
    EXPECT_FALSE(world.noInternet->overlay->ActiveSelf());
    NoInternetManager::SetOffline(true);
    world.Frames(1);
    EXPECT_TRUE(world.noInternet->overlay->ActiveSelf());
    NoInternetManager::SetOffline(false);
    world.Frames(1);
    EXPECT_FALSE(world.noInternet->overlay->ActiveSelf());
}

TEST(Settings, TheSwitchesAreStoredAndSilenceTheirFeature) {
    SpineWorld world;
    world.Frames(1);
    world.home->GetNode()->SetActive(true);
    world.settings->Show();
    EXPECT_TRUE(world.settings->IsShown());
    world.settings->ToggleSound();
    world.settings->ToggleMusic();
    world.settings->ToggleVibration();
    auto& store = kuji::ADataManager::Store();
    // The default of -1 separates a switch stored as off, which reads 0, from a key that was not
    // written.
    EXPECT_EQ(store.GetInt("SOUNDEFFECT1", -1), 0);
    EXPECT_EQ(store.GetInt("SOUNDMUSIC1", -1), 0);
    EXPECT_EQ(store.GetInt("VIBRATION1", -1), 0);
    world.sound->PlayEffect("Blip");
    world.vibration->HeavyImpact();
    EXPECT_EQ(ChannelSource(world.sound, "Blip"), nullptr);
    EXPECT_EQ(world.haptics.Count(engine::ImpactKind::Heavy), 0u);
    // A second toggle turns sound back on, and the channel that was missing above now exists. The
    // silence before it was thus the work of the switch.
    world.settings->ToggleSound();
    world.sound->PlayEffect("Blip");
    EXPECT_NE(ChannelSource(world.sound, "Blip"), nullptr);
}

TEST(CrossPromo, TheBoxShowsWithTheHomeScreenAndAskForANewOneWhenHidden) {
    SpineWorld world;
    world.Frames(1);
    ASSERT_EQ(Vandrel::GameUtils::BaseManager::CROSSPROMO(), world.promo);
    EXPECT_TRUE(world.promo->box->ActiveSelf());
    world.game->setState(kuji::Game::States::Playing);
    // Checked without a frame in between: the change of state itself hides the box. It reports
    // ready again right after hiding, so there is something to show at the next visit to the home
    // screen.
    EXPECT_FALSE(world.promo->box->ActiveSelf());
    EXPECT_TRUE(world.promo->IsReady());
}

}  // namespace
