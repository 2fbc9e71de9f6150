#pragma once
// Stacks a page's rows from the top down: each row's top sits its own space below the row
// above, and a row that grows (a wrapped line) pushes the rows under it down at once. Rows
// are top-anchored nodes of the page; a hidden row keeps its place, so the rows under it do
// not jump when it comes and goes. The page's PageFit is told how tall the rows and the
// page's footer need the page to be, so a small window scales the page down instead of
// cutting rows off or laying them over the footer.
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/object.h"

namespace ruler::platform {
class Node;
}

namespace ruler::ui {

class RowStack : public platform::Component {
public:
    const char* ClassName() const override { return "RowStack"; }

    struct Row {
        platform::Ref<platform::Node> node;
        float spaceAbove = 0;
    };
    std::vector<Row> rows;
    float top = 0;          // where the first row's space starts, from the page's top
    float footer = 0;       // what the page keeps under the last row: its footer and a margin
    float minimumHeight = 0;  // the page's least height however short the rows are

    // Places the rows now; also done after every frame's updates.
    void LayOut();
    // How tall the page must be for every row and the footer, in units.
    float NeededHeight() const { return neededHeight_; }

protected:
    void OnEnable() override { LayOut(); }
    void LateUpdate() override { LayOut(); }

private:
    float neededHeight_ = 0;
};

}  // namespace ruler::ui
