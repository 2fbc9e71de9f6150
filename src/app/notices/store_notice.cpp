/*
 * Turns the condition of the preferences store into a translated text and puts it before the user.
 * Start and Update both lead to Tell, which gets the wording from NoticeText, keeps it in the
 * static `shown` and, unless it is empty, sends it to the log, stderr and the card. Update goes by
 * a change counter, so a frame without a change stops at one comparison. BuildStoreNotice makes
 * the nodes and hands them to the script as the references Tell writes through.
 */
#include "app/notices/store_notice.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "locale/locales_api.h"
#include "platform/harness/calls.h"
#include "platform/runtime/log.h"
#include "platform/runtime/node.h"
#include "platform/runtime/state_writer.h"
#include "platform/drawing/widgets.h"
#include "results/results_store.h"
#include "ui/page_fit.h"
#include "platform/drawing/palette.h"
#include "ui/ui_factory.h"

namespace ruler::app {
namespace {

using platform::PrefsCondition;
using Reason = PrefsCondition::Reason;

std::string Text(const char* key) { return locale::LocalesAPI::GetValueFromKey(key); }

// Replaces the first occurrence only; a text without the slot stays as it is, so a translation may
// leave one out.
void Fill(std::string& text, std::string_view slot, const std::string& value) {
    if (const std::size_t at = text.find(slot); at != std::string::npos) text.replace(at, slot.size(), value);
}

// A path as a person can look it up, wherever the app was started from.
std::string FullPath(const std::filesystem::path& path) {
    // The error_code overload reports failure instead of throwing; the path is then shown as it
    // was given.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return (ec ? path : absolute).string();
}

const char* ReasonKey(Reason reason) {
    switch (reason) {
        case Reason::ReadOnly: return "store.reason.readOnly";
        case Reason::Locked: return "store.reason.locked";
        case Reason::NotAFile: return "store.reason.notAFile";
        case Reason::NoFolder: return "store.reason.noFolder";
        case Reason::Removed: return "store.reason.removed";
        case Reason::Link: return "store.reason.link";
        case Reason::None:
        case Reason::Other: break;
    }
    return "store.reason.other";
}

}  // namespace

StoreNoticeScript::~StoreNoticeScript() {
    // A newer instance may have taken over `inst_` in its Awake; destroying the older one must not
    // clear it.
    if (inst_ == this) inst_ = nullptr;
}

void StoreNoticeScript::Awake() {
    inst_ = this;
    // `shown` is static and outlives the component, so a text from an earlier instance would
    // otherwise still reach the dump.
    shown.clear();
}

std::string StoreNoticeScript::NoticeText(const PrefsCondition& condition, int storedResults) {
    const std::string where = FullPath(condition.file);
    std::string text;
    switch (condition.state) {
        case PrefsCondition::State::ReadOnlyCopy: text = Text("store.notice.readOnly"); break;
        case PrefsCondition::State::NotOpened: text = Text("store.notice.notOpened"); break;
        case PrefsCondition::State::Kept:
            // Kept without a damaged copy is the ordinary case; the empty result makes Tell return
            // before any output.
            if (condition.damagedCopy.empty()) return {};
            text = Text("store.notice.damaged");
            Fill(text, "{count}", std::to_string(storedResults));
            Fill(text, "{copy}", FullPath(condition.damagedCopy));
            break;
    }
    Fill(text, "{path}", where);
    Fill(text, "{reason}", Text(ReasonKey(condition.reason)));
    return text;
}

void StoreNoticeScript::Start() {
    // Taken before Tell reads the condition, so a change arriving in between is told by the next
    // Update rather than missed.
    changesSeen_ = platform::Prefs::ConditionChanges();
    Tell();
}

void StoreNoticeScript::Update() {
    // The store changed under the running app (its file removed or replaced): tell again.
    if (platform::Prefs::ConditionChanges() == changesSeen_) return;
    changesSeen_ = platform::Prefs::ConditionChanges();
    Tell();
}

void StoreNoticeScript::Tell() {
    shown = NoticeText(platform::Prefs::Condition(), results::ResultsStore::StoredResultCount());
    if (shown.empty()) return;
    platform::Log::Debug("[StoreNoticeScript] " + shown);
    std::fprintf(stderr, "ruler: %s\n", shown.c_str());
    if (auto* label = text.get()) label->SetText(shown);
    if (auto* ok = okLabel.get()) ok->SetText(Text("store.noticeOk"));
    if (auto* card = panel.get()) card->SetActive(true);
}

void StoreNoticeScript::Dismiss() {
    if (auto* card = panel.get()) card->SetActive(false);
}

void BuildStoreNotice(platform::Node& canvasUI) {
    using platform::Tone;
    // A shade over the whole screen takes the touches meant for what lies below.
    // The script sits on a node of its own that stays active, so it starts with the scene.
    platform::Node* holder = ui::MakeNode(canvasUI, "StoreNotice", ui::kStretch, {0, 0}, {0, 0});
    holder->AddComponent<ui::PageFit>();
    auto* notice = holder->AddComponent<StoreNoticeScript>();
    platform::Image* shade = ui::MakeImage(*holder, "storeNoticePanel", ui::kStretch, {0, 0}, {0, 0}, Tone::Shade);
    platform::Node* panel = shade->GetNode();
    notice->panel = panel;
    platform::Image* card = ui::MakeImage(*panel, "storeNoticeCard", ui::kCenter, {0, 0}, {320, 330}, Tone::Card, 16);
    // Stretched over the card less 36 by 96: 320 by 330 leaves 284 by 234, starting 18 below the
    // top. The text thus ends 78 above the bottom edge, clear of the button, whose top is at 18 +
    // 48 = 66.
    notice->text = ui::MakeLabel(*card->GetNode(), "storeNoticeText", {{0, 0}, {1, 1}, {0.5f, 1}}, {0, -18},
                                 {-36, -96}, "", 15, Tone::Ink, platform::TextAlign::TopLeft);
    notice->text->SetWrap(true);
    platform::Button* ok = ui::MakeTextButton(*card->GetNode(), "buttonStoreNoticeOk", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}},
                                              {0, 18}, {140, 48}, "OK", [notice] { notice->Dismiss(); });
    if (platform::Node* label = ok->GetNode()->FindDescendant("label"))
        notice->okLabel = label->GetComponent<platform::Label>();
    // Only the panel is hidden; the holder's script keeps updating and can bring the card back
    // after a Dismiss.
    panel->SetActive(false);
}

void RegisterStoreNoticeDump() {
    platform::DumpSections::Register("storeNotice", [](platform::StateWriter& w) {
        if (!StoreNoticeScript::Shown().empty()) w.Field("storeNotice", StoreNoticeScript::Shown());
    });
}

}  // namespace ruler::app
