// Runs a fuzz target without libFuzzer (GCC has none): every file of a seed directory, then a
// fixed number of inputs mutated from them with a seeded generator, so a run is repeatable.
//
//     fuzz_mapload_replay <seed dir> <inputs> [<generator seed>]

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <dirent.h>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

// Pieces of the format, so that mutations reach the parser's branches and not only its skips.
const char *const Tokens[] = {"Reg", ";ZR7415", ";ZR7415.2", ";AB",  ";XY", "\t",      " ",
                              "0x",  "&",       "//",        "\r\n", "\n",  "\t   //", "4294967295",
                              "290", "291",     "16384",     "FF",   "1FF"};

struct Generator
{
    uint64_t state;
    uint64_t next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    size_t below(size_t n) { return n == 0 ? 0 : size_t(next() % n); }
};

Bytes readFile(const std::string &path)
{
    Bytes bytes;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(uint8_t(c));
        std::fclose(f);
    }
    return bytes;
}

void mutate(Bytes &b, Generator &g)
{
    const int steps = 1 + int(g.below(8));
    for (int i = 0; i < steps; ++i) {
        switch (g.below(5)) {
        case 0: // flip a byte
            if (!b.empty())
                b[g.below(b.size())] ^= uint8_t(1u << g.below(8));
            break;
        case 1: { // insert a token
            const std::string t = Tokens[g.below(sizeof Tokens / sizeof *Tokens)];
            b.insert(b.begin() + long(g.below(b.size() + 1)), t.begin(), t.end());
            break;
        }
        case 2: // drop a run
            if (!b.empty()) {
                const size_t at = g.below(b.size());
                b.erase(b.begin() + long(at),
                        b.begin() + long(at + g.below(std::min<size_t>(16, b.size() - at) + 1)));
            }
            break;
        case 3: // repeat a run
            if (!b.empty() && b.size() < 65536) {
                const size_t at = g.below(b.size());
                const Bytes run(b.begin() + long(at),
                                b.begin()
                                    + long(at + g.below(std::min<size_t>(64, b.size() - at) + 1)));
                b.insert(b.begin() + long(g.below(b.size() + 1)), run.begin(), run.end());
            }
            break;
        default: // any byte
            b.insert(b.begin() + long(g.below(b.size() + 1)), uint8_t(g.next()));
            break;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <seed dir> <inputs> [<generator seed>]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const long inputs = std::strtol(argv[2], nullptr, 10);
    Generator g{argc > 3 ? std::strtoull(argv[3], nullptr, 10) | 1u : 0x9E3779B97F4A7C15ull};
    LLVMFuzzerInitialize(&argc, &argv);

    std::vector<Bytes> seeds;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.')
                seeds.push_back(readFile(dir + '/' + e->d_name));
        closedir(d);
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds in %s\n", dir.c_str());
        return 2;
    }
    for (const Bytes &s : seeds)
        LLVMFuzzerTestOneInput(s.data(), s.size());
    for (long i = 0; i < inputs; ++i) {
        Bytes b = seeds[g.below(seeds.size())];
        mutate(b, g);
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    std::printf("fuzz_replay: %zu seeds, %ld mutated inputs\n", seeds.size(), inputs);
    return 0;
}
