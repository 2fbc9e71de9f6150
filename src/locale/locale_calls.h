#pragma once
// Script and dump access to the locale tables: "LocalesAPI.SetNextLocale" and
// "LocalesAPI.SetPrevLocale" as calls, and currentLocale / isLocaled under
// statics.LocalesAPI. The app calls this once at start; later calls do nothing.
namespace ruler::locale {

void RegisterLocaleCalls();

}  // namespace ruler::locale
