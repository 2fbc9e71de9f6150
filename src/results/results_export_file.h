#pragma once
// The saved-results page's export: the same CSV as `ruler --export-results`, written to a new
// dated file in the user's documents folder, and the same table on the clipboard as
// tab-separated text, confirmed with a toast that names the file. Where the platform has no
// folder of the user's (a browser), the file is offered as a download instead, and the toast
// says whether the clipboard took the table too.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ruler::results {

struct ExportFile {
    std::optional<std::filesystem::path> path;  // the file written
    std::string error;                          // why none was, when none was
};

// Writes `text` to "ruler-results-<date>.csv" in `folder` (made when missing), or to
// "-2", "-3"... after the date when that name is taken: an existing file is never replaced.
ExportFile WriteDatedFile(const std::filesystem::path& folder, std::string_view date, const std::string& text);

// What the export control does.
void ExportSavedResults();

}  // namespace ruler::results
