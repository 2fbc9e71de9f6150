#pragma once
// Tells the user at start when the preferences store is not what it should be: it cannot
// be written (read-only, held by another program, not a file, no folder to put it in) so
// changes of this run will not be kept and results cannot be saved, or it was damaged and
// has been repaired; and again when that changes during the run (the file removed). The text is in the user's language and says where the
// data lives and why; it shows as a card over everything until dismissed, and goes to
// stderr and into the dump ("storeNotice") as well, so headless runs show it too.
#include <string>

#include "platform/runtime/component.h"
#include "platform/world/prefs.h"

namespace ruler::platform {
class Label;
class Node;
}

namespace ruler::app {

class StoreNoticeScript : public platform::Component {
public:
    static StoreNoticeScript* Current() { return inst_; }  // the one created last
    ~StoreNoticeScript() override;
    const char* ClassName() const override { return "StoreNoticeScript"; }

    // The notice for a store in `condition` holding `storedResults` results, in the current
    // language; empty when there is nothing to tell.
    static std::string NoticeText(const platform::PrefsCondition& condition, int storedResults);
    // The notice shown last; empty when there was none.
    static const std::string& Shown() { return shown; }

    // Takes the card down (its OK control).
    void Dismiss();

    // Scene wiring: the card's node and its text.
    platform::Ref<platform::Node> panel;
    platform::Ref<platform::Label> text;
    platform::Ref<platform::Label> okLabel;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Tell();
    static inline std::string shown;
    unsigned changesSeen_ = 0;

private:
    static inline StoreNoticeScript* inst_ = nullptr;
};

// Builds the card (hidden) into `canvasUI`, over the pages built so far.
void BuildStoreNotice(platform::Node& canvasUI);
// The dump's top-level "storeNotice": the notice's text, absent when there was none; once
// per process.
void RegisterStoreNoticeDump();

}  // namespace ruler::app
