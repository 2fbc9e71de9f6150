#pragma once
// The pages `ruler --tour DIR` walks through, registered by the app. For each page in order
// the runner calls its `show` on the running scene, runs `settleFrames` frames so that
// transitions finish, and writes DIR/NN-name.png (NN from 01). With no pages registered the
// tour writes one shot of the start screen.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ruler::platform {

class Scene;

class Tour {
public:
    struct Page {
        std::string name;
        std::function<void(Scene&)> show;
        int settleFrames = 2;
    };
    static void AddPage(std::string name, std::function<void(Scene&)> show, int settleFrames = 2) {
        Storage().push_back({std::move(name), std::move(show), settleFrames});
    }
    static const std::vector<Page>& Pages() { return Storage(); }
    static void Clear() { Storage().clear(); }

private:
    static std::vector<Page>& Storage() {
        static std::vector<Page> pages;
        return pages;
    }
};

}  // namespace ruler::platform
