// The browser's download and clipboard for a file the app hands to the user. The page makes a
// Blob of the text and clicks a link to it with the `download` attribute (what a phone's
// browser saves into its downloads), then writes the clipboard text with navigator.clipboard,
// which answers later and may refuse (no permission, the page not focused). The outcome comes
// back through ruler_web_download_done and is handed to the caller at the start of the next
// frame, never inside the browser's callback.
#include <emscripten.h>

#include <map>
#include <utility>
#include <vector>

#include "platform/runtime/frame_hooks.h"
#include "platform/runtime/frame_wake.h"
#include "platform/world/download.h"

namespace ruler::platform {
namespace {
EM_JS(void, ruler_web_offer_download, (int token, const char* name, const char* type, const char* text,
                                       const char* clip), {
    var done = function (downloaded, copied, error) {
        Module.ccall('ruler_web_download_done', null, ['number', 'number', 'number', 'string'],
                     [token, downloaded ? 1 : 0, copied ? 1 : 0, error || '']);
    };
    var fileName = UTF8ToString(name);
    var downloaded = false;
    var error = '';
    try {
        var blob = new Blob([UTF8ToString(text)], { type: UTF8ToString(type) });
        var url = URL.createObjectURL(blob);
        var link = document.createElement('a');
        link.href = url;
        link.download = fileName;
        link.style.display = 'none';
        document.body.appendChild(link);
        link.click();
        link.remove();
        // The download has the data by the time the link's click has been handled; the
        // address is kept a while for browsers that read it later.
        setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
        downloaded = true;
    } catch (e) {
        error = String(e && e.message || e);
    }
    var clipText = UTF8ToString(clip);
    if (!navigator.clipboard || typeof navigator.clipboard.writeText !== 'function') {
        done(downloaded, false, error);
        return;
    }
    navigator.clipboard.writeText(clipText).then(function () { done(downloaded, true, error); }, function (e) {
        console.warn('ruler: the clipboard could not be written: ' + e);
        done(downloaded, false, error);
    });
});

struct Waiting {
    std::function<void(const Download::Outcome&)> done;
};
std::map<int, Waiting>& Offers() {
    static std::map<int, Waiting> offers;
    return offers;
}
std::vector<std::pair<int, Download::Outcome>>& Answered() {
    static std::vector<std::pair<int, Download::Outcome>> answered;
    return answered;
}
int nextToken = 1;

void DeliverAnswers() {
    if (Answered().empty()) return;
    std::vector<std::pair<int, Download::Outcome>> answers;
    answers.swap(Answered());
    for (auto& [token, outcome] : answers) {
        auto it = Offers().find(token);
        if (it == Offers().end()) continue;
        std::function<void(const Download::Outcome&)> done = std::move(it->second.done);
        Offers().erase(it);
        if (done) done(outcome);
    }
}

[[maybe_unused]] const bool kHooked = [] {
    FrameHooks::AddFrameStart(DeliverAnswers);
    return true;
}();
}  // namespace

bool Download::Available() { return true; }

void Download::Offer(const std::string& fileName, const std::string& mimeType, const std::string& text,
                     const std::string& clipboardText, std::function<void(const Outcome&)> done) {
    const int token = nextToken++;
    Offers()[token] = Waiting{std::move(done)};
    ruler_web_offer_download(token, fileName.c_str(), mimeType.c_str(), text.c_str(), clipboardText.c_str());
}

}  // namespace ruler::platform

extern "C" EMSCRIPTEN_KEEPALIVE void ruler_web_download_done(int token, int downloaded, int copied, const char* error) {
    ruler::platform::Answered().push_back(
        {token, ruler::platform::Download::Outcome{downloaded != 0, copied != 0, error ? error : ""}});
    ruler::platform::FrameWake::Notify();
}
