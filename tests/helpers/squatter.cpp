// Another user's hold on a path, for the tests of whom the programs trust. Run as that user
// (setpriv --reuid ...):
//   squatter listen PATH   listens on a Unix-domain socket at PATH, open to everyone, and
//                          takes and closes every connection without a word
//   squatter lock PATH     creates PATH open to everyone (mode 0666) and holds an exclusive
//                          lock on it
// Prints "ready" once it holds PATH, and keeps it until its standard input ends.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const char* path = argv[2];
    ::umask(0);
    int held = -1;
    if (std::strcmp(argv[1], "listen") == 0) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (std::strlen(path) >= sizeof addr.sun_path)
            return 3;
        std::strcpy(addr.sun_path, path);
        held = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (held < 0 || ::bind(held, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(held, 8) != 0) {
            std::perror("squatter: listen");
            return 4;
        }
    } else if (std::strcmp(argv[1], "lock") == 0) {
        held = ::open(path, O_RDWR | O_CREAT, 0666);
        if (held < 0 || ::flock(held, LOCK_EX) != 0) {
            std::perror("squatter: lock");
            return 5;
        }
    } else {
        return 2;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    const bool listening = std::strcmp(argv[1], "listen") == 0;
    pollfd fds[2] = {{0, POLLIN, 0}, {held, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, listening ? 2 : 1, -1) < 0)
            continue;
        if (fds[0].revents) {
            char buf[256];
            if (::read(0, buf, sizeof buf) <= 0)
                return 0;
        }
        if (listening && (fds[1].revents & POLLIN)) {
            const int c = ::accept(held, nullptr, nullptr);
            if (c >= 0)
                ::close(c);
        }
    }
}
