#include "app/contact_links.h"

#include "app/rate_dialog_custom.h"
#include "platform/world/bridge.h"
#include "platform/world/scheme_handler.h"
#include "platform/world/settings.h"

namespace ruler::app {

std::string StoreAddress() {
    const std::string id = platform::Settings::GetString("storePackageId", "");
    if (id.empty()) return "";  // no store page to name; asks the desktop nothing
    if (platform::HasSchemeHandler("market")) return RateDialogCustom::kStoreLinkPrefix + id;
    const std::string page = platform::Settings::GetString("storeWebPage", "");
    return page.empty() ? "" : page + id;
}

std::string SupportEmail() { return platform::Settings::GetString("supportEmail", ""); }

std::string LegalPageAddress(const std::string& linkId) {
    if (linkId == "privacy") return platform::Settings::GetString("privacyUrl", "");
    if (linkId == "terms") return platform::Settings::GetString("termsUrl", "");
    return "";
}

bool ShowsControlFor(const std::string& address) { return platform::Bridge::RecordOnly() || !address.empty(); }

bool RatingLeadsSomewhere() { return ShowsControlFor(StoreAddress()) || ShowsControlFor(SupportEmail()); }

}  // namespace ruler::app
