#pragma once
// What the app hands the runtime: how to build its scene. The runtime owns the command line,
// the window or headless loop, the script runner and the dump.
#include <functional>
#include <string>

namespace ruler::platform {

class Scene;

struct AppDefinition {
    // Registers what no class declares itself (the dump sections of subsystems); run before
    // the scene is built, and alone for --list-calls; optional. Operations and static state
    // come from the classes' script surfaces (platform/harness/script_surface.h).
    std::function<void()> registerCalls;
    // Builds every node and component of the app (the runtime wraps it in a build scope).
    std::function<void(Scene&)> buildScene;
    // Called once after the scene was built and before the first start hooks; optional.
    std::function<void(Scene&)> afterBuild;
    // The saved results as CSV, read from the open preferences store (--export-results).
    std::function<std::string()> savedResultsCsv;
};

// Parses the command line and runs the app; returns the process exit status.
int RunMain(int argc, char** argv, const AppDefinition& app);

}  // namespace ruler::platform
