// The program in a Windows console: a session over the console's side of
// the system (the Console API or plain handles, the console's control
// events, the printer target).

#include "platform/session.h"
#include "platform/windows/host_system.h"

int wmain(int argc, wchar_t** argv) {
    HostSystem system(argc, argv);
    Session session(system);
    return session.run();
}
