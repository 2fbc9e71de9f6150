#include "results/results_export.h"

#include <climits>
#include <string_view>

#include "platform/world/prefs.h"
#include "results/results_store.h"

namespace ruler::results {
namespace {

const char* UnitCode(const ExportedResult& r) {
    if (r.kind == ResultsStore::kKindAngle) return "deg";
    return r.isCm ? "cm" : "in";
}

std::string CsvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string quoted = "\"";
    for (const char c : s) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// A spreadsheet reads a pasted cell that starts with one of these as a formula (a typed name
// like =HYPERLINK(...) would become a live link); the apostrophe makes it plain text there.
bool ReadsAsFormula(const std::string& s) {
    return !s.empty() && std::string_view("=+-@\t\r").find(s.front()) != std::string_view::npos;
}

std::string TsvField(std::string s) {
    if (ReadsAsFormula(s)) s.insert(s.begin(), '\'');
    for (char& c : s)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return s;
}

template <class Field>
std::string Table(const std::vector<ExportedResult>& rows, char separator, const char* lineEnd, Field field) {
    std::string out = "id,name,kind,value,value2,unit";
    for (char& c : out)
        if (c == ',') c = separator;
    out += lineEnd;
    for (const ExportedResult& r : rows) {
        const std::string cells[] = {std::to_string(r.id), r.name, std::to_string(r.kind), r.value, r.value2,
                                     UnitCode(r)};
        for (std::size_t i = 0; i < std::size(cells); ++i) {
            if (i > 0) out += separator;
            out += field(cells[i]);
        }
        out += lineEnd;
    }
    return out;
}

}  // namespace

std::vector<ExportedResult> ReadSavedResults(const ResultsStore& store) {
    std::vector<ExportedResult> rows;
    const platform::Prefs::ReadBatch batch;
    // Every id that holds a record, as the page shows them once the store's start has moved a
    // lagging counter past them.
    for (const int id : ResultsStore::StoredIds(INT_MAX)) {
        const int kind = store.LoadRulerResultMode(id);
        ExportedResult row;
        row.id = id;
        row.kind = kind;
        if (kind == ResultsStore::kKindSingle || kind == ResultsStore::kKindAngle) {
            RulerResult r;
            if (!store.LoadRulerResult(id, r)) continue;
            row.name = r.name;
            row.value = r.value;
            row.isCm = r.isCm;
        } else if (kind == ResultsStore::kKindPair) {
            RulerResultMode2 r;
            if (!store.LoadRulerResult(id, r)) continue;
            row.name = r.name;
            row.value = r.value;
            row.value2 = r.value2;
            row.isCm = r.isCm;
        } else {
            continue;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string ResultsCsv(const std::vector<ExportedResult>& rows) { return Table(rows, ',', "\r\n", CsvField); }

std::string ResultsTsv(const std::vector<ExportedResult>& rows) { return Table(rows, '\t', "\n", TsvField); }

}  // namespace ruler::results
