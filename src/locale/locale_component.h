#pragma once
// Fills a label from the locale tables: the text of `key`, with an optional prefix and
// postfix (literal or looked up), in upper or title case when asked. Refreshes at creation,
// on start, when enabled and, through OnLocaled, after every locale load, so labels made
// before the tables load fill themselves once they do.
#include <optional>
#include <string>

#include "platform/runtime/component.h"
#include "platform/runtime/object.h"
#include "platform/drawing/widgets.h"

namespace ruler::platform {
class StateWriter;
}

namespace ruler::locale {

class LocaleComponent : public platform::Component {
public:
    LocaleComponent();
    const char* ClassName() const override { return "LocaleComponent"; }
    void DumpState(platform::StateWriter& w) const override;

    // Target label; when unset, the label on the same node is taken at refresh time.
    platform::Ref<platform::Label> uitextComponent;
    // Second target (the rich-text label of the node, where there is one).
    platform::Ref<platform::Label> richTextComponent;
    std::string key;
    std::string prefix;
    bool prefixIsKey = false;
    bool prefixSpace = false;
    std::string postfix;
    bool postfixIsKey = false;
    bool postfixSpace = false;
    bool localeOnAwake = true;
    bool localeOnStart = true;
    bool localeOnEnabled = true;
    bool localeOnEvent = true;
    bool isTitleCase = false;
    bool isUpperCase = false;  // wins over title case

    // Rebuilds the text and writes it to the labels; does nothing before the tables load.
    virtual void DoLocale();

    const std::string& LocalizedText() const { return localizedText; }
    int ValueId() const { return valueId; }
    bool IsSubscribed() const { return isSubscribed; }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    // Refreshes when the hook's switch is on, then subscribes once if asked to.
    void HookRefresh(bool refresh);

    int valueId = -2;                    // cached id of keyPrev; -2 until the first lookup
    std::optional<std::string> keyPrev;  // none until the first lookup
    bool isSubscribed = false;
    std::string localizedTextBuilder;    // reused for every refresh
    std::string localizedText;
};

}  // namespace ruler::locale
