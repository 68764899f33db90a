// The plain per-line way to do lift-split's job, as a baseline for timing whole processes: for each
// FILE, fgets and strtold every line, find the last highest value, and write NAME.OPN and NAME.CLS
// with snprintf "%.10f" and fwrite. No checks beyond what the C library does. With --safe, each
// half is written to a temporary file, flushed to disk with fsync and renamed over its target, as
// lift-split saves.
//     plain_split [--safe] FILE...

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

bool safe = false;

void writeHalf(const std::string& path, const std::vector<double>& values, std::size_t from,
               std::size_t to, int step) {
    const std::string written = safe ? path + ".tmp" : path;
    FILE* out = std::fopen(written.c_str(), "wb");
    if (!out) {
        return;
    }
    char buffer[400];
    for (std::size_t i = from; i != to; i += static_cast<std::size_t>(step)) {
        const int length = std::snprintf(buffer, sizeof buffer, "%.10f\r\n", values[i]);
        std::fwrite(buffer, 1, static_cast<std::size_t>(length), out);
    }
    if (safe) {
        std::fflush(out);
        ::fsync(::fileno(out));
    }
    std::fclose(out);
    if (safe) {
        std::rename(written.c_str(), path.c_str());
    }
}

void splitFile(const std::string& file) {
    FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) {
        return;
    }
    std::vector<double> values;
    char line[512];
    while (std::fgets(line, sizeof line, in)) {
        values.push_back(static_cast<double>(std::strtold(line, nullptr)));
    }
    std::fclose(in);
    double highest = 0;
    std::size_t peak = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] >= highest) {
            highest = values[i];
            peak = i;
        }
    }
    const std::string name = file.substr(0, file.rfind('.'));
    writeHalf(name + ".OPN", values, peak, 0, -1);
    writeHalf(name + ".CLS", values, peak, values.size(), 1);
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--safe") == 0) {
            safe = true;
        } else {
            splitFile(argv[i]);
        }
    }
    return 0;
}
