#pragma once
// The screens `ruler --tour DIR` shoots, in order.
namespace ruler::app {
void RegisterTourPages();
}
