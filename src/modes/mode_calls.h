#pragma once
// The mode controllers' operations that scripts reach by name ("Mode0Controller.Exit").
namespace ruler::modes {

void RegisterModeCalls();

}  // namespace ruler::modes
