#pragma once
// A card with a caption above a row of choices, one of them chosen (filled in the accent
// colour). Pressing a choice chooses it. The row reads the chosen one when it is shown and
// after each press (not every frame: the choice usually lives in the preferences store). To a
// screen reader the choices are one radio group named by the caption. The texts are locale
// keys.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/object.h"
#include "platform/drawing/widgets.h"

namespace ruler::platform {
class Node;
}

namespace ruler::ui {

struct ChoiceRowContent {
    std::string name;        // the card's node
    std::string captionKey;  // also the radio group's name
    struct Choice {
        std::string name;  // the choice's node, for scripts and tests to press
        std::string textKey;
    };
    std::vector<Choice> choices;
    std::function<std::size_t()> chosen;
    std::function<void(std::size_t)> choose;
};

class ChoiceRowScript : public platform::Component {
public:
    const char* ClassName() const override { return "ChoiceRowScript"; }

    std::function<std::size_t()> chosen;
    std::function<void(std::size_t)> choose;
    struct Choice {
        platform::Ref<platform::Image> fill;
        platform::Ref<platform::Label> label;
    };
    std::vector<Choice> choices;

    // Chooses choice `i`, then shows what is chosen now (a refused choice leaves the old one).
    void Choose(std::size_t i);
    // The choice shown as chosen.
    std::size_t Shown() const { return shown_; }

protected:
    void OnEnable() override { Show(); }

private:
    void Show();
    std::size_t shown_ = static_cast<std::size_t>(-1);
};

// The card, stretched across `parent` less its margins and `kHeight` tall, its top at the
// parent's top (the page's layout moves it).
platform::Node* MakeChoiceRow(platform::Node& parent, const ChoiceRowContent& content);
inline constexpr float kChoiceRowHeight = 86;

}  // namespace ruler::ui
