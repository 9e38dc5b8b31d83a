// A stand-in for the browser and the graphics programs in tests: writes the folder it was
// started in and each of its arguments, every one ended by a NUL, to the file named by
// ARGDUMP_FILE. The file appears whole (written aside, then renamed), so a test that sees it
// can read it at once.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    const char* out = std::getenv("ARGDUMP_FILE");
    if (!out || !*out)
        return 2;
    const std::string part = std::string(out) + ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f)
        return 3;
    char cwd[8192];
    if (!getcwd(cwd, sizeof cwd))
        cwd[0] = '\0';
    std::fputs(cwd, f);
    std::fputc('\0', f);
    for (int i = 1; i < argc; ++i) {
        std::fputs(argv[i], f);
        std::fputc('\0', f);
    }
    if (std::fclose(f) != 0)
        return 4;
    return std::rename(part.c_str(), out) == 0 ? 0 : 5;
}
