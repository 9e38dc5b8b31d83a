// A session manager of the X Session Management Protocol reduced to what a logout needs, for
// the desktop tests: Debian has none small enough to run per test. It listens on a local ICE
// socket only, prints "SESSION_MANAGER=<address>" for the programs it is to manage, and tells
// what happens, one line each: "registered", "interact", "cancelled", "done <success>", "die",
// "closed". SIGUSR1 starts a logout: every client is asked to save itself with shutdown and
// any interaction allowed. When every client is done and none cancelled, each is told to die;
// a cancel ends the logout for all of them. SIGTERM ends the manager.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The handler writes to [1] and the poll in main watches [0], which turns a signal into an
// ordinary event of the loop.
int wakePipe[2] = {-1, -1};

// Runs in signal context, so it only passes on the number as one byte. logout() calls SMlib and
// printf, neither of which may run inside a handler; main calls it after reading the byte.
void onSignal(int sig) {
    const int saved = errno;
    const char c = char(sig);
    (void)!::write(wakePipe[1], &c, 1);
    // The interrupted code may be about to look at errno, as main does after poll.
    errno = saved;
}

// A negative value means no number is printed; 0 does count, so a failed save comes out as "done
// 0".
void say(const char* what, int value = -1) {
    if (value >= 0)
        std::printf("%s %d\n", what, value);
    else
        std::printf("%s\n", what);
    std::fflush(stdout);
}

// Only clients on this machine's local sockets are let in.
Bool localOnly(char* hostName) {
    return hostName && std::strncmp(hostName, "local/", 6) == 0 ? True : False;
}

// An entry stays in the list for good. When its connection ends, conn and ice become null, so each
// loop over clients has to skip those.
struct Client {
    SmsConn conn = nullptr;
    IceConn ice = nullptr;
    bool saving = false;
    bool done = false;
    bool success = false;
};

std::vector<Client> clients;
bool loggingOut = false;
bool cancelled = false;

// The pointer goes into the vector and holds only until the next push_back in newClient.
Client* find(SmsConn conn) {
    for (Client& c : clients)
        if (c.conn == conn)
            return &c;
    return nullptr;
}

// Called whenever a client may have stopped holding up the logout: it is done, or its connection
// is gone. With A done and B still saving it returns at the loop; if B then closes, its conn is
// null, it no longer counts, and A is told to die.
void finishIfAllDone() {
    if (!loggingOut)
        return;
    for (const Client& c : clients)
        if (c.conn && c.saving && !c.done)
            return;
    // Cleared before anyone is told to die: the closes that follow come back here and must not
    // send a second round.
    loggingOut = false;
    // After a cancel the logout still waits for each save to be done, but ends without a die.
    if (cancelled)
        return;
    for (Client& c : clients)
        if (c.conn) {
            SmsDie(c.conn);
            say("die");
        }
}

// An id the client brings from an earlier session is accepted unchecked; otherwise a new one is
// made.
Status registerClient(SmsConn conn, SmPointer, char* previousId) {
    char* id = previousId ? previousId : SmsGenerateClientID(conn);
    if (!id) {
        static char fallback[] = "1kedotest0000000000000000000000000";
        id = fallback;
    }
    SmsRegisterClientReply(conn, id);
    say("registered");
    return 1;
}

void interactRequest(SmsConn conn, SmPointer, int) {
    // One client at a time would be the rule with several; the tests run one.
    say("interact");
    SmsInteract(conn);
}

// Without a cancel there is nothing to do: the client goes on saving and reports through
// saveYourselfDone.
void interactDone(SmsConn, SmPointer, Bool cancelShutdown) {
    if (!cancelShutdown)
        return;
    cancelled = true;
    say("cancelled");
    for (Client& c : clients)
        if (c.conn)
            SmsShutdownCancelled(c.conn);
}

// A client's own request for a save or a shutdown is ignored; only SIGUSR1 starts a logout.
void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void phase2Request(SmsConn conn, SmPointer) {
    SmsSaveYourselfPhase2(conn);
}

// A failed save counts as done too and does not stop the logout. Outside a logout the line is
// still printed, but finishIfAllDone returns at once.
void saveYourselfDone(SmsConn conn, SmPointer, Bool success) {
    say("done", success ? 1 : 0);
    if (Client* c = find(conn)) {
        c->done = true;
        c->success = success;
    }
    finishIfAllDone();
}

void closeConnection(SmsConn conn, SmPointer, int count, char** reasons) {
    say("closed");
    SmFreeReasons(count, reasons);
    // Fetched first, because SmsCleanUp frees conn and the ICE connection below it has to be
    // closed afterwards.
    IceConn ice = SmsGetIceConnection(conn);
    if (Client* c = find(conn)) {
        c->conn = nullptr;
        c->ice = nullptr;
    }
    SmsCleanUp(conn);
    // Without this, IceCloseConnection could ask the peer whether it agrees instead of just
    // closing.
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    finishIfAllDone();
}

// The callback owns the array and its properties. Nothing is kept, which is why getProperties
// answers with none.
void setProperties(SmsConn, SmPointer, int count, SmProp** props) {
    for (int i = 0; i < count; ++i)
        SmFreeProperty(props[i]);
    std::free(props);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn conn, SmPointer) {
    SmsReturnProperties(conn, 0, nullptr);
}

// SMlib calls this from within IceProcessMessages when a peer opens the session protocol. Each
// callback named in the mask has to be set below.
Status newClient(SmsConn conn, SmPointer, unsigned long* mask, SmsCallbacks* cb, char**) {
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    cb->register_client.callback = registerClient;
    cb->interact_request.callback = interactRequest;
    cb->interact_done.callback = interactDone;
    cb->save_yourself_request.callback = saveYourselfRequest;
    cb->save_yourself_phase2_request.callback = phase2Request;
    cb->save_yourself_done.callback = saveYourselfDone;
    cb->close_connection.callback = closeConnection;
    cb->set_properties.callback = setProperties;
    cb->delete_properties.callback = deleteProperties;
    cb->get_properties.callback = getProperties;
    Client c;
    c.conn = conn;
    c.ice = SmsGetIceConnection(conn);
    clients.push_back(c);
    return 1;
}

void logout() {
    loggingOut = true;
    cancelled = false;
    for (Client& c : clients) {
        if (!c.conn)
            continue;
        c.saving = true;
        // An earlier save may have left this true, and the logout would then not wait for this
        // client.
        c.done = false;
        SmsSaveYourself(c.conn, SmSaveBoth, True, SmInteractStyleAny, False);
    }
    // With no client connected there will be no reply, so the logout has to end here.
    finishIfAllDone();
}

} // namespace

int main() {
    char error[256] = "";
    // Made before the handlers that write to it. Non-blocking, so that the reading loop stops at
    // an empty pipe and a handler cannot hang on a full one.
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return 1;
    std::signal(SIGUSR1, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGPIPE, SIG_IGN);
    if (!SmsInitialize("kedo-tests", "1", newClient, nullptr, localOnly, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    // Only the local listeners are served; the others are never accepted from.
    std::vector<IceListenObj> local;
    for (int i = 0; i < count; ++i) {
        // Lets local peers in by host name when they present no ICE authentication.
        IceSetHostBasedAuthProc(listeners[i], localOnly);
        char* id = IceGetListenConnectionString(listeners[i]);
        if (id && std::strncmp(id, "local/", 6) == 0)
            local.push_back(listeners[i]);
        std::free(id);
    }
    if (local.empty()) {
        std::fprintf(stderr, "no local listener\n");
        return 1;
    }
    char* address = IceComposeNetworkIdList(int(local.size()), local.data());
    std::printf("SESSION_MANAGER=%s\n", address);
    std::fflush(stdout);
    std::free(address);

    std::vector<IceConn> pending; // connections not yet set up as clients
    for (;;) {
        std::vector<pollfd> fds;
        // The order in fds is fixed: the pipe, the listeners, the connections. With one listener
        // and two connections these are 0, 1 and 2 to 3; the index "at" below walks them in the
        // same order.
        fds.push_back({wakePipe[0], POLLIN, 0});
        for (IceListenObj l : local)
            fds.push_back({IceGetListenConnectionNumber(l), POLLIN, 0});
        // A copy, since callbacks change clients and pending while the connections are served, and
        // the indexes into fds must still match.
        std::vector<IceConn> conns = pending;
        for (const Client& c : clients)
            if (c.ice)
                conns.push_back(c.ice);
        for (IceConn c : conns)
            fds.push_back({IceConnectionNumber(c), POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            // The handler has already filled the pipe, so the next poll returns at once.
            if (errno == EINTR)
                continue;
            return 1;
        }
        if (fds[0].revents & POLLIN) {
            char sig = 0;
            while (::read(wakePipe[0], &sig, 1) == 1) {
                if (sig == SIGTERM)
                    return 0;
                if (sig == SIGUSR1)
                    logout();
            }
        }
        size_t at = 1;
        for (IceListenObj l : local) {
            if (fds[at++].revents & POLLIN) {
                IceAcceptStatus status;
                if (IceConn c = IceAcceptConnection(l, &status))
                    pending.push_back(c);
            }
        }
        for (IceConn c : conns) {
            if (!(fds[at++].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            // A connection closed by closeConnection yields a different status and must not be
            // closed again here.
            if (IceProcessMessages(c, nullptr, nullptr) != IceProcessMessagesIOError)
                continue;
            const auto p = std::find(pending.begin(), pending.end(), c);
            if (p != pending.end())
                pending.erase(p);
            // The peer went without a close message, so the work of closeConnection is done here.
            for (Client& cl : clients)
                if (cl.ice == c && cl.conn) {
                    SmsCleanUp(cl.conn);
                    cl.conn = nullptr;
                    cl.ice = nullptr;
                    say("closed");
                }
            IceSetShutdownNegotiation(c, False);
            IceCloseConnection(c);
            finishIfAllDone();
        }
        // A connection whose peer has set up the session protocol is a client now.
        pending.erase(std::remove_if(pending.begin(), pending.end(),
                                     [](IceConn c) {
                                         // Left in both lists, a connection would be polled and
                                         // processed twice a round.
                                         for (const Client& cl : clients)
                                             if (cl.ice == c)
                                                 return true;
                                         return false;
                                     }),
                      pending.end());
    }
}
