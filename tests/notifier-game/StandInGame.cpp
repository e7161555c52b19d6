// Stands in for the game when the reminders' helper opens it: writes its
// arguments, one a line, to the file named by PAIGOW_STAND_IN_RECORD.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* record = std::getenv("PAIGOW_STAND_IN_RECORD");
    if (record == nullptr) return 2;
    std::FILE* out = std::fopen(record, "w");
    if (out == nullptr) return 1;
    for (int i = 1; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
    return std::fclose(out) == 0 ? 0 : 1;
}
