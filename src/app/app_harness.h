#pragma once
// The application shell's part of the headless harness: the statics of App and ServicesAPI,
// the dump's analytics, and the script calls into the introduction.
namespace ruler::app {
void RegisterAppHarness();
}
