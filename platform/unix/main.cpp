// The program on a Unix terminal: a session over the terminal's side of the
// system (the terminal or plain streams, the signals, the printer target).

#include "platform/session.h"
#include "platform/unix/host_system.h"

int main(int argc, char** argv) {
    HostSystem system(argc, argv);
    Session session(system);
    return session.run();
}
