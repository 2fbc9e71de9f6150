#pragma once
// A file handed to the user as a download, where the platform has no folder of the user's that
// the app could write into (a browser). There the file goes out through the browser's download,
// and the text for the clipboard through the browser's clipboard, which answer later; a
// platform with folders has no downloads (Available() is false), and its callers write into
// the user's folder instead.
#include <functional>
#include <string>

namespace ruler::platform {

class Download {
public:
    // What happened to one offer.
    struct Outcome {
        bool downloaded = false;  // the browser took the file to download
        bool copied = false;      // the clipboard text is on the system's clipboard
        std::string error;        // why the file was not taken, when it was not
    };

    static bool Available();
    // Offers `text` as a file named `fileName` of type `mimeType`, and puts `clipboardText` on
    // the system's clipboard. `done` runs on the main thread at the start of a later frame with
    // what happened.
    static void Offer(const std::string& fileName, const std::string& mimeType, const std::string& text,
                      const std::string& clipboardText, std::function<void(const Outcome&)> done);
};

}  // namespace ruler::platform
