#pragma once
// Saved results as a table for other programs: every stored result, newest first as the
// saved-results page lists them, read through the result store's own record reader. The
// same rows become CSV (for `ruler --export-results` and the export file) and tab-separated
// text (for the clipboard, where spreadsheets take it as cells).
#include <string>
#include <vector>

namespace ruler::results {

class ResultsStore;

struct ExportedResult {
    int id = 0;
    std::string name;
    int kind = 0;  // the stored record kind: 1 one value, 2 two values, 3 an angle (unit deg)
    std::string value;
    std::string value2;  // empty for one-value results
    bool isCm = true;
};

// Every readable result in the store, highest id first; unreadable records and unknown
// kinds are left out, as the page leaves them out.
std::vector<ExportedResult> ReadSavedResults(const ResultsStore& store);

// RFC 4180: a header line "id,name,kind,value,value2,unit", CRLF after every line, and a
// field quoted (its quotes doubled) when it holds a comma, a quote or a line break. UTF-8.
std::string ResultsCsv(const std::vector<ExportedResult>& rows);
// One line per result, the same columns and header, separated by tabs and ended by "\n".
// Tabs and line breaks inside a field become spaces, so every cell stays in its place. This is
// what a spreadsheet takes from the clipboard as cells, so a cell starting with =, +, -, @, a
// tab or a carriage return gets an apostrophe in front and stays text instead of becoming a
// formula. The CSV keeps every field exactly as stored: it is the data for other programs.
std::string ResultsTsv(const std::vector<ExportedResult>& rows);

}  // namespace ruler::results
