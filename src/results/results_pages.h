#pragma once
// Builds the saved-results pieces of the scene under the interface canvas: the result
// store, the save window, the saved-results page and the delete confirmation panel, each
// modal (its background catches presses), and wires them to the main controller.
namespace ruler::platform {
class Node;
}
namespace ruler::modes {
class MainController;
}

namespace ruler::results {

// Call after the locale tables and the mode views exist, before the toast layer (toasts
// show over the pages). Sets main.deleteResultPanelScript.
void BuildResultsPages(modes::MainController& main, platform::Node& canvasUI);
// Shows the saved-results page; the plain ruler's saved-results control.
void OpenSavedResultsPage();

}  // namespace ruler::results
