#include "locale/locale_component.h"

#include "locale/locales_api.h"
#include "platform/runtime/node.h"
#include "platform/runtime/state_writer.h"
#include "platform/runtime/text.h"
#include "platform/harness/script_surface.h"

namespace ruler::locale {

LocaleComponent::LocaleComponent() { localizedTextBuilder.reserve(64); }

void LocaleComponent::Awake() { HookRefresh(localeOnAwake); }
void LocaleComponent::Start() { HookRefresh(localeOnStart); }
void LocaleComponent::OnEnable() { HookRefresh(localeOnEnabled); }

void LocaleComponent::OnDestroy() {
    if (!isSubscribed) return;
    isSubscribed = false;
    LocalesAPI::OnLocaled.Unsubscribe<&LocaleComponent::DoLocale>(this);
}

void LocaleComponent::HookRefresh(bool refresh) {
    if (refresh) DoLocale();
    // The first hook that gets here subscribes; disabling does not unsubscribe.
    if (localeOnEvent && !isSubscribed) {
        isSubscribed = true;
        LocalesAPI::OnLocaled.Subscribe<&LocaleComponent::DoLocale>(this);
    }
}

void LocaleComponent::DoLocale() {
    if (!LocalesAPI::isLocaled) return;
    if (!uitextComponent) {
        if (platform::Node* node = GetNode()) uitextComponent = node->GetComponent<platform::Label>();
    }
    if (!keyPrev || *keyPrev != key) {
        valueId = LocalesAPI::GetIdFromKey(key);
        keyPrev = key;
    }

    std::string& b = localizedTextBuilder;
    b.clear();
    if (!prefix.empty()) {
        if (prefixIsKey)
            LocalesAPI::AppendValueFromKey(b, prefix);
        else
            b += prefix;
        if (prefixSpace) b += ' ';
    }
    LocalesAPI::AppendValueFromId(b, valueId);
    if (!postfix.empty()) {
        if (postfixSpace) b += ' ';
        if (postfixIsKey)
            LocalesAPI::AppendValueFromKey(b, postfix);
        else
            b += postfix;
    }
    if (isUpperCase)
        localizedText = platform::Text::ToUpper(b);
    else if (isTitleCase)
        localizedText = platform::Text::ToTitle(b);
    else
        localizedText.assign(b);
    b.clear();

    if (platform::Label* label = uitextComponent.get()) label->SetText(localizedText);
    if (platform::Label* rich = richTextComponent.get()) rich->SetText(localizedText);
}

void LocaleComponent::DumpState(platform::StateWriter& w) const {
    w.Field("key", key);
    w.Field("localizedText", localizedText);
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kLocaleComponentSurface = platform::ScriptSurface("LocaleComponent")
    .Op("DoLocale", &LocaleComponent::DoLocale);
}  // namespace

}  // namespace ruler::locale
