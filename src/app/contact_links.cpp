/*
 * Turns shipped settings into contact addresses, with an empty string meaning not set, and decides
 * from that whether a control is shown.
 */
#include "app/contact_links.h"

#include "app/rating/rate_dialog_custom.h"
#include "platform/world/bridge.h"
#include "platform/world/scheme_handler.h"
#include "config/settings_table.h"

namespace ruler::app {

std::string StoreAddress() {
    const std::string id = config::shipped::storePackageId.Get();
    if (id.empty()) return "";  // no store page to name; asks the desktop nothing
    if (platform::HasSchemeHandler("market")) return RateDialogCustom::kStoreLinkPrefix + id;
    const std::string page = config::shipped::storeWebPage.Get();
    // Plain concatenation: the page setting must already end with whatever separates it from the
    // id.
    return page.empty() ? "" : page + id;
}

std::string SupportEmail() { return config::shipped::supportEmail.Get(); }

std::string LegalPageAddress(const std::string& linkId) {
    if (linkId == "privacy") return config::shipped::privacyUrl.Get();
    if (linkId == "terms") return config::shipped::termsUrl.Get();
    return "";
}

// The record-only test comes first, so an empty address still keeps its control there.
bool ShowsControlFor(const std::string& address) { return platform::Bridge::RecordOnly() || !address.empty(); }

bool RatingLeadsSomewhere() { return ShowsControlFor(StoreAddress()) || ShowsControlFor(SupportEmail()); }

}  // namespace ruler::app
