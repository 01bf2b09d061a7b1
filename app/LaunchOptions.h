#pragma once
// What the player or CI asked for on the command line. Plain data with no engine or library
// dependency, so that it can be handed to the game as it is.
#include <cstdint>
#include <string>
#include <vector>

namespace kuji::app {

// How the local advertisement provider behaves.
enum class AdsMode { Ready, None, Fail };

struct LaunchOptions {
    bool headless = false;      // no window, no audio device, fixed dt as fast as possible
    bool autoplay = false;      // a bot plays
    int levels = 0;             // with autoplay: stop after this many levels; 0 means no limit
    bool seedGiven = false;     // false: the seed was drawn from the clock
    uint64_t seed = 0;
    std::string dataDir;        // where the save store lives (absolute or as given)
    bool dataDirGiven = false;  // --data-dir was on the command line
    int frames = 0;             // run this many frames then exit; 0 means until quit
    std::string screenshotPath; // save the last frame here (window mode)
    AdsMode ads = AdsMode::Ready;
    bool offline = false;       // services behave as without a network
    std::string contentDir;     // the resource root
    bool demo = false;          // the built-in demo scene instead of the game's scene
    bool overlay = false;       // the debug overlay (F1) shown from the start
    int windowWidth = 0;        // 0 x 0: the default size (a share of the display's height)
    int windowHeight = 0;
    std::string frameLogPath;   // one line per frame of where its time went; empty: none
    int fps = 60;               // with --headless: frames stepped at 1/fps s of real time
    std::vector<std::string> experiments;  // experiment switches turned on for this run
};

inline const char* ToString(AdsMode mode) {
    switch (mode) {
        case AdsMode::Ready: return "ready";
        case AdsMode::None: return "none";
        case AdsMode::Fail: return "fail";
    }
    return "?";
}

}  // namespace kuji::app
