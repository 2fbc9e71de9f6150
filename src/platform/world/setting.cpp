/*
 * Binds each setting's key and default to a typed call: the Shipped types read Settings, the
 * Stored types read and write Prefs. The structs keep no current value, so each Get asks the store
 * again.
 */
#include "platform/world/setting.h"

#include <algorithm>

#include "platform/world/prefs.h"
#include "platform/world/settings.h"

namespace ruler::platform {

bool ShippedBool::Get() const { return Settings::GetBool(key, fallback); }
std::string ShippedText::Get() const { return Settings::GetString(key, fallback); }
std::vector<std::string> ShippedTextList::Get() const { return Settings::GetStringList(key); }

int StoredInt::Get() const { return Prefs::GetInt(key, fallback); }
bool StoredInt::Set(int value) const { return Prefs::SetInt(key, value); }
bool StoredInt::IsStored() const { return Prefs::HasKey(key); }

float StoredFloat::Get() const { return Prefs::GetFloat(key, fallback); }
bool StoredFloat::Set(float value) const { return Prefs::SetFloat(key, value); }
bool StoredFloat::IsStored() const { return Prefs::HasKey(key); }
bool StoredFloat::Delete() const { return Prefs::DeleteKey(key); }

std::string StoredText::Get() const { return Prefs::GetString(key, fallback); }
bool StoredText::Set(std::string_view value) const { return Prefs::SetString(key, value); }
bool StoredText::IsStored() const { return Prefs::HasKey(key); }

// The default takes the same 1 or 0 form as a stored value, so one comparison serves both.
bool StoredBool::Get() const { return Prefs::GetInt(key, fallback ? 1 : 0) == 1; }
bool StoredBool::Set(bool value) const { return Prefs::SetInt(key, value ? 1 : 0); }

std::string_view StoredChoice::Get() const {
    const std::string stored = Prefs::GetString(key, fallback);
    const auto it = std::find(choices.begin(), choices.end(), stored);
    // The view comes from choices or fallback, not from the local string, which is gone after the
    // return.
    return it == choices.end() ? fallback : *it;
}

bool StoredChoice::Set(std::string_view value) const {
    if (std::find(choices.begin(), choices.end(), value) == choices.end()) return false;
    return Prefs::SetString(key, value);
}

// For kThemeChoice a stored "dark" gives 1 and an unknown word gives 3, the place of "system". A
// fallback missing from choices would give choices.size().
std::size_t StoredChoice::Index() const {
    const std::string_view now = Get();
    return static_cast<std::size_t>(std::find(choices.begin(), choices.end(), now) - choices.begin());
}

}  // namespace ruler::platform
