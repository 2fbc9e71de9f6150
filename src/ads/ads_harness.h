#pragma once
// The advertising subsystem's part of the headless harness: the dump's "ads" section (every
// placement and unit with its flags and counters, the network's state, and the ads log with
// the frame of each line), ADSAPI's statics (declared with its script surface in adsapi.cpp),
// and the on-screen test ad.
namespace ruler::platform {
class StateWriter;
}

namespace ruler::ads {

// Registers all of the below, and puts the test ad on screen when one is shown.
void RegisterAdsHarness();

// The pieces, for tests that must not leave entries in the process-wide registries.
void WriteAdsSection(platform::StateWriter& w);  // the "ads" object
void WriteAdsStatics(platform::StateWriter& w);  // ADSAPI's fields

}  // namespace ruler::ads
