#include "results/results_export_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "locale/locales_api.h"
#include "platform/world/bridge.h"
#include "platform/runtime/clipboard.h"
#include "platform/world/download.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/log.h"
#include "platform/world/user_dirs.h"
#include "results/results_export.h"
#include "results/results_store.h"
#include "ui/android_toast_controller_script.h"

namespace ruler::results {

namespace fs = std::filesystem;

namespace {
constexpr int kMostNames = 1000;  // ruler-results-<date>-1000.csv; past that, say so

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string Fill(const char* key, const std::string& value) {
    std::string text = locale::LocalesAPI::GetValueFromKey(key);
    if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

void Toast(const std::string& text) {
    if (ui::AndroidToastControllerScript* toasts = ui::AndroidToastControllerScript::Current()) toasts->ShowAndroidToast(text);
    else platform::Bridge::PostToast(text);
}
}  // namespace

ExportFile WriteDatedFile(const fs::path& folder, std::string_view date, const std::string& text) {
    ExportFile out;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        out.error = folder.string() + ": " + ec.message();
        return out;
    }
    for (int n = 1; n <= kMostNames; ++n) {
        const std::string suffix = n == 1 ? "" : "-" + std::to_string(n);
        const fs::path path = folder / ("ruler-results-" + std::string(date) + suffix + ".csv");
        // O_EXCL: the name is taken only if no file (or link) has it, checked and made at once.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            out.error = path.string() + ": " + std::strerror(errno);
            return out;
        }
        const bool written = WriteAll(fd, text);
        const int writeErrno = errno;
        if (::close(fd) != 0 || !written) {
            out.error = path.string() + ": " + std::strerror(written ? errno : writeErrno);
            fs::remove(path, ec);  // no half table left behind
            return out;
        }
        out.path = path;
        return out;
    }
    out.error = folder.string() + ": every file name for " + std::string(date) + " is taken";
    return out;
}

namespace {
// Where the platform has no folder of the user's (a browser), the table goes out as a download
// and the toast, once the browser has answered, says whether the clipboard took it too.
void OfferAsDownload(const std::vector<ExportedResult>& rows) {
    const std::string name = "ruler-results-" + platform::WallClock::LocalIso8601().substr(0, 10) + ".csv";
    platform::Download::Offer(name, "text/csv;charset=utf-8", ResultsCsv(rows), ResultsTsv(rows),
                              [name, count = rows.size()](const platform::Download::Outcome& outcome) {
                                  if (!outcome.downloaded) {
                                      platform::Log::Debug("[SavedResultsPageScript] download failed: " + outcome.error);
                                      Toast(Fill("results.exportFailed", outcome.error));
                                      return;
                                  }
                                  platform::Log::Debug("[SavedResultsPageScript] offered " + std::to_string(count) +
                                                       " results as " + name +
                                                       (outcome.copied ? ", copied" : ", not copied"));
                                  Toast(Fill(outcome.copied ? "results.downloaded" : "results.downloadedNotCopied", name));
                              });
}
}  // namespace

void ExportSavedResults() {
    const ResultsStore reader;
    const ResultsStore& store = ResultsStore::Current() ? *ResultsStore::Current() : reader;
    const std::vector<ExportedResult> rows = ReadSavedResults(store);
    platform::Clipboard::SetText(ResultsTsv(rows));
    if (platform::Download::Available()) {
        OfferAsDownload(rows);
        return;
    }

    const std::optional<fs::path> documents = platform::UserDirs::Documents();
    ExportFile file;
    if (documents) file = WriteDatedFile(*documents, platform::WallClock::LocalIso8601().substr(0, 10), ResultsCsv(rows));
    else file.error = "no home folder";
    if (file.path) {
        platform::Log::Debug("[SavedResultsPageScript] exported " + std::to_string(rows.size()) + " results to " +
                             file.path->string());
        Toast(Fill("results.exported", file.path->filename().string()));
    } else {
        platform::Log::Debug("[SavedResultsPageScript] export failed: " + file.error);
        Toast(Fill("results.exportFailed", file.error));
    }
}

}  // namespace ruler::results
