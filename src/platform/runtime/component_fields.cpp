#include "platform/runtime/component_fields.h"

#include <map>
#include <vector>

namespace ruler::platform {
namespace {
using FieldWriter = std::function<void(const Component&, StateWriter&)>;

// A function-local static, so registration from static initialisers is safe.
std::map<std::string, std::vector<FieldWriter>, std::less<>>& FieldTable() {
    static std::map<std::string, std::vector<FieldWriter>, std::less<>> table;
    return table;
}
}  // namespace

void ComponentFields::Add(const std::string& className, std::function<void(const Component&, StateWriter&)> write) {
    FieldTable()[className].push_back(std::move(write));
}

void ComponentFields::Write(const std::string& className, const Component& c, StateWriter& w) {
    auto& table = FieldTable();
    auto it = table.find(className);
    if (it == table.end()) return;
    for (const auto& write : it->second) write(c, w);
}

}  // namespace ruler::platform
