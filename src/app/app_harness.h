#pragma once
// The application shell's part of the headless harness: the dump's analytics.
namespace ruler::app {
void RegisterAppHarness();
}
