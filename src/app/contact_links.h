#pragma once
// The addresses the app sends the user to: the store's page for a rating, the support mail for
// feedback, the privacy and terms pages. All are settings (assets/settings.json, overlaid by
// --settings); the shipped file sets only real ones. A window or a browser shows no control
// whose address is not set, since opening a made-up one would mislead; a headless run records
// what it would open instead of opening it, so it keeps every control and its flow as they are.
#include <string>

namespace ruler::app {

// The store's page for this app: the market: link where the platform has a store program,
// else the store's web page (the "storeWebPage" setting) with the package id after it; empty
// when the package id or that page is not set.
std::string StoreAddress();
// The "supportEmail" setting, empty when not set.
std::string SupportEmail();
// The address of a legal page ("privacy" or "terms"), empty when not set.
std::string LegalPageAddress(const std::string& linkId);

// Whether a control leading to `address` is shown: always headless, else only when it is set.
bool ShowsControlFor(const std::string& address);
// Whether the rating prompt leads anywhere: to the store or to the support mail.
bool RatingLeadsSomewhere();

}  // namespace ruler::app
