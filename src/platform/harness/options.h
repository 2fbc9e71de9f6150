#pragma once
// The command line of the app, parsed into values. Parsing never exits: bad input comes back
// as one message for the app's edge to print (with exit status 2).
#include <optional>
#include <string>
#include <vector>

#include "platform/world/display.h"

namespace ruler::platform {

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    bool listCalls = false;
    bool overlay = false;  // the on-screen ruler instead of the app's pages
    // Screen size in pixels; `screenGiven` says whether --screen chose it.
    int screenWidth = 1080;
    int screenHeight = 2400;
    bool screenGiven = false;
    std::optional<Density> dpi;
    std::optional<float> uiScale;
    std::string dataDir;            // empty: the default data directory
    std::optional<int> lang;        // system language code 0..42
    std::string theme;              // --theme: light, dark or contrast; empty: the stored choice
    std::optional<double> clock;    // wall-clock start, seconds since the epoch
    std::string clockText;          // as given
    std::string settingsPath;
    std::string adsPath;
    std::string remoteConfigPath;
    std::string scriptPath;
    std::string dumpPath;
    std::string exitDumpPath;       // a window run writes the state here when it ends
    std::string shotsDir;           // empty: the current directory
    std::string tourDir;
    std::string exportResultsPath;  // --export-results: a file, or "-" for standard output

    // The options of the running process (set by RunMain), for subsystems that read their
    // own file options (--ads, --remote-config) or the language code.
    static const Options& Current();
    static void SetCurrent(Options options);
};

inline constexpr int kMaxScreenSide = 16384;

// Parses argv[1..]; nullopt and `error` (one line, naming the problem) on bad input.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
// The text printed by --help: every option with one line each.
std::string OptionsHelp();

}  // namespace ruler::platform
