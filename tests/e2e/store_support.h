#pragma once
// What the tests of the data store through the real binary share: the texts the user is
// told, SQL run on the store from outside, and the names of the results a dump shows.
#include <sqlite3.h>

#include <map>
#include <string>

#include "e2e/e2e_support.h"

namespace e2e {

inline const std::string kNotSaved = "Not saved: the ruler cannot write its data, so this result would be lost";
inline const std::string kNotDeleted = "Not deleted: the ruler cannot write its data, so the result would come back";

inline std::string ReadOnlyNotice(const fs::path& file, const std::string& reason = "the file or its folder is read-only") {
    return "Your data in " + file.string() + " can be read but not changed (" + reason +
           "). The ruler uses your stored "
           "calibration, unit and results, but changes to calibration or unit last only until you close it, and new "
           "results cannot be saved.";
}
inline std::string NotOpenedNotice(const fs::path& file, const std::string& reason) {
    return "Your data in " + file.string() + " could not be opened (" + reason +
           "). The ruler starts with its standard settings: changes to calibration or unit last only until you close "
           "it, and results cannot be saved.";
}

// Runs SQL on the store file from outside the app, as another program would.
inline void Sql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

inline std::string SaveFromTheWindow(const std::string& name, const std::string& value) {
    return Type("inputField_Name", name) + Type("inputField_Value1", value) + Call("SaveWindowScript.SaveResult");
}

// The names of the results the store holds, by id.
inline std::map<int, std::string> StoredNames(const Json& dump) {
    std::map<int, std::string> names;
    for (auto it = dump["prefs"].begin(); it != dump["prefs"].end(); ++it) {
        const std::string& key = it.key();
        if (!key.starts_with("savres_id") || key.ends_with("m") || !dump["prefs"].contains(key + "m")) continue;
        const Json record = Json::parse(it.value()["value"].get<std::string>());
        names[std::stoi(key.substr(9))] = record["name"];
    }
    return names;
}

class StoreE2e : public e2e::AppRun {
protected:
    e2e::RunResult Run(const std::string& script, std::vector<std::string> extra = {},
                       const std::string& env = "TZ=UTC LANG=C LC_ALL=") {
        const std::vector<std::string> settings = PastStartScreens();
        extra.insert(extra.end(), settings.begin(), settings.end());
        return e2e::AppRun::Run(script, extra, false, env);
    }
    fs::path Data() const { return dir / "data"; }
    fs::path File() const { return Data() / "prefs.sqlite3"; }
};

}  // namespace e2e
