/*
 * Registers the mode controllers' operations under text names, so a call by name ends in a member
 * function of the matching controller. RegisterModeCalls lists the names, and one template builds
 * the handler for each.
 */
#include "modes/mode_calls.h"

#include "modes/all_mode_controllers.h"
#include "platform/calls.h"
#include "ruler/mode0_controller.h"

namespace ruler::modes {

using platform::CallArgs;
using platform::Calls;
using platform::Component;

namespace {
// The operation is a template argument, so the handler lambda captures nothing and each entry gets
// its own instantiation.
template <class C, void (C::*Operation)()>
void RegisterNoArgs(const char* name, const char* className) {
    // The static_cast checks nothing at run time, so `className` must name the class C itself.
    Calls::Register(name, className, [](Component& c, const CallArgs& a) {
        // The argument count is checked before the operation runs.
        a.ExpectCount(0);
        (static_cast<C&>(c).*Operation)();
    });
}
}  // namespace

void RegisterModeCalls() {
    using scale::Mode0Controller;
    // Adding an operation means giving the class three times: as C, in the call name and as the
    // class name.
    RegisterNoArgs<Mode0Controller, &Mode0Controller::ModeStarted>("Mode0Controller.ModeStarted", "Mode0Controller");
    RegisterNoArgs<Mode0Controller, &Mode0Controller::SaveCorrection>("Mode0Controller.SaveCorrection",
                                                                      "Mode0Controller");
    RegisterNoArgs<Mode0Controller, &Mode0Controller::ResetCorrection>("Mode0Controller.ResetCorrection",
                                                                       "Mode0Controller");
    RegisterNoArgs<Mode0Controller, &Mode0Controller::Exit>("Mode0Controller.Exit", "Mode0Controller");
    RegisterNoArgs<Mode2Controller, &Mode2Controller::ModeStarted>("Mode2Controller.ModeStarted", "Mode2Controller");
    RegisterNoArgs<Mode3Controller, &Mode3Controller::ModeStarted>("Mode3Controller.ModeStarted", "Mode3Controller");
    RegisterNoArgs<Mode4Controller, &Mode4Controller::ModeStarted>("Mode4Controller.ModeStarted", "Mode4Controller");
    RegisterNoArgs<Mode5Controller, &Mode5Controller::ModeStarted>("Mode5Controller.ModeStarted", "Mode5Controller");
}

}  // namespace ruler::modes
