#pragma once
// The app's thin wrapper over the local notification service: its one channel, sending and
// cancelling. A scene component whose start registers the channel; its state is static.
#include <string>

#include "platform/runtime/component.h"
#include "platform/world/notify.h"

namespace ruler::platform {
class StateWriter;
}

namespace ruler::app {

class NotifsController;

class Notifs : public platform::Component {
public:
    const char* ClassName() const override { return "Notifs"; }

    static inline const std::string ChannelId = "qojaynf_hj220253h7041170733";
    static inline bool isInitiated = false;

    // Shows at once (the current local time as fire time); the id, or -1.
    static int SendNotification(const std::string& title, const std::string& text);
    // Schedules for `showdatetime`; the service's id, or -1 while the channel is unregistered.
    static int SendNotification(const std::string& title, const std::string& text,
                                const platform::LocalDateTime& showdatetime);
    // Cancels a scheduled notification; ids below 0 and an unregistered channel do nothing.
    static void CancelNotification(int id);

    static void ResetForTests() { isInitiated = false; }

protected:
    void Start() override { Init(); }

private:
    // The controller's start registers the channel too, whichever of the two starts first.
    friend class NotifsController;
    static void Init();
};

}  // namespace ruler::app
