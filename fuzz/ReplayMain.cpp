// Runs a fuzz target once on every file named on the command line or found below a
// folder named there, in name order: the corpora and the crash reproducers, replayed
// by the ordinary test build so a fixed fault stays fixed without the fuzzing compiler.
// Paths after "--" may be missing (a target with no reproducer yet has no folder).
#include "FuzzCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    std::vector<fs::path> files;
    bool optional = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::string_view(argv[i]) == "--")
        {
            optional = true;
            continue;
        }
        const fs::path path(argv[i]);
        if (fs::is_directory(path))
        {
            for (const auto& entry : fs::recursive_directory_iterator(path))
                if (entry.is_regular_file() && entry.path().filename() != "README")
                    files.push_back(entry.path());
        }
        else if (fs::is_regular_file(path))
            files.push_back(path);
        else if (!optional)
        {
            std::fprintf(stderr, "no such input: %s\n", argv[i]);
            return 2;
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
    {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::fprintf(stderr, "replay %s\n", file.c_str());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("replayed %zu inputs\n", files.size());
    return files.empty() ? 1 : 0;
}
